#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <QRectF>

#include <deque>
#include <memory>
#include <vector>

namespace lamira {

// The page model of a report: A4 portrait pages of boxes placed in
// millimetres from the paper's top-left corner. Builders create boxes in the
// order they are drawn; the renderer, the RTF writer and the boxes JSON read
// them back in that order.
namespace ReportPaper {
inline constexpr double Width = 210;  // mm
inline constexpr double Height = 297; // mm
// The engine unit some header positions add to a millimetre value: a screen
// pixel at 96 dpi.
inline constexpr double Unit = 25.4 / 96;
// Space between a text box's side and its text.
inline constexpr double TextGap = 2 * Unit;
// Size of text boxes that keep the default font.
inline constexpr double DefaultFontSize = 10;
} // namespace ReportPaper

struct ReportBox
{
    enum class Kind
    {
        Text,
        Line,    // horizontal: Left, Top, Width; Height 0
        Picture, // Image drawn into the box
        Bars     // black rectangles (a bar code's bars and modules) in the box
    };
    enum class Align
    {
        Left,
        Right,
        Center
    };

    Kind kind = Kind::Text;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    QString Text;    // may hold "[Page#]" and "[TotalPages#]"
    double Size = 0; // font size in points; 0: the default font
    bool Bold = false;
    bool AutoWidth = false; // Width was measured from the text
    bool Frame = false;     // a frame on all four sides
    QColor Fill;            // invalid: no fill
    bool Hatch = false;     // the fill hatched (a sheet's trim border) over its colour
    Align Alignment = Align::Left;
    QImage Image;            // pictures: empty when the file could not be read
    bool KeepAspect = false; // pictures: scaled to fit with proportions kept
    // Bars: the rectangles in millimetres from the box's top-left corner,
    // shared by the boxes that show the same code.
    std::shared_ptr<const std::vector<QRectF>> Bars;

    double fontSize() const { return Size > 0 ? Size : ReportPaper::DefaultFontSize; }
};

struct ReportPage
{
    std::vector<ReportBox> Boxes;
};

// A finished report: its pages in order (one numbering across all of them).
struct Report
{
    std::deque<ReportPage> Pages;
    // The paper, in millimetres: A4 portrait unless the report is printed on
    // something else (a roll of labels).
    double PageWidth = ReportPaper::Width;
    double PageHeight = ReportPaper::Height;

    int pageCount() const { return int(Pages.size()); }
    bool empty() const { return Pages.empty(); }
};

// The text of a box on page `pageNo` (1-based) of `total` pages, with the
// page-number fields replaced.
QString resolvedText(const QString &text, int pageNo, int total);

// The font every report text is drawn in: Liberation Sans, which has
// Arial's metrics and Cyrillic letters.
QFont reportFont(double points, bool bold);
// Width of one line of text in that font, in millimetres.
double textWidth(const QString &text, double points, bool bold);
// Height of one line of text in that font, in millimetres.
double lineHeight(double points, bool bold);
// The words broken into lines no wider than `width` millimetres, each line
// measured as textWidth() times `slack`; a word wider than a line stands
// alone on its own.
QStringList wrapWords(const QStringList &words, double width, double points, bool bold,
                      double slack = 1);

} // namespace lamira
