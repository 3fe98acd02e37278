#pragma once

#include "reports/reportbuilder.h"

#include <QPrintPreviewDialog>

#include <functional>

class QAction;

namespace lamira {

class CutRun;
class Database;
class Progress;
struct JobOrder;

// The preview of a built report: Qt's print preview (print, zoom, pages)
// with "Экспорт в PDF" and "Экспорт в RTF" added to its tool bar. Pages are
// drawn by the same renderer as the printed and the PDF pages.
class ReportPreview final : public QPrintPreviewDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreview)

public:
    enum class Format
    {
        Pdf,
        Rtf
    };

    explicit ReportPreview(Report report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const Report &report() const { return m_report; }

    QAction *ExportPdf; // "Экспорт в PDF"
    QAction *ExportRtf; // "Экспорт в RTF"

    // Asks for the file to export to (a save dialog); tests put their own.
    using FileChooser = std::function<QString(QWidget *parent, Format format)>;
    static FileChooser setFileChooser(FileChooser chooser);

    // Writes the report to the file, replacing it; a failure is shown.
    bool exportTo(const QString &path, Format format);

private:
    void exportAs(Format format);

    Report m_report;
};

// "Отчеты" → one of the four reports: builds it from the run and the
// database's header and settings, with the progress window and the
// hourglass, and opens the preview. The header names `order` (the order of
// the job the run was cut from) when given, else the cutting job's order.
// "Нет раскроенных деталей" when the run has no details or no maps; a
// cancel drops the report silently.
void showReport(ReportKind kind, const CutRun *run, Database &database, Progress &progress,
                QWidget *parent, const JobOrder *order = nullptr);

} // namespace lamira
