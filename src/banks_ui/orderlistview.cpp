#include "banks_ui/orderlistview.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace OrderListView {

namespace {

QString cell(const lamira::OrderListEntry &entry, int column)
{
    const lamira::OrderHeader &h = entry.header;
    switch (column) {
    case Number:
        return h.number;
    case Name:
        return h.name;
    case Created:
        return h.date1;
    case Delivery:
        return h.date2;
    case Customer:
        return h.customer;
    default:
        return h.comment;
    }
}

// Dates are stored as the sheet showed them: the short format of the
// workstation that saved them, usually dd.MM.yyyy.
QDate dateOf(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                  QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yy")}) {
        const QDate date = QDate::fromString(t, format);
        if (date.isValid())
            return date;
    }
    return QLocale().toDate(t, QLocale::ShortFormat);
}

// Texts alphabetically, any case, and the numbers in them by value:
// "кухня 2" before "Кухня 10".
int compareTexts(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i;
            qsizetype je = j;
            while (ie < a.size() && a[ie].isDigit())
                ++ie;
            while (je < b.size() && b[je].isDigit())
                ++je;
            // By value: fewer digits (leading zeros aside) is smaller.
            const QString x = a.mid(i, ie - i).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString y = b.mid(j, je - j).remove(QRegularExpression(QStringLiteral("^0+")));
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int c = x.compare(y))
                return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y) {
            // "ё" goes with "е", as in the alphabet's order of Russian lists.
            const auto place = [](QChar c) {
                return c == QChar(0x0451) ? 0x0435 * 2 + 1 : c.unicode() * 2;
            };
            return place(x) < place(y) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

QList<int> rows(const QList<lamira::OrderListEntry> &entries, const QString &search, int column,
                bool descending)
{
    const QString wanted = search.trimmed();
    QList<int> shown;
    for (int i = 0; i < entries.size(); ++i) {
        const lamira::OrderHeader &h = entries.at(i).header;
        if (wanted.isEmpty() || h.number.contains(wanted, Qt::CaseInsensitive) ||
            h.name.contains(wanted, Qt::CaseInsensitive) ||
            h.customer.contains(wanted, Qt::CaseInsensitive))
            shown.append(i);
    }
    if (column < Number || column > Comment)
        return shown;

    // <0, 0, >0 as a is before, with or after b in ascending order. Values
    // that are no number or date go after those that are, by their text.
    const auto compare = [&](int a, int b) {
        const QString x = cell(entries.at(a), column);
        const QString y = cell(entries.at(b), column);
        if (column == Number) {
            bool xn = false;
            bool yn = false;
            const qint64 xv = x.trimmed().toLongLong(&xn);
            const qint64 yv = y.trimmed().toLongLong(&yn);
            if (xn && yn)
                return xv < yv ? -1 : xv > yv ? 1 : 0;
            if (xn != yn)
                return xn ? -1 : 1;
        } else if (column == Created || column == Delivery) {
            const QDate xd = dateOf(x);
            const QDate yd = dateOf(y);
            if (xd.isValid() && yd.isValid())
                return xd < yd ? -1 : xd > yd ? 1 : 0;
            if (xd.isValid() != yd.isValid())
                return xd.isValid() ? -1 : 1;
        }
        return compareTexts(x, y);
    };
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return descending ? c > 0 : c < 0;
    });
    return shown;
}

} // namespace OrderListView
