#include "reports/reportpreview.h"

#include "cutting/cutrun.h"
#include "cutting/progress.h"
#include "fileio/writefile.h"
#include "reports/reportrenderer.h"
#include "reports/rtfwriter.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "shell/operationcancelled.h"
#include "store/reportheader.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrinter>
#include <QToolBar>

namespace lamira {

namespace {

const QString NothingCut = QStringLiteral("Нет раскроенных деталей");

QString chooseFile(QWidget *parent, ReportPreview::Format format)
{
    return format == ReportPreview::Format::Pdf
               ? QFileDialog::getSaveFileName(parent, QStringLiteral("Экспорт в PDF"),
                                              QStringLiteral("Отчет.pdf"),
                                              QStringLiteral("PDF (*.pdf)"))
               : QFileDialog::getSaveFileName(parent, QStringLiteral("Экспорт в RTF"),
                                              QStringLiteral("Отчет.rtf"),
                                              QStringLiteral("RTF (*.rtf)"));
}

ReportPreview::FileChooser &fileChooser()
{
    static ReportPreview::FileChooser chooser = chooseFile;
    return chooser;
}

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
    setUpPrinter(*printer());
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { printReport(m_report, *p); });

    ExportPdf = new QAction(QStringLiteral("Экспорт в PDF"), this);
    ExportPdf->setObjectName(QStringLiteral("ExportPdf"));
    ExportRtf = new QAction(QStringLiteral("Экспорт в RTF"), this);
    ExportRtf->setObjectName(QStringLiteral("ExportRtf"));
    connect(ExportPdf, &QAction::triggered, this, [this] { exportAs(Format::Pdf); });
    connect(ExportRtf, &QAction::triggered, this, [this] { exportAs(Format::Rtf); });
    if (QToolBar *bar = findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addAction(ExportPdf);
        bar->addAction(ExportRtf);
    } else {
        addAction(ExportPdf);
        addAction(ExportRtf);
    }
    // Wide enough for the whole tool bar, exports included.
    resize(1150, 950);
}

ReportPreview::~ReportPreview() = default;

ReportPreview::FileChooser ReportPreview::setFileChooser(FileChooser chooser)
{
    FileChooser old = std::move(fileChooser());
    fileChooser() = chooser ? std::move(chooser) : FileChooser(chooseFile);
    return old;
}

void ReportPreview::exportAs(Format format)
{
    const QString path = fileChooser()(this, format);
    if (!path.isEmpty())
        exportTo(path, format);
}

bool ReportPreview::exportTo(const QString &path, Format format)
{
    QByteArray bytes;
    {
        Hourglass hourglass;
        bytes = format == Format::Pdf ? pdfDocument(m_report) : rtfDocument(m_report);
    }
    QString error;
    if (!writeFileSafely(path, bytes, &error)) {
        showError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, error), this);
        return false;
    }
    return true;
}

void showReport(ReportKind kind, const CutRun *run, Database &database, Progress &progress,
                QWidget *parent, const JobOrder *order)
{
    if (!run || run->RunDetails.empty() || run->Maps.empty()) {
        showInformation(NothingCut, parent);
        return;
    }
    ReportHeader header;
    if (!guarded(parent, [&] { header = readReportHeader(database, order); }))
        return;
    ReportBuilder builder(*run, ReportSettings::fromRun(*run, header), progress);
    ReportBuilder::Outcome outcome = ReportBuilder::Outcome::Cancelled;
    {
        Hourglass hourglass;
        try {
            outcome = builder.BuildReport(kind);
        } catch (const OperationCancelled &) {
            progress.Refresh(Progress::Finish);
            return;
        }
    }
    if (outcome == ReportBuilder::Outcome::NothingCut)
        showInformation(NothingCut, parent);
    if (outcome != ReportBuilder::Outcome::Built)
        return;
    ReportPreview preview(std::move(builder.report()), parent);
    preview.exec();
}

} // namespace lamira
