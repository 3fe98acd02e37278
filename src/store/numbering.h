#pragma once

#include <QtGlobal>

namespace lamira {

class Database;

// The numbers new rows take: the newest row's № (highest ID) plus 1, or 1
// when the table is empty.
int nextOrderNumber(Database &db);       // Orders
int nextBankProductNumber(Database &db); // MakeBank
// DetailBank: the product's newest line's № plus 1, so that every product's
// lines are numbered from 1 as the order's rows are.
int nextBankLineNumber(Database &db, qint64 productId);

} // namespace lamira
