#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lamira {

// The rows of one select, read completely when the statement ran, so that no
// statement stays open on the connection. Used like the forms' query
// components: first(), next(), last(), eof(), and fields by column name.
//
// Column names match case-insensitively (PostgreSQL folds bare names to lower
// case). Reading a field of an empty result, past the end, or a NULL value
// gives empty text and 0; naming a column the select does not have throws
// StoreError, since that is a fault in the statement or the caller.
class Cursor
{
public:
    Cursor() = default;
    Cursor(QStringList columns, QList<QVariantList> rows);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Navigation; the cursor starts on the first row (at the end when empty).
    void first() { m_row = 0; }
    void next();
    void last() { m_row = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
    // Moves to a row by index (0-based); false and at the end when out of range.
    bool seek(int row);
    int row() const { return m_row; }
    bool eof() const { return m_row >= m_rows.size(); }
    bool atEnd() const { return eof(); }

    // Fields of the current row.
    QString text(const QString &column) const;
    // A value beyond what an int holds throws StoreError rather than wrap.
    int integer(const QString &column) const;
    // The whole number the column holds (a fraction truncated, numbers stored
    // as text included); nothing for NULL, text that is none, NaN or a value
    // beyond 64 bits.
    std::optional<qint64> wholeNumber(const QString &column) const;
    // A whole number from `min` to `max`; NULL reads as 0 (when in range).
    // Anything else, a fraction, text or a number out of range, throws
    // StoreError naming the table, the row's ID and the column, so that a
    // damaged value is never used as a different one. A join names them by
    // aliases: `idColumn` holds the row's ID, `tableColumn` is the column's
    // name in its table.
    int integer(const QString &column, int min, int max, const QString &table,
                const QString &idColumn = QStringLiteral("ID"),
                const QString &tableColumn = QString()) const;
    // Reads decimal text with either '.' or ',' as separator (areas are stored
    // as the locale shows them).
    double real(const QString &column) const;
    // A number from `min` to `max` (decimal text with '.' or ',' included);
    // NULL reads as `fallback`. Anything else throws StoreError naming the
    // table, the row (by its ID, or by the key column given; none when
    // empty) and the column, as integer() does.
    double real(const QString &column, double min, double max, double fallback,
                const QString &table, const QString &idColumn = QStringLiteral("ID")) const;
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;

    // The result has the column (a database of an older layout, opened
    // read-only, lacks the newer ones).
    bool hasColumn(const QString &column) const { return m_index.contains(column.toLower()); }

    // For grids that show every row.
    QStringList columns() const { return m_columns; }
    QVariant value(int row, int column) const;

private:
    int columnIndex(const QString &column) const;

    QStringList m_columns;
    QHash<QString, int> m_index; // lower-cased name -> column
    QList<QVariantList> m_rows;
    int m_row = 0;
};

} // namespace lamira
