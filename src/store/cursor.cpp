#include "store/cursor.h"

#include "store/storeerror.h"

#include <climits>
#include <optional>

namespace lamira {

Cursor::Cursor(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).toLower(), i);
}

void Cursor::next()
{
    if (!eof())
        ++m_row;
}

bool Cursor::seek(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        m_row = int(m_rows.size());
        return false;
    }
    m_row = row;
    return true;
}

int Cursor::columnIndex(const QString &column) const
{
    const auto it = m_index.constFind(column.toLower());
    if (it == m_index.constEnd())
        throw StoreError(QStringLiteral("В результате запроса нет поля %1").arg(column));
    return *it;
}

QVariant Cursor::value(const QString &column) const
{
    const int index = columnIndex(column);
    if (eof())
        return {};
    return m_rows.at(m_row).at(index);
}

QVariant Cursor::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

bool Cursor::isNull(const QString &column) const
{
    return value(column).isNull();
}

QString Cursor::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

double Cursor::real(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d : 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

namespace {

// The whole number a field holds, if it holds one (numbers stored as text
// included); a fraction gives its whole part only when `truncate` allows.
std::optional<qint64> wholeNumberOf(const QVariant &v, bool truncate)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The comparison is false for NaN as well.
        if (!(d > -9.0e18 && d < 9.0e18) || (!truncate && d != double(qint64(d))))
            return std::nullopt;
        return qint64(d);
    }
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return std::nullopt;
}

} // namespace

std::optional<qint64> Cursor::wholeNumber(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return std::nullopt;
    return wholeNumberOf(v, true);
}

int Cursor::integer(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0;
    // Doubles truncate like a whole-millimetre conversion; text that is no
    // number reads through real() (0 when it is none at all).
    std::optional<qint64> n = wholeNumberOf(v, true);
    if (!n) {
        const double d = real(column);
        if (d > -9.0e18 && d < 9.0e18)
            n = qint64(d);
    }
    if (!n || *n < INT_MIN || *n > INT_MAX)
        throw StoreError(QStringLiteral("Значение «%1» поля %2 вне пределов целого числа")
                             .arg(v.toString(), column));
    return int(*n);
}

int Cursor::integer(const QString &column, int min, int max, const QString &table,
                    const QString &idColumn, const QString &tableColumn) const
{
    const QVariant v = value(column);
    const std::optional<qint64> n = v.isNull() ? std::optional<qint64>(0) : wholeNumberOf(v, false);
    if (n && *n >= min && *n <= max)
        return int(*n);
    throw StoreError(QStringLiteral("Таблица %1, строка с ID %2, поле %3: значение «%4» не целое "
                                    "число от %5 до %6")
                         .arg(table, text(idColumn), tableColumn.isEmpty() ? column : tableColumn,
                              v.toString(), QString::number(min), QString::number(max)));
}

double Cursor::real(const QString &column, double min, double max, double fallback,
                    const QString &table, const QString &idColumn) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return fallback;
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    // The comparisons are false for NaN as well.
    if (ok && d >= min && d <= max)
        return d;
    // A row without an ID (Tree, Settings) is named by its key column, if any.
    const QString row = idColumn.isEmpty() ? QString()
                        : idColumn.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral(", строка с ID %1").arg(text(idColumn))
                            : QStringLiteral(", строка «%1»").arg(text(idColumn));
    throw StoreError(QStringLiteral("Таблица %1%2, поле %3: значение «%4» не число от %5 до %6")
                         .arg(table, row, column, v.toString(), QString::number(min, 'g', 15),
                              QString::number(max, 'g', 15)));
}

} // namespace lamira
