// The .csv reader: the encoding is UTF-8 when the bytes are valid UTF-8,
// else Windows-1251 (what Excel writes on a Russian Windows); the separator
// is the one the first line uses.
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_file/cp1251.h"

#include <QStringDecoder>

namespace lamira {

namespace {

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return Cp1251::decode(view);
}

// ';' when the first line has one outside quotes, else ',' when it has one,
// else ';' (a single column).
QChar separatorOf(const QString &text)
{
    bool quoted = false;
    bool comma = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')))
            break;
        else if (!quoted && ch == QLatin1Char(';'))
            return QLatin1Char(';');
        else if (!quoted && ch == QLatin1Char(','))
            comma = true;
    }
    return comma ? QLatin1Char(',') : QLatin1Char(';');
}

} // namespace

SheetCells readCsv(const QByteArray &bytes)
{
    const QString text = decodeText(bytes);
    const QChar separator = separatorOf(text);
    SheetCells cells;
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    const auto endField = [&] {
        cells.set(row, column, field);
        field.clear();
        wasQuoted = false;
        ++column;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && row < SheetCells::MaxRows; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            column = 0;
        } else {
            field += ch;
        }
    }
    if (quoted)
        throw SpreadsheetError("кавычка не закрыта");
    if (!field.isEmpty())
        endField();
    return cells;
}

} // namespace lamira
