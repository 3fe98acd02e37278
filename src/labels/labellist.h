#pragma once

#include "maps_ui/edgemarks.h"

#include <QString>

#include <vector>

namespace lamira {

class CutRun;

// What one label says: a copy of a detail as it comes off the saw.
struct Label
{
    QString Id;       // the bar code's text, "12-7-3"; a remnant's "R3-2-1"
    QString Name;     // the detail's name
    QString Row;      // "№ 7": the row in its order
    QString Order;    // "Заказ № 12 «Кухня»", "Банк изделий"
    QString Customer; // "Иванов"
    QString Product;  // "Шкаф верхний"
    QString CutSize;  // "720 × 560": length × width as the row gives them
    // The size once banded where the bands change it, else empty.
    QString FinishedSize;
    QString Material;
    QString Sheet; // "карта 3, лист 2 из 5"
    // The banded sides as the copy lies on its sheet and its size there
    // (turned with it), for the small picture of its edges; none banded
    // for a copy without bands and for a remnant.
    BandedSides Banded{};
    int LyingWidth = 0;
    int LyingHeight = 0;

    bool hasBands() const;
};

// One label per copy of a detail the run cuts: map after map, each map's
// sheets in turn, on each sheet in the order the cuts set the details free.
// A remnant that goes back to stock (as large as the least remnant of its
// material, when the run keeps remnants) gets a label of its own
// among them, "Остаток" of its size, with the id "R<map>-<sheet>-<number
// on the sheet>".
std::vector<Label> runLabels(const CutRun &run);

// "720 × 560".
QString sizeText(int length, int width);

} // namespace lamira
