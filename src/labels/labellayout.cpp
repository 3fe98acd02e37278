#include "labels/labellayout.h"

#include "shell/workstation.h"
#include "store/sawsettings.h"

#include <QtGlobal>

namespace lamira {

const std::vector<LabelLayout> &labelLayouts()
{
    // The A4 sheets as the common label stock is cut: 24 labels edge to edge
    // with 4.5 mm above and below; 21 labels with 2.54 mm between the
    // columns and 15.15 mm above and below.
    static const std::vector<LabelLayout> layouts{
        {QString::fromLatin1(SawSettings::LayoutA4_70x36),
         QStringLiteral("A4, 3 × 8 этикеток 70 × 36 мм"), 210, 297, 3, 8, 70, 36, 0, 4.5, 70, 36},
        {QString::fromLatin1(SawSettings::LayoutA4_63x38),
         QStringLiteral("A4, 3 × 7 этикеток 63,5 × 38,1 мм"), 210, 297, 3, 7, 63.5, 38.1, 7.21,
         15.15, 66.04, 38.1},
        {QString::fromLatin1(SawSettings::LayoutRoll_62x29),
         QStringLiteral("Рулон, этикетка 62 × 29 мм"), 62, 29, 1, 1, 62, 29, 0, 0, 62, 29},
        {QString::fromLatin1(SawSettings::LayoutRoll_89x36),
         QStringLiteral("Рулон, этикетка 89 × 36 мм"), 89, 36, 1, 1, 89, 36, 0, 0, 89, 36},
    };
    return layouts;
}

const LabelLayout &labelLayout(const QString &id)
{
    for (const LabelLayout &layout : labelLayouts()) {
        if (layout.Id == id)
            return layout;
    }
    return labelLayouts().front();
}

namespace {

const QString OffsetXKey = QStringLiteral("labels/offsetX");
const QString OffsetYKey = QStringLiteral("labels/offsetY");
constexpr double MostOffset = 20; // mm either way

double offset(const QString &key)
{
    bool ok = false;
    const double value = workstationValue(key, 0).toDouble(&ok);
    return ok ? qBound(-MostOffset, value, MostOffset) : 0;
}

} // namespace

LabelOffsets labelOffsets()
{
    return {offset(OffsetXKey), offset(OffsetYKey)};
}

void setLabelOffsets(const LabelOffsets &offsets)
{
    setWorkstationValue(OffsetXKey, qBound(-MostOffset, offsets.X, MostOffset));
    setWorkstationValue(OffsetYKey, qBound(-MostOffset, offsets.Y, MostOffset));
}

} // namespace lamira
