#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <stdexcept>

namespace lamira {

// A workbook that cannot be read: damaged, of an unknown kind, or larger
// than a detail list can be.
class SpreadsheetError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The cells of one worksheet as texts, row and column counted from 0 (A1 is
// 0, 0). Only the columns A … Z are kept: the import addresses no others.
// Numbers are written in the general form with a decimal point ("600",
// "0.48"), booleans as "TRUE" / "FALSE", dates as the file holds them.
class SheetCells
{
public:
    static constexpr int MaxColumns = 26;
    static constexpr int MaxRows = 1048576;
    // More cells than any detail list needs: a reader refuses the sheet
    // rather than fill the memory with repeated cells.
    static constexpr qsizetype MaxCells = 1 << 21;

    QString text(int row, int column) const;
    // Keeps non-empty texts in the kept range; throws past MaxCells.
    void set(int row, int column, const QString &text);
    qsizetype size() const { return m_cells.size(); }

    // The sheet's name as the workbook gives it ("Лист1"); empty when it has
    // none.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // "Лист1!C7": a cell as a message names it.
    QString reference(int row, int column) const;

private:
    QHash<qint64, QString> m_cells;
    QString m_name;
};

// The active sheet of an .xlsx workbook (Excel 2007 and later, LibreOffice).
SheetCells readXlsx(const QByteArray &bytes);
// The active table of an .ods spreadsheet; the first one when the file does
// not say which was active.
SheetCells readOds(const QByteArray &bytes);
// The active sheet of an .xls workbook (Excel 97–2003 and 95); a formula
// cell gives the result stored with it.
SheetCells readXls(const QByteArray &bytes);
// A .csv file: UTF-8 (with or without its mark) or else Windows-1251;
// fields separated by ';' or ',' (whichever the first line uses), quoted
// with '"'.
SheetCells readCsv(const QByteArray &bytes);

// The active sheet of the workbook at `path`, its kind told by its content
// (a ZIP package: .xlsx or .ods; an OLE2 file: .xls) or, for text, by the
// suffix .csv or .txt. Throws SpreadsheetError.
SheetCells readActiveSheet(const QString &path);

// A number cell's text: up to 15 significant digits, point as separator.
QString numberText(double value);

} // namespace lamira
