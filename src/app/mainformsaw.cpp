// Continues TMainForm (mainform.cpp): what the saw needs of the run, the
// order of the cuts, the labels and the export of the maps.

#include "app/mainform.h"

#include "export/exportform.h"
#include "labels/labelsform.h"
#include "maps_ui/mapviewer.h"
#include "reports/reportbuilder.h"
#include "settings/sawsettingsform.h"
#include "store/sawsettings.h"

#include <QAction>
#include <QMenu>

void TMainForm::buildSawMenu()
{
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             void (TMainForm::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    CutOrderItem = item(PopupMenu2, "CutOrderItem", QStringLiteral("Порядок резов"),
                        &TMainForm::CutOrderItemClick);
    LabelsItem =
        item(PopupMenu2, "LabelsItem", QStringLiteral("Этикетки"), &TMainForm::LabelsItemClick);
    ExportMapsItem = item(N4, "ExportMapsItem", QStringLiteral("Экспорт карт..."),
                          &TMainForm::ExportMapsItemClick);
    SawSettingsItem = item(N2, "SawSettingsItem", QStringLiteral("Этикетки и порядок резов"),
                           &TMainForm::SawSettingsItemClick);
    // A database that cannot say leaves the numbers off; the settings form
    // shows the failure when it is opened.
    try {
        m_mapViewer->setCutNumbers(lamira::SawSettings::read(m_database).CutNumbers);
    } catch (const std::exception &) {
    }
}

void TMainForm::CutOrderItemClick()
{
    showReport(int(lamira::ReportKind::CutOrder));
}

void TMainForm::LabelsItemClick()
{
    lamira::showLabels(m_cutRun.get(), m_database, this);
}

void TMainForm::ExportMapsItemClick()
{
    const QString done = lamira::exportMaps(m_cutRun.get(), this);
    if (!done.isEmpty())
        notify(done);
}

void TMainForm::SawSettingsItemClick()
{
    TSawSettingsForm form(m_database, this);
    if (form.exec() == QDialog::Accepted)
        m_mapViewer->setCutNumbers(form.values().CutNumbers);
}
