#pragma once

#include <string>

namespace lamira {

struct Detail;

// Where the copies of one detail row come from: the order and its customer,
// the product and the row's place in the order. All copies of a row share
// one record.
struct DetailOrigin
{
    // № of the order; 0 for a row of the products bank and for a job row
    // that names no order.
    int OrderNumber = 0;
    std::string OrderName;
    std::string Customer;
    std::string Product; // the name of the row's product
    // The row's number in its order (its products by their №, each one's
    // rows by theirs), from 1. Rows without an order are numbered in the
    // order the job lists them.
    int Row = 0;
    bool Bank = false; // a row of the products bank
};

// The id a label carries for one copy of a detail: "<order number>-<row>-
// <copy>" ("12-7-3"), the same whenever the same job is cut again. Plain
// ASCII, so that any barcode reader takes it; empty for a record made from
// no row.
std::string labelId(const Detail &detail);

} // namespace lamira
