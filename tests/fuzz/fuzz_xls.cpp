// libFuzzer target: the .xls reader (the compound file, the workbook's
// records, shared strings across CONTINUE records) and the detail import on
// what it reads. It must refuse or read, never read past the input nor
// take time or memory beyond the input's measure.
#include "order_edit/detailimport.h"
#include "order_edit/spreadsheet/sheetcells.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        lamira::importedDetails(lamira::readXls(bytes));
    } catch (const lamira::SpreadsheetError &) {
    }
    return 0;
}
