#pragma once

#include "labels/labellist.h"
#include "reports/reportmodel.h"

#include <QString>

#include <vector>

namespace lamira {

struct LabelLayout;

// How a print of labels is laid out.
struct LabelOptions
{
    QString Layout;     // a LabelLayout's id; unknown: A4 3 x 8
    int Start = 1;      // A4: the first label of the first sheet to use, from 1
    double OffsetX = 0; // mm the printer's paper lies off the page's corner,
    double OffsetY = 0; // to the right and down
    bool Qr = false;    // a QR code of the id beside the texts
};

// The labels laid out on the layout's pages as boxes of the report page
// model, so that the preview, the printer and PDF draw them alike: A4 sheets
// fill row by row from label `Start` of the first sheet, a roll prints one
// label a page. Empty when there is no label.
Report labelReport(const std::vector<Label> &labels, const LabelOptions &options);

// A text set into a box: one line, made smaller down to three quarters of
// `points`; then two or more lines (as many as the height takes), smaller
// down to `least`; then at `least` with the last line cut short by "…".
// Never wider or higher than the box.
struct FittedText
{
    QString text; // lines joined by line feeds
    double points = 0;
    int lines = 1;
};
FittedText fitText(const QString &text, double width, double height, double points, double least,
                   bool bold, int maxLines);

} // namespace lamira
