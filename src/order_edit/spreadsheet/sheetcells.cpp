#include "order_edit/spreadsheet/sheetcells.h"

#include "order_edit/spreadsheet/xmlcheck.h"
#include "order_edit/spreadsheet/zippackage.h"

#include <QFile>
#include <QFileInfo>

namespace lamira {

QString SheetCells::text(int row, int column) const
{
    return m_cells.value(qint64(row) * MaxColumns + column);
}

void SheetCells::set(int row, int column, const QString &text)
{
    if (text.isEmpty() || row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        return;
    m_cells.insert(qint64(row) * MaxColumns + column, text);
    if (m_cells.size() > MaxCells)
        throw SpreadsheetError("слишком много заполненных ячеек");
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

SheetCells readActiveSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(file.errorString().toStdString());
    // Workbooks of a detail list are small; a cap keeps a wrong choice (a
    // disk image, a film) from filling the memory.
    constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        throw SpreadsheetError("файл слишком велик");
    file.close();

    if (bytes.startsWith("PK\x03\x04")) {
        const ZipPackage zip(bytes);
        return zip.contains(QStringLiteral("content.xml")) ? readOds(zip) : readXlsx(zip);
    }
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return readCsv(bytes);
    throw SpreadsheetError("неизвестный вид файла");
}

} // namespace lamira
