// Continues TMainForm (mainform.cpp): the band bank, the quote of the open
// order and the band report.
#include "app/mainform.h"

#include "cutting/progress.h"
#include "edges_ui/bandbankform.h"
#include "edges_ui/quoteform.h"
#include "order_edit/ordersheet.h"
#include "reports/reportbuilder.h"
#include "shell/guarded.h"
#include "shell/infoprogress.h"
#include "shell/messages.h"
#include "shell/operationcancelled.h"
#include "store/runinput.h"

#include <QApplication>

void TMainForm::BandBankItemClick()
{
    if (!m_bandBankForm)
        return;
    m_bandBankForm->exec();
    // A band renamed or deleted shows the rows naming it red.
    m_sheet->refreshBands();
}

void TMainForm::EdgeReportItemClick()
{
    showReport(int(lamira::ReportKind::Edges));
}

void TMainForm::QuoteButtonClick()
{
    const lamira::OrderContent order = sheetContent();
    const auto job =
        lamira::guarded(this, [&] { return lamira::RunInput::orderJob(m_database, order); });
    if (!job)
        return;
    if (job->Rows.empty()) {
        lamira::showInformation(QStringLiteral("В заказе нет деталей для расчёта стоимости"), this);
        return;
    }

    lamira::NullProgress noWindow;
    lamira::Progress &display =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    lamira::WholeOperationProgress wholeRun(display);
    lamira::Progress &progress = m_runProgress ? *m_runProgress : wholeRun;
    // The run's messages (a material missing from the bank, a band that
    // cannot be cut) go into the breakdown rather than into boxes of their
    // own: the quote is read as a whole.
    auto run = std::make_unique<lamira::CutRun>();
    const auto outcome = lamira::guarded(this, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            const lamira::CutOutcome cut = run->Run(*job, progress);
            QApplication::restoreOverrideCursor();
            return cut;
        } catch (const lamira::OperationCancelled &) {
            QApplication::restoreOverrideCursor();
            progress.Refresh(lamira::Progress::Finish);
            return lamira::CutOutcome::Cancelled;
        } catch (...) {
            // The failure is shown with the normal cursor and the other
            // windows enabled again.
            QApplication::restoreOverrideCursor();
            progress.Refresh(lamira::Progress::Finish);
            wholeRun.End();
            throw;
        }
    });
    wholeRun.End();
    if (!outcome || *outcome == lamira::CutOutcome::Cancelled)
        return;
    // The same maps "В раскрой" would make, the deep search included when
    // the settings ask for it, so that the quote is the price of the cut.
    if (*outcome == lamira::CutOutcome::Done)
        deepenRun(*run);
    // A product without a quantity gives no pieces, as in the cut run; the
    // quote says so rather than leave the user to wonder.
    QStringList notes;
    for (const lamira::OrderProduct &product : order.products) {
        if (!product.lines.isEmpty() && product.quantity.trimmed().toInt() <= 0)
            notes << QStringLiteral("У изделия «%1» не указано количество: его детали в расчёт не "
                                    "вошли.")
                         .arg(product.name);
    }
    if (m_quoteForm) {
        m_quoteForm->showRun(*run, notes);
        m_quoteForm->exec();
    }
}
