/*
 * The report builder's shared machinery: pages with header and footer, the box factories every
 * section uses, a paginating Table, text fitting for header lines, and progress hooks through
 * which a cancel stops a build. BuildReport resets the report, chooses sections by kind and
 * appends pages through newFramedPage, which adds the footer and then the header. A cancel seen in
 * stepLoop throws Abandoned, which BuildReport catches to drop the partial report. The constructor
 * gathers the run's maps and details and loads the logo and icon once for every page.
 */
#include "reports/reportbuilder.h"

#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "reports/reportdetails.h"
#include "reports/reporttable.h"

#include <QFileInfo>

namespace lamira {

namespace {

// Left side of the logo in the page header.
constexpr double HeaderLogoLeft = 150;
// The header's texts are set no smaller than this.
constexpr double SmallestHeaderPoints = 6;

// The largest size from `points` down to `least`, in half points, at which
// the text is no wider than `width` millimetres; `least` when none is.
double fittingSize(const QString &text, double width, bool bold, double points, double least)
{
    // Sizes step down by 0.5 while above least, so least is never measured and is the fallback:
    // points 10 and least 6 try 10, 9.5 … 6.5, then return 6.
    for (double p = points; p > least; p -= 0.5) {
        if (textWidth(text, p, bold) <= width)
            return p;
    }
    return least;
}

// "Адрес: Казань, Салон, ул. Ленина, 1, телефон: 123" of the parts given;
// empty when none is.
QString companyLine(const ReportHeader &h)
{
    QStringList address;
    // Blank parts are skipped and the kept ones trimmed, so the separators never double.
    for (const QString &part : {h.City, h.SalonName, h.Address}) {
        if (!part.trimmed().isEmpty())
            address << part.trimmed();
    }
    QString line;
    if (!address.isEmpty())
        line = QStringLiteral("Адрес: ") + address.join(QStringLiteral(", "));
    const QString phone = h.Telephone.trimmed();
    if (!phone.isEmpty())
        line += line.isEmpty() ? QStringLiteral("Телефон: ") + phone
                               : QStringLiteral(", телефон: ") + phone;
    return line;
}

// `prefix` and as many of the names as fit `width` at the header's size,
// the rest counted: "Заказы: Кухня, Шкаф и ещё 2". At least one name.
QString namesThatFit(const QString &prefix, const QStringList &names, double width)
{
    // Tries all names, then one fewer each time down to two, counting the rest: with four names,
    // "A, B, C, D", then "A, B, C и ещё 3 − 2 = 1", then "A, B и ещё 2". A single name left is
    // returned even when too wide.
    for (qsizetype k = names.size(); k > 1; --k) {
        QString text = prefix + names.mid(0, k).join(QStringLiteral(", "));
        if (k < names.size())
            text += QStringLiteral(" и ещё ") + QString::number(names.size() - k);
        if (textWidth(text, ReportPaper::DefaultFontSize, false) <= width)
            return text;
    }
    QString text = prefix + names.value(0);
    if (names.size() > 1)
        text += QStringLiteral(" и ещё ") + QString::number(names.size() - 1);
    return text;
}

} // namespace

ReportBuilder::HeaderTexts ReportBuilder::headerTexts(const ReportHeader &h, double width)
{
    QList<ReportHeader::JobOrder> orders = h.Orders;
    // An empty Orders list with HasOrder set falls back to the single order name and customer.
    if (orders.isEmpty() && h.HasOrder)
        orders.append({h.OrderName, h.Customer});
    HeaderTexts texts;
    if (orders.size() <= 1) {
        texts.order = orders.isEmpty() ? QString() : QStringLiteral("Заказ: ") + orders[0].Name;
        // "Заказчик: " is written even when there is no order, then with nothing after it.
        texts.customer =
            QStringLiteral("Заказчик: ") + (orders.isEmpty() ? QString() : orders[0].Customer);
        texts.orderNames = orders.isEmpty() ? QString() : orders[0].Name;
        return texts;
    }
    QStringList names;
    QStringList customers;
    for (const ReportHeader::JobOrder &o : std::as_const(orders)) {
        names << o.Name;
        // Customers are kept once each and blanks dropped, so a single distinct customer prints
        // without any count.
        if (!o.Customer.isEmpty() && !customers.contains(o.Customer))
            customers << o.Customer;
    }
    texts.order = namesThatFit(QStringLiteral("Заказы: "), names, width);
    texts.customer = customers.size() > 1
                         ? namesThatFit(QStringLiteral("Заказчики: "), customers, width)
                         : QStringLiteral("Заказчик: ") + customers.value(0);
    // orderNames carries the same fitting but no prefix.
    texts.orderNames = namesThatFit(QString(), names, width);
    return texts;
}

ReportBuilder::WrappedText ReportBuilder::wrapText(const QString &text, double width)
{
    // One line as long as it can be read (8 pt), then two, then three;
    // words are never split, a word too long for a line gets one of its own.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto wrap = [&](double points) { return wrapWords(words, width, points, false); };
    struct Try
    {
        int lines;
        double least;
    };
    // Tries one line at 8 pt or more, then two at 6.5 or more, then three at 6 or more, each
    // stepping down from the default size by 0.5; so two lines at a larger size beat one line at 7
    // pt.
    for (const Try t : {Try{1, 8}, Try{2, 6.5}, Try{3, SmallestHeaderPoints}}) {
        for (double p = ReportPaper::DefaultFontSize; p >= t.least; p -= 0.5) {
            const QStringList lines = wrap(p);
            // Every line must also fit, since a word longer than the width still stands alone on
            // its line.
            bool fits = lines.size() <= t.lines;
            for (const QString &line : lines)
                fits = fits && textWidth(line, p, false) <= width;
            if (fits)
                return {lines.join(QLatin1Char('\n')), int(lines.size()), p};
        }
    }
    // Longer than three lines at the smallest size: the third line ends in
    // an ellipsis.
    QStringList lines = wrap(SmallestHeaderPoints);
    // Only past three lines is the tail cut: everything from the third line on is joined and
    // chopped a character at a time until it fits with the ellipsis. Three or fewer lines at 6 pt
    // are returned even when a line is too wide.
    if (lines.size() > 3) {
        QString last = lines.mid(2).join(QLatin1Char(' '));
        while (!last.isEmpty() &&
               textWidth(last + QStringLiteral("…"), SmallestHeaderPoints, false) > width)
            last.chop(1);
        lines = lines.mid(0, 2) << last + QStringLiteral("…");
    }
    return {lines.join(QLatin1Char('\n')), int(lines.size()), SmallestHeaderPoints};
}

void ReportBuilder::fitted(ReportBox &box) const
{
    // The width excludes the text gap on both sides, and the size is only ever lowered.
    const double size = fittingSize(box.Text, box.Width - 2 * ReportPaper::TextGap, box.Bold,
                                    box.fontSize(), SmallestHeaderPoints);
    if (size < box.fontSize())
        box.Size = size;
}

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
    // Millimetres to inches to 300 dpi pixels: a 50 × 10 mm logo allows at most 590 × 118 px, and
    // only larger images are scaled down, keeping their aspect.
    const QSize most(int(widthMm / 25.4 * 300), int(heightMm / 25.4 * 300));
    if (image.width() > most.width() || image.height() > most.height())
        image = image.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

// Each heading is a left edge and a width in mm and its text; the map pages put width and height
// in two 20 mm cells under the 40 mm "Размеры".
const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::SheetHeadings{
    {15, 40, "Материал"},
    {55, 10, "Толщина"},
    {65, 20, "Количество"},
    {85, 40, "Размеры"},
    {125, 70, "Примечание"}};

const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::DetailHeadings{
    {15, 50, "Материал"},   {65, 12, "№"},        {77, 8, "Т-а"},
    {85, 20, "Количество"}, {105, 40, "Размеры"}, {145, 50, "Примечание"}};
const std::vector<ReportBuilder::Table::Heading> ReportBuilder::Table::RemnantHeadings{
    {15, 50, "Материал"},
    {65, 40, "Размеры"},
    {105, 20, "Количество"},
    {125, 20, "Карта"},
    {145, 50, "Примечание"}};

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
    // m_y marks the headings row; nextRow steps before returning, so the first data row sits one
    // step lower.
    m_y = top + RowStep;
}

double ReportBuilder::Table::nextRow()
{
    m_y += RowStep;
    // On overflow the title and headings are repeated on the new page and the row goes under them;
    // callers must take page() after each nextRow.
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
    // Falls back to the run's own maps when the store's view is empty.
    if (m_maps.empty())
        m_maps = run.Maps;
    m_details = reportDetails(run);
    m_uncut.assign(run.UncutDetails.begin(), run.UncutDetails.end());
    m_logo = loadPicture(m_settings.Header.Logo, 50, 10);
    m_icon = loadPicture(m_settings.IconPath, 5, 5);
}

// Drops the maps, details and uncut details of other materials; a later BuildReport sees only what
// is left and reports NothingCut when that is empty.
void ReportBuilder::limitToMaterial(const std::string &material)
{
    const auto other = [&material](const auto *item) { return item->Material != material; };
    std::erase_if(m_maps, other);
    std::erase_if(m_details, other);
    std::erase_if(m_uncut, other);
}

ReportBuilder::Outcome ReportBuilder::BuildReport(ReportKind kind)
{
    // The cut-order kind sets none of these flags and is handled on its own below.
    ReportStatistics = kind == ReportKind::Statistics;
    ReportDetails = kind == ReportKind::Details;
    ReportMaps = kind == ReportKind::Maps;
    ReportFull = kind == ReportKind::Full;
    ReportEdges = kind == ReportKind::Edges;
    m_report = Report();
    CurrentReportPage = nullptr;
    // Checked before any page is made, so a run with nothing cut leaves the report empty.
    if (m_details.empty() || m_maps.empty())
        return Outcome::NothingCut;

    try {
        if (kind == ReportKind::CutOrder) {
            AddCutOrderPages();
            return Outcome::Built;
        }
        if (ReportEdges) {
            AddEdgeReport();
            return Outcome::Built;
        }
        if (ReportStatistics || ReportDetails || ReportFull) {
            CurrentReportPage = &newFramedPage();
        }
        // 30 mm is below the header; the statistics and sheet table return the y where the next
        // table starts.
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
        // The maps kind made no first page and comes straight here, where AddMapPages opens its
        // own pages.
        AddMapPages();
        // A run that cut everything has no page of uncut details to print.
        if (!m_uncut.empty())
            AddUncutDetailsPage();
        return Outcome::Built;
    } catch (const Abandoned &) {
        // The partial pages are thrown away so that no half-built report is shown.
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
    // The footer goes in before the header, so it is the first box of each page in boxesJson's
    // order.
    AddPageFooter(page);
    AddPageHeader(page);
    return page;
}

void ReportBuilder::AddPageHeader(ReportPage &page)
{
    const ReportHeader &h = m_settings.Header;
    // Order and customer end before the logo, so that a long name never
    // runs under it.
    const double textWidth = m_logo.isNull() ? 185 : HeaderLogoLeft - 2 - 10;
    const HeaderTexts texts = headerTexts(h, textWidth - 2 * ReportPaper::TextGap);
    fitted(text(page, 10, 10, textWidth, 5, texts.order));
    fitted(text(page, 10, 15, textWidth, 5, texts.customer));
    // A double rule at 20 and 21 mm, 190 mm wide from the left margin.
    for (double top : {20.0, 21.0}) {
        ReportBox &rule = page.Boxes.emplace_back();
        rule.kind = ReportBox::Kind::Line;
        rule.Left = 10;
        rule.Top = top;
        rule.Width = 190;
    }
    // The logo keeps within the band above the double rule.
    ReportBox &logo = page.Boxes.emplace_back();
    logo.kind = ReportBox::Kind::Picture;
    logo.Left = HeaderLogoLeft;
    logo.Top = 10;
    logo.Width = 50;
    // 9.5 mm keeps the logo from x = 150 above the rule at 20 mm.
    logo.Height = 9.5;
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
    const QString title = QStringLiteral("Lamira 2.0 SE");
    const double titleWidth =
        lamira::textWidth(title, ReportPaper::DefaultFontSize, false) + 2 * ReportPaper::TextGap;
    text(page, 15, 21 + ReportPaper::Unit, titleWidth, 5, title);
    // The company line right of the title, set smaller or on more lines
    // where it is long; without company data there is none.
    const QString address = companyLine(h);
    if (address.isEmpty())
        return;
    // The company line starts 3 mm right of the title and ends 10 mm from the paper's right edge.
    const double left = 15 + titleWidth + 3;
    const double width = ReportPaper::Width - 10 - left;
    const WrappedText wrapped = wrapText(address, width - 2 * ReportPaper::TextGap);
    // At least 5 mm high, otherwise as many line heights as the wrapping needed.
    ReportBox &b = text(page, left, 21 + ReportPaper::Unit, width,
                        std::max(5.0, double(wrapped.lines) * lineHeight(wrapped.points, false)),
                        wrapped.text);
    b.Alignment = ReportBox::Align::Right;
    // Size is set only below the default, so an unshrunk line keeps the default font, which
    // boxesJson writes as null.
    if (wrapped.points < ReportPaper::DefaultFontSize)
        b.Size = wrapped.points;
}

void ReportBuilder::AddPageFooter(ReportPage &page)
{
    // The page placeholders are filled in per page when the text is resolved, as boxesJson does
    // with resolvedText.
    ReportBox &b = text(page, 0, 290, 210, 4, QStringLiteral("[Page#] из [TotalPages#]"));
    b.Bold = true;
    b.Size = 10;
    b.Alignment = ReportBox::Align::Center;
}

QString ReportBuilder::real(double value) const
{
    QLocale locale = m_settings.Locale;
    // Without group separators and with up to 15 significant digits, 1234.5 reads "1234,5" in a
    // decimal-comma locale.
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
    // On cancel the progress display is finished before Abandoned unwinds to BuildReport.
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
    // Table cells are 4 mm high at 8 pt, framed and centred; the width comes from the caller's
    // heading layout.
    ReportBox &b = text(page, left, top, width, 4, value);
    b.Size = 8;
    b.Bold = bold;
    b.Frame = true;
    b.Alignment = ReportBox::Align::Center;
    return b;
}

ReportBox &ReportBuilder::statText(ReportPage &page, double left, double top, const QString &value)
{
    // The box is sized to its bold 8 pt text plus the gaps on both sides, so a stat line never
    // wraps or clips.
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
    // A framed, filled box with no text, for the sheet, detail and remnant areas.
    ReportBox &b = text(page, left, top, width, height, QString());
    b.Frame = true;
    b.Fill = fill;
    b.Alignment = ReportBox::Align::Center;
    return b;
}

} // namespace lamira
