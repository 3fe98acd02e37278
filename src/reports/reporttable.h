#pragma once

#include "reports/reportbuilder.h"

#include <functional>
#include <vector>

namespace lamira {

// Where a report table's rows go: the title and the column headings, then one
// row every 4 mm. A row that would start below 280 mm goes to a new page,
// where the title stands at 30, the headings at 34 and the rows from 38. A
// title placed so low that its headings and first row would not fit goes to
// the new page with them.
class ReportBuilder::Table
{
public:
    struct Heading
    {
        double left;
        double width;
        const char *text;
    };
    static const std::vector<Heading> SheetHeadings;
    static const std::vector<Heading> DetailHeadings;
    static const std::vector<Heading> BandHeadings;
    static const std::vector<Heading> RemnantHeadings;

    static constexpr double RowStep = 4;
    static constexpr double LastRowTop = 280;
    static constexpr double ContinuationTop = 30;

    using PageBreak = std::function<ReportPage &()>;

    Table(ReportBuilder &builder, const QString &title, const std::vector<Heading> &headings,
          PageBreak pageBreak);

    // Places the title at `top` and the headings 4 mm below it.
    void start(ReportPage &page, double top);
    // Moves to the next row, on a new page when needed, and returns its top.
    double nextRow();

    ReportPage &page() const { return *m_page; }
    // Top of the last row written (of the headings before the first row).
    double y() const { return m_y; }

private:
    void placeTitle(double top);

    ReportBuilder &m_builder;
    QString m_title;
    const std::vector<Heading> &m_headings;
    PageBreak m_pageBreak;
    ReportPage *m_page = nullptr;
    double m_y = 0;
};

} // namespace lamira
