/*
 * Opens, exports and prints built reports. buildReport turns a cut run into a Report, after
 * checking that the run has details and maps and reading the header and saw settings under
 * guarded(); showReport passes the result to ReportPreview, whose tool bar exports through
 * exportAs and exportTo, and printMaps sends it straight to a printer. The save dialog and the
 * print dialog are reached through function-local static choosers, which setFileChooser and
 * setPrinterChooser replace, returning the previous one. Hourglass keeps the wait cursor up while
 * a report is built, written or printed.
 */
#include "reports/reportpreview.h"

#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "fileio/writefile.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "shell/filedialogs.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "shell/operationcancelled.h"
#include "store/reportheader.h"
#include "store/sawsettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace lamira {

namespace {

const QString NothingCut = QStringLiteral("Нет раскроенных деталей");

// Builds a save dialog filtered to the format's extension and preset with a default file name, and
// returns what chooseFile returns; exportAs treats an empty path as a cancel.
QString chooseReportFile(QWidget *parent, ReportPreview::Format format)
{
    const bool pdf = format == ReportPreview::Format::Pdf;
    QFileDialog *dialog =
        newSaveDialog(parent, pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("RTF (*.rtf)"),
                      QStringLiteral("reports"));
    dialog->setWindowTitle(pdf ? QStringLiteral("Экспорт в PDF") : QStringLiteral("Экспорт в RTF"));
    dialog->selectFile(pdf ? QStringLiteral("Отчет.pdf") : QStringLiteral("Отчет.rtf"));
    const QString chosen = chooseFile(dialog);
    delete dialog;
    return chosen;
}

ReportPreview::FileChooser &fileChooser()
{
    // Starts as the real save dialog on first use; setFileChooser swaps it.
    static ReportPreview::FileChooser chooser = chooseReportFile;
    return chooser;
}

// Sets the wait cursor when constructed and restores it at most once, by restore() or by the
// destructor, so that each set is paired with one restore.
class Hourglass
{
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { restore(); }
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    bool m_on = true;
};

} // namespace

ReportPreview::ReportPreview(Report report, QWidget *parent)
    : QPrintPreviewDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Просмотр отчета"));
    // The preview's own printer gets the report's paper before any page is painted.
    setUpPrinter(*printer(), m_report);
    // Qt asks for pages through paintRequested; each request draws the stored report on the
    // printer it passes, so preview and print go through the same renderer.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { printReport(m_report, *p); });

    ExportPdf = new QAction(QStringLiteral("Экспорт в PDF"), this);
    ExportPdf->setObjectName(QStringLiteral("ExportPdf"));
    ExportRtf = new QAction(QStringLiteral("Экспорт в RTF"), this);
    ExportRtf->setObjectName(QStringLiteral("ExportRtf"));
    connect(ExportPdf, &QAction::triggered, this, [this] { exportAs(Format::Pdf); });
    connect(ExportRtf, &QAction::triggered, this, [this] { exportAs(Format::Rtf); });
    // When Qt's preview has a tool bar, the exports join it after a separator; otherwise they are
    // only added to the dialog as actions.
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(ExportPdf);
        bar->addAction(ExportRtf);
    } else {
        addAction(ExportPdf);
        addAction(ExportRtf);
    }
    // Confirmations of the exports under the pages.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    // The status bar is placed under the pages only when the dialog has a layout.
    if (layout())
        layout()->addWidget(StatusBar);
    // Wide enough for the whole tool bar, exports included.
    resize(1150, 950);
}

ReportPreview::~ReportPreview() = default;

ReportPreview::FileChooser ReportPreview::setFileChooser(FileChooser chooser)
{
    // The current chooser is moved out first so that it can be returned; an empty replacement
    // brings back the save dialog.
    FileChooser old = std::move(fileChooser());
    fileChooser() = chooser ? std::move(chooser) : FileChooser(chooseReportFile);
    return old;
}

void ReportPreview::exportAs(Format format)
{
    // An empty path ends the export with nothing written.
    QString path = fileChooser()(this, format);
    if (path.isEmpty())
        return;
    // A name typed without its extension gets it, as an order file gets
    // ".dsc"; the dialog could not ask about replacing that name.
    path = withSuffix(path, format == Format::Pdf ? QStringLiteral("pdf") : QStringLiteral("rtf"));
    // Any answer other than Yes stops the export; a file that does not exist yet is written
    // without asking.
    if (QFileInfo::exists(path) &&
        askQuestion(QStringLiteral("Файл '%1' уже существует. Заменить его?").arg(path),
                    QStringLiteral("Предупреждение"), MessageButtons::YesNo, MessageIcon::Question,
                    this) != MessageAnswer::Yes)
        return;
    // The path is shown for 6000 ms, and only on success; exportTo has already shown any failure.
    if (exportTo(path, format))
        StatusBar->showMessage(
            QStringLiteral("Отчет сохранен в файл %1").arg(QDir::toNativeSeparators(path)), 6000);
}

bool ReportPreview::exportTo(const QString &path, Format format)
{
    QByteArray bytes;
    {
        // The cursor is restored when this block ends, before any error message appears.
        Hourglass hourglass;
        bytes = format == Format::Pdf ? pdfDocument(m_report) : rtfDocument(m_report);
    }
    QString error;
    // On failure the error text from writeFileSafely is shown and false is returned.
    if (!writeFileSafely(path, bytes, &error)) {
        showError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), this);
        return false;
    }
    return true;
}

namespace {

// A report of the run built for the screen or the printer: nothing after a
// message ("Нет раскроенных деталей", a database failure) or a cancel. The
// header names `orders` when given, else the cutting job's orders.
std::optional<Report> buildReport(ReportKind kind, const std::string &material, const CutRun *run,
                                  Database &database, Progress &progress, QWidget *parent,
                                  const JobOrders *orders)
{
    // A null run, or one with no details or no maps, gets the message before the database is read
    // at all.
    if (!run || run->RunDetails.empty() || run->Maps.empty()) {
        showInformation(NothingCut, parent);
        return std::nullopt;
    }
    ReportHeader header;
    bool cutNumbers = false;
    // When guarded reports a failure of these reads, no report is built.
    if (!guarded(parent, [&] {
            header = readReportHeader(database, orders);
            cutNumbers = SawSettings::read(database).CutNumbers;
        }))
        return std::nullopt;
    ReportSettings settings = ReportSettings::fromRun(*run, header);
    // CutNumbers is taken from the saw settings, not from the run.
    settings.CutNumbers = cutNumbers;
    ReportBuilder builder(*run, settings, progress);
    // An empty material name keeps every material in the report.
    if (!material.empty())
        builder.limitToMaterial(material);
    ReportBuilder::Outcome outcome = ReportBuilder::Outcome::Cancelled;
    {
        Hourglass hourglass;
        try {
            outcome = builder.BuildReport(kind);
        } catch (const OperationCancelled &) {
            // A cancel while building finishes the progress window and drops the report without a
            // message.
            progress.Refresh(Progress::Finish);
            return std::nullopt;
        }
    }
    // NothingCut is the only outcome other than Built that shows a message; any other outcome is
    // dropped silently.
    if (outcome == ReportBuilder::Outcome::NothingCut)
        showInformation(NothingCut, parent);
    if (outcome != ReportBuilder::Outcome::Built)
        return std::nullopt;
    // The report is moved out of the builder, which goes out of scope here.
    return std::move(builder.report());
}

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Печать карт раскроя"));
    // True only when the dialog is accepted; printMaps prints only then.
    return dialog.exec() == QDialog::Accepted;
}

PrinterChooser &printerChooser()
{
    // Starts as the real print dialog; setPrinterChooser swaps it.
    static PrinterChooser chooser = choosePrinter;
    return chooser;
}

} // namespace

void showReport(ReportKind kind, const CutRun *run, Database &database, Progress &progress,
                QWidget *parent, const JobOrders *orders)
{
    std::optional<Report> report = buildReport(kind, {}, run, database, progress, parent, orders);
    if (!report)
        return;
    // exec blocks until the preview is closed; the preview owns the report for that time.
    ReportPreview preview(std::move(*report), parent);
    preview.exec();
}

PrinterChooser setPrinterChooser(PrinterChooser chooser)
{
    PrinterChooser old = std::move(printerChooser());
    printerChooser() = chooser ? std::move(chooser) : PrinterChooser(choosePrinter);
    return old;
}

void printMaps(const std::string &material, const CutRun *run, Database &database,
               Progress &progress, QWidget *parent, const JobOrders *orders)
{
    const std::optional<Report> report =
        buildReport(ReportKind::Maps, material, run, database, progress, parent, orders);
    if (!report)
        return;
    // The printer is set to the report's paper before the dialog opens, so the dialog shows that
    // paper.
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *report);
    // A rejected dialog ends here with nothing sent to the printer.
    if (!printerChooser()(printer, parent))
        return;
    // The wait cursor stays up for the whole print, until the function returns.
    Hourglass hourglass;
    printReport(*report, printer);
}

} // namespace lamira
