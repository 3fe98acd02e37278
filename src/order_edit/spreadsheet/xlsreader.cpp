// The .xls reader on freexl (BIFF 2 … 8, Excel 97–2003 and older).
#include "order_edit/spreadsheet/sheetcells.h"

#include <QFile>

#include <freexl.h>

namespace lamira {

namespace {

class XlsHandle
{
public:
    explicit XlsHandle(const QString &path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            throw SpreadsheetError("книга Excel 97–2003 повреждена или зашифрована");
        }
    }
    ~XlsHandle() { freexl_close(m_handle); }
    XlsHandle(const XlsHandle &) = delete;
    XlsHandle &operator=(const XlsHandle &) = delete;
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

} // namespace

SheetCells readXls(const QString &path)
{
    XlsHandle xls(path);
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw SpreadsheetError("в книге нет листов");
    // freexl does not tell which sheet was active when the book was saved.
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK)
        throw SpreadsheetError("первый лист книги не читается");
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
        throw SpreadsheetError("размеры листа не читаются");
    SheetCells cells;
    const unsigned int lastRow = std::min<unsigned int>(rows, SheetCells::MaxRows);
    const unsigned short lastColumn = std::min<unsigned short>(columns, SheetCells::MaxColumns);
    for (unsigned int r = 0; r < lastRow; ++r) {
        for (unsigned short c = 0; c < lastColumn; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.get(), r, c, &value) != FREEXL_OK)
                throw SpreadsheetError("ячейка не читается");
            QString text;
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(value.value.text_value);
                break;
            default:
                break;
            }
            cells.set(int(r), c, text);
        }
    }
    return cells;
}

} // namespace lamira
