// TMainForm: the kept cut runs ("Раскрой" → "Раскрои", start-up, edits).

#include "app/mainform.h"

#include "deepoffer/deepoffer.h"
#include "maps_ui/mapviewer.h"
#include "reports/reportpreview.h"
#include "runs_ui/runkeeper.h"
#include "runs_ui/runsform.h"
#include "shell/infoprogress.h"

#include <QTabWidget>

void TMainForm::setRunsForm(TRunsForm *form)
{
    m_runsForm = form;
    if (!form)
        return;
    form->setOpener([this](qint64 id) { return openKeptRun(id); });
    form->setPrinter([this](qint64 id, lamira::ReportKind kind) { printKeptRun(id, int(kind)); });
    form->setRemover([this](qint64 id) { keptRunRemoved(id); });
}

void TMainForm::RunsItemClick()
{
    if (m_runsForm)
        m_runsForm->exec();
}

void TMainForm::showCutRun(std::unique_ptr<lamira::CutRun> run)
{
    // The viewer's panels belong to the old maps: they go before the maps.
    m_mapViewer->forgetRun();
    m_cutRun = std::move(run);
    m_mapViewer->showRun(*m_cutRun);
    m_mapViewer->setStale(m_keeper->isStale());
    showAcceptance();
}

bool TMainForm::openKeptRun(qint64 id)
{
    auto restored = m_keeper->load(id);
    if (!restored)
        return false;
    m_deepOffer->cancel();
    m_keeper->showing(id, std::move(restored->Origin));
    showCutRun(std::move(restored->Run));
    return true;
}

void TMainForm::restoreLastRun()
{
    qint64 id = 0;
    auto restored = m_keeper->loadLast(id);
    if (!restored)
        return;
    m_keeper->showing(id, std::move(restored->Origin));
    showCutRun(std::move(restored->Run));
}

void TMainForm::printKeptRun(qint64 id, int reportKind)
{
    const auto restored = m_keeper->load(id);
    if (!restored)
        return;
    lamira::NullProgress noWindow;
    lamira::Progress &progress =
        m_infoProgress ? static_cast<lamira::Progress &>(*m_infoProgress) : noWindow;
    QWidget *parent = m_runsForm ? static_cast<QWidget *>(m_runsForm) : this;
    lamira::showReport(lamira::ReportKind(reportKind), restored->Run.get(), m_database, progress,
                       parent, &restored->Origin.Orders);
}

const lamira::JobOrders *TMainForm::keptOrders() const
{
    return m_keeper->origin() ? &m_keeper->origin()->Orders : nullptr;
}

void TMainForm::keptRunRemoved(qint64 id)
{
    if (!m_cutRun || id != m_keeper->keptId())
        return;
    // The run deleted is the one shown: it goes from the maps tab too.
    m_deepOffer->cancel();
    m_mapViewer->forgetRun();
    m_cutRun.reset();
    m_keeper->forget();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    PageControl1->setCurrentWidget(TabSheet1);
}

void TMainForm::runEdited()
{
    if (m_cutRun)
        m_keeper->keepEdited(*m_cutRun);
}

void TMainForm::checkJob()
{
    if (m_cutRun)
        m_keeper->checkJob();
}
