#include "labels/labellist.h"

#include "cutting/ctree.h"
#include "cutting/cutorder/sheetplan.h"
#include "cutting/cutrun.h"

#include <algorithm>

namespace lamira {

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QString orderText(const DetailOrigin &origin)
{
    const QString name = text(origin.OrderName);
    if (origin.OrderNumber > 0)
        return name.isEmpty() ? QStringLiteral("Заказ № %1").arg(origin.OrderNumber)
                              : QStringLiteral("Заказ № %1 «%2»").arg(origin.OrderNumber).arg(name);
    if (!name.isEmpty())
        return QStringLiteral("Заказ «%1»").arg(name);
    return {};
}

} // namespace

bool Label::hasBands() const
{
    return std::find(Banded.begin(), Banded.end(), true) != Banded.end();
}

QString sizeText(int length, int width)
{
    return QStringLiteral("%1 × %2").arg(length).arg(width);
}

std::vector<Label> runLabels(const CutRun &run)
{
    std::vector<Label> labels;
    const std::vector<MapPlan> plans = planSheets(run);
    for (const MapPlan &plan : plans) {
        const int sheets = int(plan.Sheets.size());
        for (int s = 0; s < sheets; ++s) {
            const QString sheet = sheets > 1 ? QStringLiteral("карта %1, лист %2 из %3")
                                                   .arg(plan.Number)
                                                   .arg(s + 1)
                                                   .arg(sheets)
                                             : QStringLiteral("карта %1").arg(plan.Number);
            // The leaves in the order the cuts set them free: the details
            // of this sheet, and the remnants that go back to stock.
            size_t detail = 0;
            int remnant = 0;
            for (const CTree *part : plan.Sequence.Parts) {
                Label label;
                label.Material = text(plan.Map->Material);
                label.Sheet = sheet;
                if (part->Free) {
                    if (!plan.Remnants.Usable(part->Width, part->Height))
                        continue;
                    label.Id =
                        QStringLiteral("R%1-%2-%3").arg(plan.Number).arg(s + 1).arg(++remnant);
                    label.Name = QStringLiteral("Остаток");
                    label.CutSize = sizeText(part->Width, part->Height);
                    labels.push_back(std::move(label));
                    continue;
                }
                const Detail *d = plan.Sheets[size_t(s)][detail++];
                if (!d)
                    continue;
                label.Id = QString::fromStdString(labelId(*d));
                label.Name = text(d->Name);
                const bool rowSize = d->RowWidth > 0 && d->RowHeight > 0;
                label.CutSize =
                    rowSize ? sizeText(d->RowWidth, d->RowHeight) : sizeText(d->Width, d->Height);
                if (d->Edges) {
                    // Length x width as the row gives them, as the cut size.
                    if (d->Edges->finishedDiffers())
                        label.FinishedSize =
                            sizeText(d->Edges->FinishedLength, d->Edges->FinishedWidth);
                    label.Banded = bandedSides(*d);
                    label.LyingWidth = d->Width;
                    label.LyingHeight = d->Height;
                }
                if (d->Origin) {
                    label.Row = QStringLiteral("№ %1").arg(d->Origin->Row);
                    label.Order =
                        d->Origin->Bank ? QStringLiteral("Банк изделий") : orderText(*d->Origin);
                    label.Customer = text(d->Origin->Customer);
                    label.Product = text(d->Origin->Product);
                }
                labels.push_back(std::move(label));
            }
        }
    }
    return labels;
}

} // namespace lamira
