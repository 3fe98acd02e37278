#pragma once

#include "reports/reportbuilder.h"

#include <QPrintPreviewDialog>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QPrinter;
class QStatusBar;

namespace lamira {

class CutRun;
class Database;
class Progress;
struct JobOrders;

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

    QAction *ExportPdf;    // "Экспорт в PDF"
    QAction *ExportRtf;    // "Экспорт в RTF"
    QStatusBar *StatusBar; // says where an export went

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
// hourglass, and opens the preview. The header names `orders` (those of the
// job the run was cut from) when given, else the cutting job's orders.
// "Нет раскроенных деталей" when the run has no details or no maps; a
// cancel drops the report silently.
void showReport(ReportKind kind, const CutRun *run, Database &database, Progress &progress,
                QWidget *parent, const JobOrders *orders = nullptr);

// Asks where and how to print (the print dialog); tests put their own.
// True when the printer is set up to print.
using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *parent)>;
PrinterChooser setPrinterChooser(PrinterChooser chooser);

// "Печать" of the maps tab: the map report of the material shown (all
// materials for an empty name), built as showReport builds it and printed
// after the print dialog, without a preview.
void printMaps(const std::string &material, const CutRun *run, Database &database,
               Progress &progress, QWidget *parent, const JobOrders *orders = nullptr);

} // namespace lamira
