// TMainForm: the run shown and the stock of remnants ("Принять раскрой",
// "Отменить принятие").

#include "app/mainform.h"

#include "cutting/remnants/remnantsize.h"
#include "deepoffer/deepoffer.h"
#include "maps_ui/mapviewer.h"
#include "runs_ui/runkeeper.h"
#include "shell/guarded.h"
#include "shell/messages.h"
#include "store/remnantstock.h"

namespace RemnantStock = lamira::RemnantStock;

void TMainForm::showAcceptance()
{
    using Acceptance = MapViewer::Acceptance;
    // Only a kept run of the database's job that keeps remnants goes into
    // the stock.
    if (!m_cutRun || !m_cutRun->ReportRemnants || m_keeper->keptId() == 0) {
        m_mapViewer->setAcceptance(Acceptance::None);
        return;
    }
    const auto accepted = lamira::guarded(this, [this] {
        return RemnantStock::acceptanceOf(m_database, m_keeper->keptId()).has_value();
    });
    m_mapViewer->setAcceptance(accepted && *accepted ? Acceptance::Accepted : Acceptance::Open);
}

bool TMainForm::mayCutAgain()
{
    if (m_mapViewer->acceptance() != MapViewer::Acceptance::Accepted)
        return true;
    return lamira::askQuestion(
               QStringLiteral("Раскрой на вкладке «Карты раскроя» уже принят: остатки, из "
                              "которых он режется, списаны, новые добавлены на склад. Выполнить "
                              "новый раскрой?"),
               QStringLiteral("Принятый раскрой"), lamira::MessageButtons::YesNo,
               lamira::MessageIcon::Question, this) == lamira::MessageAnswer::Yes;
}

void TMainForm::acceptRun()
{
    if (!m_cutRun || m_keeper->keptId() == 0)
        return;
    if (m_keeper->isStale() &&
        lamira::askQuestion(QStringLiteral("Задание на раскрой изменилось после этого раскроя "
                                           "(«устарел»). Принять раскрой как он есть?"),
                            QStringLiteral("Принять раскрой"), lamira::MessageButtons::YesNo,
                            lamira::MessageIcon::Question, this) != lamira::MessageAnswer::Yes)
        return;
    // The remnants the maps are cut from, as the maps have them.
    std::vector<lamira::CutJob::Remnant> used;
    for (const lamira::MaterialSlot &slot : m_cutRun->MapStore.Slots()) {
        for (const auto &map : slot.Maps) {
            if (!map->Remnant.empty())
                used.push_back({map->Remnant, slot.Material, map->Width, map->Height});
        }
    }
    // Every usable remnant of every sheet, with where it comes from.
    const lamira::RunOrigin *origin = m_keeper->origin();
    QString from = origin ? origin->OrderNames() : QString();
    if (origin)
        from += (from.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("раскрой ") +
                origin->Created.toString(QStringLiteral("dd.MM.yyyy"));
    QList<RemnantStock::NewRemnant> made;
    for (const lamira::NewRemnant &r : lamira::NewRemnants(*m_cutRun))
        made.append({QString::fromStdString(r.Material), r.Width, r.Height,
                     from + (from.isEmpty() ? QString() : QStringLiteral(", ")) +
                         QStringLiteral("карта %1").arg(r.Map)});

    const auto accepted = lamira::guarded(this, [&] {
        return RemnantStock::accept(m_database, m_keeper->keptId(), used, made,
                                    RemnantStock::thisWorkstation());
    });
    if (!accepted)
        return;
    if (!accepted->Missing.isEmpty()) {
        QStringList texts;
        for (const RemnantStock::Lost &l : accepted->Missing)
            texts << l.Text;
        lamira::showInformation(texts.join(QLatin1Char('\n')) +
                                    QStringLiteral("\nРаскрой не принят, склад не изменен: "
                                                   "выполните раскрой заново."),
                                this);
        return;
    }
    QString added = QString::number(accepted->Codes.size());
    if (!accepted->Codes.isEmpty())
        added +=
            accepted->Codes.size() == 1
                ? QStringLiteral(" (%1)").arg(accepted->Codes.front())
                : QStringLiteral(" (%1 … %2)").arg(accepted->Codes.front(), accepted->Codes.back());
    lamira::showInformation(QStringLiteral("Раскрой принят. Использовано остатков со склада: "
                                           "%1; добавлено на склад деловых остатков: %2.")
                                .arg(used.size())
                                .arg(added),
                            this);
    m_mapViewer->setAcceptance(MapViewer::Acceptance::Accepted);
    // The stock now follows these maps: other maps are no longer offered.
    m_deepOffer->cancel();
}

void TMainForm::undoAcceptance()
{
    if (!m_cutRun || m_keeper->keptId() == 0)
        return;
    const QString workstation = RemnantStock::thisWorkstation();
    const auto last = lamira::guarded(
        this, [&] { return RemnantStock::lastAcceptance(m_database, workstation); });
    if (!last)
        return;
    if (!*last || (*last)->Run != m_keeper->keptId()) {
        lamira::showInformation(QStringLiteral("Отменить можно только последнее принятие раскроя "
                                               "на этом рабочем месте; этот раскрой принят "
                                               "раньше или на другом рабочем месте."),
                                this);
        return;
    }
    if (lamira::askQuestion(QStringLiteral("Отменить принятие раскроя? Добавленные им деловые "
                                           "остатки будут удалены со склада, а использованные "
                                           "снова зарезервированы за этим раскроем."),
                            QStringLiteral("Отменить принятие"), lamira::MessageButtons::YesNo,
                            lamira::MessageIcon::Question, this) != lamira::MessageAnswer::Yes)
        return;
    const auto problem = lamira::guarded(
        this, [&] { return RemnantStock::undoLastAcceptance(m_database, workstation); });
    if (!problem)
        return;
    if (!problem->isEmpty()) {
        lamira::showInformation(*problem, this);
        return;
    }
    m_mapViewer->setAcceptance(MapViewer::Acceptance::Open);
}
