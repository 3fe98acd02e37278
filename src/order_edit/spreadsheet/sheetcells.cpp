#include "order_edit/spreadsheet/sheetcells.h"

#include "fileio/readfile.h"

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

QString SheetCells::reference(int row, int column) const
{
    // Column letters as a workbook writes them: A … Z, AA …
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    const QString cell = letters + QString::number(qint64(row) + 1);
    return m_name.isEmpty() ? cell : m_name + QLatin1Char('!') + cell;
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
    // disk image, a film) from filling the memory. A file is read by need,
    // never by the cap.
    constexpr qint64 MaxFileSize = 256 * 1024 * 1024;
    QByteArray bytes;
    if ((!file.isSequential() && file.size() > MaxFileSize) ||
        !readAtMost(file, MaxFileSize, bytes))
        throw SpreadsheetError("файл больше 256 МБ");
    if (file.error() != QFileDevice::NoError)
        throw SpreadsheetError(file.errorString().toStdString());
    file.close();

    if (bytes.startsWith("PK\x03\x04")) {
        const ZipPackage zip(bytes);
        return zip.contains(QStringLiteral("content.xml")) ? readOds(zip) : readXlsx(zip);
    }
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return readXls(bytes);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) {
        // A text file's one sheet is named after the file, as spreadsheet
        // programs name it.
        SheetCells cells = readCsv(bytes);
        cells.setName(QFileInfo(path).completeBaseName());
        return cells;
    }
    throw SpreadsheetError("неизвестный вид файла");
}

} // namespace lamira
