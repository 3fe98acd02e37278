#include "reports/reportbuilder.h"

#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "reports/reportdetails.h"
#include "reports/reporttable.h"

#include <QFileInfo>

namespace lamira {

namespace {

// Pictures are kept at about 300 dpi of their box; a large logo file would
// otherwise be carried whole into every page of an RTF file.
QImage loadPicture(const QString &path, double widthMm, double heightMm)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImage image(path);
    if (image.isNull())
        return {};
    const QSize most(int(widthMm / 25.4 * 300), int(heightMm / 25.4 * 300));
    if (image.width() > most.width() || image.height() > most.height())
        image = image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::SheetHeadings{
    {15, 40, "Материал"},
    {55, 10, "Толщина"},
    {65, 20, "Количество"},
    {85, 40, "Размеры"},
    {125, 70, "Примечание"}};

const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::DetailHeadings{
    {15, 50, "Материал"},   {65, 12, "№"},        {77, 8, "Т-а"},
    {85, 20, "Количество"}, {105, 40, "Размеры"}, {145, 50, "Примечание"}};

const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::BandHeadings{
    {15, 40, "Материал"},   {55, 10, "№"},           {65, 45, "Деталь"}, {110, 15, "Сторона"},
    {125, 20, "Длина, мм"}, {145, 20, "Количество"}, {165, 30, "Метры"}};

ReportBuilder::Table::Table(ReportBuilder &builder, const QString &title,
                            const std::vector<Heading> &headings, PageBreak pageBreak)
    : m_builder(builder), m_title(title), m_headings(headings), m_pageBreak(std::move(pageBreak))
{
}

void ReportBuilder::Table::start(ReportPage &page, double top)
{
    m_page = &page;
    // Title, headings and one row must stand above the page's last row line.
    if (top + 2 * RowStep > LastRowTop) {
        m_page = &m_pageBreak();
        top = ContinuationTop;
    }
    placeTitle(top);
}

void ReportBuilder::Table::placeTitle(double top)
{
    m_builder.cell(*m_page, 15, top, 180, m_title, true);
    for (const Heading &h : m_headings)
        m_builder.cell(*m_page, h.left, top + RowStep, h.width, QString::fromUtf8(h.text));
    m_y = top + RowStep;
}

double ReportBuilder::Table::nextRow()
{
    m_y += RowStep;
    if (m_y > LastRowTop) {
        m_page = &m_pageBreak();
        placeTitle(ContinuationTop);
        m_y += RowStep;
    }
    return m_y;
}

ReportBuilder::ReportBuilder(const CutRun &run, ReportSettings settings, Progress &progress)
    : m_run(run), m_settings(std::move(settings)), m_progress(progress)
{
    // The whole run, whatever material the maps tab shows.
    m_maps = run.MapStore.View();
    if (m_maps.empty())
        m_maps = run.Maps;
    m_details = reportDetails(run);
    m_logo = loadPicture(m_settings.Header.Logo, 50, 10);
    m_icon = loadPicture(m_settings.IconPath, 5, 5);
}

ReportBuilder::Outcome ReportBuilder::BuildReport(ReportKind kind)
{
    ReportStatistics = kind == ReportKind::Statistics;
    ReportDetails = kind == ReportKind::Details;
    ReportMaps = kind == ReportKind::Maps;
    ReportFull = kind == ReportKind::Full;
    ReportEdges = kind == ReportKind::Edges;
    m_report = Report();
    CurrentReportPage = nullptr;
    if (m_details.empty() || m_maps.empty())
        return Outcome::NothingCut;

    try {
        if (ReportEdges) {
            AddEdgeReport();
            return Outcome::Built;
        }
        if (ReportStatistics || ReportDetails || ReportFull) {
            CurrentReportPage = &newFramedPage();
        }
        int y = 30;
        if (ReportStatistics || ReportFull) {
            y = AddStatistics(30, *CurrentReportPage);
            y = AddSheetTable(y, *CurrentReportPage);
            if (!ReportFull)
                return Outcome::Built;
        }
        if (ReportFull || ReportDetails) {
            AddDetailTable(y, *CurrentReportPage);
            if (!ReportFull)
                return Outcome::Built;
        }
        AddMapPages();
        AddUncutDetailsPage();
        return Outcome::Built;
    } catch (const Abandoned &) {
        m_report = Report();
        CurrentReportPage = nullptr;
        return Outcome::Cancelled;
    }
}

ReportPage &ReportBuilder::newPage()
{
    return m_report.Pages.emplace_back();
}

ReportPage &ReportBuilder::newFramedPage()
{
    ReportPage &page = newPage();
    AddPageFooter(page);
    AddPageHeader(page);
    return page;
}

void ReportBuilder::AddPageHeader(ReportPage &page)
{
    const ReportHeader &h = m_settings.Header;
    text(page, 10, 10, 185, 5, h.HasOrder ? QStringLiteral("Заказ: ") + h.OrderName : QString());
    text(page, 10, 15, 185, 5, QStringLiteral("Заказчик: ") + h.Customer);
    for (double top : {20.0, 21.0}) {
        ReportBox &rule = page.Boxes.emplace_back();
        rule.kind = ReportBox::Kind::Line;
        rule.Left = 10;
        rule.Top = top;
        rule.Width = 190;
    }
    ReportBox &logo = page.Boxes.emplace_back();
    logo.kind = ReportBox::Kind::Picture;
    logo.Left = 150;
    logo.Top = 10;
    logo.Width = 50;
    logo.Height = 10;
    logo.Image = m_logo;
    logo.KeepAspect = true;
    logo.Alignment = ReportBox::Align::Center;
    ReportBox &icon = page.Boxes.emplace_back();
    icon.kind = ReportBox::Kind::Picture;
    icon.Left = 10;
    icon.Top = 21 + 2 * ReportPaper::Unit;
    icon.Width = 5;
    icon.Height = 5;
    icon.Image = m_icon;
    icon.Alignment = ReportBox::Align::Center;
    text(page, 15, 21 + ReportPaper::Unit, 70, 5, QStringLiteral("Lamira 2.0 SE"));
    text(page, 10, 21 + ReportPaper::Unit, ReportPaper::Width - 20, 5,
         QStringLiteral("Адрес: ") + h.City + QStringLiteral(" , ") + h.SalonName +
             QStringLiteral(" , ") + h.Address + QStringLiteral(" , телефон: ") + h.Telephone)
        .Alignment = ReportBox::Align::Right;
}

void ReportBuilder::AddPageFooter(ReportPage &page)
{
    ReportBox &b = text(page, 0, 290, 210, 4, QStringLiteral("[Page#] из [TotalPages#]"));
    b.Bold = true;
    b.Size = 10;
    b.Alignment = ReportBox::Align::Center;
}

QString ReportBuilder::real(double value) const
{
    QLocale locale = m_settings.Locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // + 0.0 turns a negative zero into zero.
    return locale.toString(value + 0.0, 'g', 15);
}

void ReportBuilder::startLoop(const char *caption, int items)
{
    m_progress.Caption = caption;
    m_progress.Text1.clear();
    m_progress.Name1.clear();
    m_progress.Max1 = items;
    m_progress.Pos1 = 0;
    m_progress.SetParts(Progress::FirstBar | Progress::CancelButton);
    m_progress.Refresh(Progress::Start);
}

void ReportBuilder::stepLoop(int position)
{
    m_progress.Pos1 = position;
    if (m_progress.Cancelled()) {
        m_progress.Refresh(Progress::Finish);
        throw Abandoned();
    }
    m_progress.Refresh(Progress::Update);
}

void ReportBuilder::endLoop()
{
    m_progress.Refresh(Progress::Finish);
}

ReportBox &ReportBuilder::text(ReportPage &page, double left, double top, double width,
                               double height, const QString &text)
{
    ReportBox &b = page.Boxes.emplace_back();
    b.Left = left;
    b.Top = top;
    b.Width = width;
    b.Height = height;
    b.Text = text;
    return b;
}

ReportBox &ReportBuilder::cell(ReportPage &page, double left, double top, double width,
                               const QString &value, bool bold)
{
    ReportBox &b = text(page, left, top, width, 4, value);
    b.Size = 8;
    b.Bold = bold;
    b.Frame = true;
    b.Alignment = ReportBox::Align::Center;
    return b;
}

ReportBox &ReportBuilder::statText(ReportPage &page, double left, double top, const QString &value)
{
    ReportBox &b = text(page, left, top, 0, 5, value);
    b.Size = 8;
    b.Bold = true;
    b.AutoWidth = true;
    b.Width = textWidth(value, b.Size, true) + 2 * ReportPaper::TextGap;
    return b;
}

ReportBox &ReportBuilder::area(ReportPage &page, double left, double top, double width,
                               double height, const QColor &fill)
{
    ReportBox &b = text(page, left, top, width, height, QString());
    b.Frame = true;
    b.Fill = fill;
    b.Alignment = ReportBox::Align::Center;
    return b;
}

} // namespace lamira
