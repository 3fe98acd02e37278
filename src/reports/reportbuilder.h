#pragma once

#include "reports/reportmodel.h"
#include "reports/reportsettings.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace lamira {

class CTree;
class CutRun;
class Progress;
struct Detail;

// The four reports of "Отчеты".
enum class ReportKind
{
    Statistics, // "Статистика и список листов"
    Details,    // "Список деталей"
    Maps,       // "Карты раскроя"
    Full,       // "Полный отчет"
    Edges       // "Кромка": the band metres per band, detail and side
};

// The figures of the statistics block, worked out from the report's maps
// and details. Areas in square metres, lengths in metres, rounded as shown.
struct RunFigures
{
    std::int64_t Sheets = 0;
    double SheetArea = 0;
    std::int64_t Details = 0;
    double DetailArea = 0;
    std::int64_t Residuals = 0;
    double ResidualArea = 0;
    std::int64_t MapCount = 0;
    std::int64_t Uncut = 0;
    double UncutArea = 0;
    double WasteArea = 0; // saw cuts
    double CutLength = 0;
    std::int64_t Cuts = 0;
    // The usable remnants the maps leave, every sheet of a map counted.
    std::int64_t Remnants = 0;
    double RemnantArea = 0;
};

// Builds the reports of a cut run as pages of boxes: the page header and
// footer, the statistics block, the sheet and detail tables, one page per
// cutting map and the page of uncut details. Reads the run's results and
// the settings; changes neither.
//
// The long loops show their progress and test for a cancel after every row
// or map; a cancel abandons the report.
class ReportBuilder
{
public:
    enum class Outcome
    {
        Built,
        NothingCut, // "Нет раскроенных деталей": no details or no maps
        Cancelled,  // abandoned silently
    };

    ReportBuilder(const CutRun &run, ReportSettings settings, Progress &progress);
    ReportBuilder(const ReportBuilder &) = delete;
    ReportBuilder &operator=(const ReportBuilder &) = delete;

    // Clears the report and builds one of the four kinds.
    Outcome BuildReport(ReportKind kind);
    // Makes the reports cover one material: its maps, its details and its
    // uncut details only (the maps tab's "Печать" of the material shown).
    void limitToMaterial(const std::string &material);
    Report &report() { return m_report; }
    const Report &report() const { return m_report; }

    // Which report is being built; BuildReport sets exactly one.
    bool ReportStatistics = false;
    bool ReportDetails = false;
    bool ReportMaps = false;
    bool ReportFull = false;
    bool ReportEdges = false;
    // The page the last table finished on; the next section continues there.
    ReportPage *CurrentReportPage = nullptr;

    // --- sections ---------------------------------------------------------
    void AddPageHeader(ReportPage &page);
    void AddPageFooter(ReportPage &page);
    // Returns y + 50.
    int AddStatistics(int y, ReportPage &page);
    // Returns the last row's y + 15.
    int AddSheetTable(int y, ReportPage &page);
    void AddDetailTable(int y, ReportPage &page);
    void AddUncutDetailsPage();
    void AddMapPages();
    // Per band the details and sides it goes on with their lengths, counts
    // and metres, the band's total; the costs when the run knows prices.
    void AddEdgeReport();
    // Draws the map's sheet, its free areas and its details to `scale`
    // paper millimetres per sheet millimetre.
    void DrawReportMap(const CTree &root, ReportPage &page, double scale);

    // The page header's order and customer lines ("Заказ: …", "Заказчик: …";
    // for a job of several orders "Заказы: A, B и ещё 2" and their
    // customers, as many named as fit `width` millimetres) and the order
    // names alone for the statistics block.
    struct HeaderTexts
    {
        QString order;
        QString customer;
        QString orderNames;
    };
    static HeaderTexts headerTexts(const ReportHeader &header, double width);
    // A text broken at its blanks into as few lines as `width` millimetres
    // allow: one line down to 8 pt, two down to 6.5 pt, three down to 6 pt,
    // the third ending in "…" when even that is not enough.
    struct WrappedText
    {
        QString text; // lines joined by line feeds
        int lines = 1;
        double points = ReportPaper::DefaultFontSize;
    };
    static WrappedText wrapText(const QString &text, double width);

    // --- what the sections work from ---------------------------------------
    const std::vector<CTree *> &maps() const { return m_maps; }
    // Every detail of the run (materials in order, then the uncut ones).
    const std::vector<const Detail *> &details() const { return m_details; }
    RunFigures figures() const;
    // Paper millimetres per sheet millimetre of every map page.
    double ReportScale() const;
    // Top of the details table of a map page.
    double mapTableTop(const CTree &map) const;
    // A real number as the reports write it: shortest form, the locale's
    // decimal separator, no group separators.
    QString real(double value) const;
    // The "Толщина" cell of a map's sheet: its material's thickness, or "4"
    // when none is set.
    QString thicknessCell(const CTree &map) const;
    // The "Примечание" cell of a map's sheet: the stock remnant it is cut
    // from ("Остаток О-17"), or the blanks it always had.
    static QString remnantNote(const CTree &map);

    ReportPage &newPage();
    // A new page with its footer and header (in that order).
    ReportPage &newFramedPage();

private:
    class Table;
    struct Abandoned
    {
    };

    // The progress display of one long loop.
    void startLoop(const char *caption, int items);
    void stepLoop(int position);
    void endLoop();

    ReportBox &text(ReportPage &page, double left, double top, double width, double height,
                    const QString &text);
    ReportBox &cell(ReportPage &page, double left, double top, double width, const QString &text,
                    bool bold = false);
    ReportBox &statText(ReportPage &page, double left, double top, const QString &text);
    ReportBox &area(ReportPage &page, double left, double top, double width, double height,
                    const QColor &fill);
    void detailCaption(ReportBox &box, const CTree &node) const;
    // The size of a usable remnant drawn `width` x `height` at left, top.
    void remnantLabel(ReportPage &page, const CTree &node, double left, double top, double width,
                      double height);
    // Sets the box's text smaller, down to 6 pt, where it is wider than the box.
    void fitted(ReportBox &box) const;
    // The "Примечание" cell of a detail row: the row's name.
    void noteCell(ReportPage &page, double top, const Detail &d);
    // The banded sides of a placed detail drawn as dark bars inside its
    // rectangle, so the operator sees which side goes to the edgebander.
    void edgeMarks(ReportPage &page, double left, double top, double width, double height,
                   const Detail &detail);
    // A size cell: the cut size, and where the bands make the finished
    // size differ, that in brackets ("716 (720)").
    QString sizeText(int cut, int finished) const;
    // The band and price lines of the statistics; y is the top of the first.
    int AddPriceLines(int y, ReportPage &page);

    const CutRun &m_run;
    ReportSettings m_settings;
    Progress &m_progress;
    Report m_report;
    std::vector<CTree *> m_maps;
    std::vector<const Detail *> m_details;
    std::vector<const Detail *> m_uncut; // the uncut details, in the run's order
    QImage m_logo;
    QImage m_icon;
};

} // namespace lamira
