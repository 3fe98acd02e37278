#pragma once

#include <QString>

#include <vector>

namespace lamira {

// How labels sit on the paper: a sheet of A4 with a grid of labels, or a
// roll that prints one label a page.
struct LabelLayout
{
    QString Id;            // as the Settings row keeps it ("a4-70x36")
    QString Title;         // as the settings show it
    double PageWidth = 0;  // mm
    double PageHeight = 0; // mm
    int Columns = 1;
    int Rows = 1;
    double LabelWidth = 0;  // mm
    double LabelHeight = 0; // mm
    double Left = 0;        // the first label's corner on the page, mm
    double Top = 0;
    double StepX = 0; // from a label's corner to the next one's, mm
    double StepY = 0;

    int perPage() const { return Columns * Rows; }
    bool roll() const { return perPage() == 1; }
};

// The four layouts, A4 3 x 8 of 70 x 36 mm first (the default).
const std::vector<LabelLayout> &labelLayouts();
// The layout of that id; an unknown one is the default.
const LabelLayout &labelLayout(const QString &id);

// Where this workstation's printer puts the labels: millimetres to add to
// every label's place, to the right and down (-20 to 20), kept in the
// workstation's own settings file, since each printer feeds its own way.
struct LabelOffsets
{
    double X = 0;
    double Y = 0;
};
LabelOffsets labelOffsets();
void setLabelOffsets(const LabelOffsets &offsets);

} // namespace lamira
