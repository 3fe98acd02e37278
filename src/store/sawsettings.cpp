/*
 * Reads and writes the saw's columns of the one Settings row. Both directions pass the layout
 * through knownLayout, so read returns and write stores only one of the four known layout texts,
 * and an empty result yields the defaults of Values.
 */
#include "store/sawsettings.h"

#include "store/database.h"

namespace lamira::SawSettings {

namespace {

QString knownLayout(const QString &layout)
{
    for (const char *known : {LayoutA4_70x36, LayoutA4_63x38, LayoutRoll_62x29, LayoutRoll_89x36}) {
        if (layout == QLatin1String(known))
            return layout;
    }
    return QString::fromLatin1(LayoutA4_70x36);
}

// NULL or a value that is no whole number reads as false; any nonzero whole number reads as true.
bool flag(const Cursor &row, const QString &column)
{
    const auto n = row.wholeNumber(column);
    return n && *n != 0;
}

} // namespace

Values read(Database &db)
{
    const Cursor s =
        db.select(QStringLiteral("Select CutNumbers, LabelLayout, LabelQr From Settings"));
    Values v;
    if (s.isEmpty())
        return v;
    v.CutNumbers = flag(s, QStringLiteral("CutNumbers"));
    v.LabelLayout = knownLayout(s.text(QStringLiteral("LabelLayout")));
    v.LabelQr = flag(s, QStringLiteral("LabelQr"));
    return v;
}

void write(Database &db, const Values &values)
{
    db.execute(
        QStringLiteral("Update Settings Set CutNumbers=?, LabelLayout=?, LabelQr=?"),
        {values.CutNumbers ? 1 : 0, knownLayout(values.LabelLayout), values.LabelQr ? 1 : 0});
}

} // namespace lamira::SawSettings
