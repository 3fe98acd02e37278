#pragma once

#include "order_file/orderfile.h"
#include "store/ordercontent.h"

// Between the order sheet's texts and the order file's values.
namespace lamira {

// The sheet's order as a file order. Numbers, quantities, lengths and
// widths must be whole numbers; otherwise OrderFileError names the product
// and the row ("изделие 1 «Шкаф», строка 2: «Длина» не целое число
// («abc»)"). Texture "да" is true, anything else false.
OrderFile orderFileFromSheet(const OrderContent &sheet);

// The file's products as the sheet shows them after reading: numbers as
// decimal texts, texture "да" / "нет", the area length × width × quantity
// in m² rounded to thousandths, "В раскрой?" "да".
QList<OrderProduct> sheetProductsFromOrderFile(const OrderFile &order, const QString &decimalPoint);

} // namespace lamira
