#include "cutting/cutrun.h"

#include "cutting/edges/cutsize.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lamira {

namespace {

bool allowed(const CutJob::Material *bank, int height)
{
    if (!bank)
        return false;
    switch (height) {
    case 1000:
        return bank->Allow1000;
    case 1250:
        return bank->Allow1250;
    case 1500:
        return bank->Allow1500;
    case 2000:
        return bank->Allow2000;
    }
    return false;
}

// The first sheet height that takes the detail as it lies, 0 if none.
int classify(const Detail &d, const SheetFormat &format)
{
    const int longest = format.LongestDetail();
    for (int s : format.Heights()) {
        if (d.Height <= format.Usable(s) && d.Width <= longest && format.Allows(d, s))
            return s;
    }
    return 0;
}

void turn(Detail &d)
{
    std::swap(d.Width, d.Height);
}

} // namespace

void CutRun::message(const std::string &text)
{
    if (m_heldMessages) {
        m_heldMessages->push_back(text);
        return;
    }
    Messages.push_back(text);
    if (m_onMessage)
        m_onMessage(text);
}

std::shared_ptr<const DetailEdges> CutRun::rowEdges(const CutJob::Row &row, bool report,
                                                    bool &cuttable)
{
    cuttable = true;
    if (!hasEdges(row.Edges))
        return nullptr;
    auto edges = std::make_shared<DetailEdges>();
    edges->FinishedLength = row.Width;
    edges->FinishedWidth = row.Height;
    edges->CutLength = row.Width;
    edges->CutWidth = row.Height;
    edges->Bands = row.Edges;
    if (row.Width > 0 && row.Height > 0) {
        const EdgedCut cut = edgedCut(row.Name, row.Material, row.Width, row.Height, row.Edges,
                                      Prices.Bands, SubtractEdges);
        if (cut.Problem.empty()) {
            edges->CutLength = cut.Length;
            edges->CutWidth = cut.Width;
        } else {
            cuttable = false;
            if (report)
                message(cut.Problem);
        }
    }
    return edges;
}

Detail &CutRun::newRecord(const CutJob::Row &row, const CutJob::Material *bank, int rowNo,
                          int copies, const std::shared_ptr<const DetailEdges> &edges)
{
    Detail &d = m_records.emplace_back();
    d.Name = row.Name;
    d.Width = edges ? edges->CutLength : row.Width;
    d.Height = edges ? edges->CutWidth : row.Height;
    // The row as the saw cuts it; the finished size is in its edges.
    d.RowWidth = d.Width;
    d.RowHeight = d.Height;
    d.Edges = edges;
    d.Material = row.Material;
    d.Texture = row.Texture || TextureAll;
    d.AreaM2 = int(double(d.Width) * d.Height * 0.000001);
    d.RowNo = rowNo;
    d.Quantity = copies;
    d.Allow1000 = allowed(bank, 1000);
    d.Allow1250 = allowed(bank, 1250);
    d.Allow1500 = allowed(bank, 1500);
    d.Allow2000 = allowed(bank, 2000);
    return d;
}

void CutRun::collectRows(const CutJob &job, const std::string &material,
                         const CutJob::Material *bank)
{
    // Order rows first, then bank rows, each in job order; RowNo counts every
    // row of the material, also a row that gives no copies. Details of a
    // material missing from the bank get no row number.
    int rowNo = 1;
    for (CutJob::Source source : {CutJob::Source::Order, CutJob::Source::Bank}) {
        for (const CutJob::Row &row : job.Rows) {
            if (row.From != source || row.Material != material)
                continue;
            // A row needs a positive quantity and a product with a positive
            // quantity to give copies.
            const std::int64_t copies = row.Quantity > 0 && row.ProductQuantity > 0
                                            ? std::int64_t(row.Quantity) * row.ProductQuantity
                                            : 0;
            const int total = int(std::min<std::int64_t>(copies, INT32_MAX));
            // A detail without a length or a width is no piece to cut: it is
            // named in a message and listed as uncut, never laid on a sheet.
            const bool sized = row.Width > 0 && row.Height > 0;
            if (!sized && copies > 0 && bank)
                message("Деталь «" + row.Name + "» (материал «" + row.Material + "»): длина " +
                        std::to_string(row.Width) + " мм, ширина " + std::to_string(row.Height) +
                        " мм. Размеры должны быть больше нуля, деталь не раскроена");
            // A row whose bands cannot be cut keeps its finished size and is
            // listed as uncut, named once.
            bool cuttable = true;
            const auto edges = rowEdges(row, sized && copies > 0 && bank, cuttable);
            bool named = !cuttable;
            for (std::int64_t c = 0; c < copies; ++c) {
                Detail &d = newRecord(row, bank, bank ? rowNo : 0, total, edges);
                const bool fits = bank && sized && cuttable && Format.Fits(d);
                if (fits)
                    RunDetails.push_back(&d);
                else
                    UncutDetails.push_back(&d);
                // Without a format of its own a material leaves its too large
                // details uncut silently, as it always did.
                if (!fits && sized && !named && Format.Standard()) {
                    named = true;
                    message("Деталь «" + row.Name + "» " + std::to_string(d.Width) + " x " +
                            std::to_string(d.Height) + " мм не помещается на лист " +
                            std::to_string(Format.Length) + " x " + std::to_string(Format.Width) +
                            " мм материала «" + row.Material + "» (обпил " +
                            std::to_string(Format.Trim) + " мм), деталь не раскроена");
                } else if (!fits && sized && !named && bank &&
                           (Format.MaxLength > 0 || Format.Trim > 0) &&
                           SheetFormat{0, 0, 0, 0}.Fits(d)) {
                    // The sheet's own limits, not the height classes, refuse it.
                    named = true;
                    message("Деталь «" + row.Name + "» " + std::to_string(d.Width) + " x " +
                            std::to_string(d.Height) + " мм не помещается на лист материала «" +
                            row.Material + "» (макс. длина " +
                            (Format.MaxLength > 0 ? std::to_string(Format.MaxLength) + " мм"
                                                  : std::string("не задана")) +
                            ", обпил " + std::to_string(Format.Trim) + " мм), деталь не раскроена");
                }
            }
            ++rowNo;
        }
    }
}

void CutRun::PrepareDetails()
{
    const std::vector<int> heights = Format.Heights();
    const int tallest = Format.Usable(Format.TallestHeight());
    const int longest = Format.LongestDetail();
    // A side above the tallest sheet can only lie along the sheet.
    for (Detail *d : RunDetails) {
        if (d->Height > tallest && d->Width <= tallest)
            turn(*d);
    }
    // Turn a detail when the waste beside it across the sheet its length
    // would need is, weighed by the extent along that strip, no larger than
    // the waste across the sheet its present width needs.
    for (Detail *d : RunDetails) {
        if (d->Texture || d->Height > tallest)
            continue;
        int needed = tallest;
        for (int s : heights) {
            if (Format.Usable(s) >= d->Height) {
                needed = Format.Usable(s);
                break;
            }
        }
        for (int c : heights) {
            const int across = Format.Usable(c);
            const std::int64_t wasteNow = std::int64_t(needed - d->Height) * d->Width;
            const std::int64_t wasteTurned = std::int64_t(across - d->Width) * d->Height;
            if (d->Width <= across && d->Height <= longest && wasteNow >= wasteTurned &&
                Format.Allows(*d, c)) {
                turn(*d);
                break;
            }
        }
    }
    auto byHeight = [](const Detail *a, const Detail *b) { return a->Height > b->Height; };
    auto byWidth = [](const Detail *a, const Detail *b) { return a->Width > b->Width; };
    std::stable_sort(RunDetails.begin(), RunDetails.end(), byHeight);

    for (Detail *d : RunDetails) {
        d->SheetHeight = classify(*d, Format);
        if (d->SheetHeight)
            continue;
        if (!d->Texture) {
            turn(*d);
            d->SheetHeight = classify(*d, Format);
        }
        if (!d->SheetHeight)
            message("Деталь не подходит по размерам");
    }

    std::stable_sort(RunDetails.begin(), RunDetails.end(), byHeight);
    for (auto start = RunDetails.begin(); start != RunDetails.end();) {
        auto end = std::find_if(start, RunDetails.end(), [start](const Detail *d) {
            return d->SheetHeight != (*start)->SheetHeight;
        });
        std::stable_sort(start, end, byWidth);
        start = end;
    }
}

CutOutcome CutRun::Run(const CutJob &job, Progress &progress, MessageSink onMessage)
{
    m_onMessage = std::move(onMessage);
    Maps.clear();
    MapStore.Clear();
    m_materialMaps.clear();
    RunDetails.clear();
    UncutDetails.clear();
    FiledDetails.clear();
    GroupDetails.clear();
    RunMaterials.clear();
    Messages.clear();
    m_records.clear();
    MaxSheetWidth = 0;
    MaxSheetHeight = 0;

    TextureAll = job.TextureAll;
    ListColor = job.ListColor;
    DetailColor = job.DetailColor;
    RestColor = job.RestColor;
    EditorColor = job.EditorColor;
    FonColor = job.FonColor;
    OddVisible = job.OddVisible;
    OddSize = job.OddSize;
    SubtractEdges = job.SubtractEdges;
    Prices = job.Prices;
    UseRemnants = job.UseRemnants;
    RemnantLeastUse = job.RemnantLeastUse;
    ReportRemnants = job.ReportRemnants || job.UseRemnants;

    for (CutJob::Source source : {CutJob::Source::Order, CutJob::Source::Bank}) {
        for (const CutJob::Row &row : job.Rows) {
            if (row.From == source && std::find(RunMaterials.begin(), RunMaterials.end(),
                                                row.Material) == RunMaterials.end())
                RunMaterials.push_back(row.Material);
        }
    }

    for (const std::string &material : RunMaterials) {
        const CutJob::Material *bank = nullptr;
        for (const CutJob::Material &entry : job.Materials) {
            if (entry.Name == material) {
                bank = &entry;
                break;
            }
        }
        if (!bank) {
            message("Материала '" + material +
                    "' нет в банке материалов,детали с данным материалом будут нераскроены");
            Format = SheetFormat{};
            collectRows(job, material, nullptr);
            continue;
        }
        SawWidth = bank->Saw;
        Format = SheetFormat::Of(*bank);
        Thickness = bank->Thickness;
        // A run that keeps no remnants tells no free area from another.
        Remnants = ReportRemnants ? RemnantMin{bank->RemnantMinLength, bank->RemnantMinWidth}
                                  : RemnantMin{0, 0};
        RunDetails.clear();
        m_materialMaps.clear();
        Maps.clear();
        collectRows(job, material, bank);
        if (RunDetails.empty())
            continue;
        const std::vector<const CutJob::Remnant *> stock =
            UseRemnants && !Remnants.Off() ? usableStock(job, *bank)
                                           : std::vector<const CutJob::Remnant *>{};
        bool cut = false;
        if (stock.empty()) {
            PrepareDetails();
            cut = CutGroups(m_materialMaps, progress) && Consolidate(m_materialMaps, progress);
        } else {
            cut = cutWithStock(stock, progress);
        }
        if (!cut) {
            // Whatever the material had when it was stopped stays inspectable.
            Maps = MapView(m_materialMaps);
            return CutOutcome::Cancelled;
        }
        FiledDetails.insert(FiledDetails.end(), RunDetails.begin(), RunDetails.end());
    }

    Maps = MapStore.View();
    RunDetails.insert(RunDetails.end(), UncutDetails.begin(), UncutDetails.end());
    if (Maps.empty()) {
        message("Нечего кроить");
        return CutOutcome::NothingToCut;
    }
    return CutOutcome::Done;
}

} // namespace lamira
