#include "cutting/cutrun.h"

#include "cutting/edges/cutsize.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lamira {

namespace {

bool allowed(const CutJob::Material *bank, int height)
{
    return bank && bank->AllowsHeight(height);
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

// What the copies of the job's row `index` carry of their order; a row
// without a number of its own takes its place in the job.
std::shared_ptr<const DetailOrigin> originOf(const CutJob::Row &row, size_t index)
{
    auto origin = std::make_shared<DetailOrigin>();
    origin->OrderNumber = row.OrderNumber;
    origin->OrderName = row.OrderName;
    origin->Customer = row.Customer;
    origin->Product = row.Product;
    origin->Row = row.OrderRow > 0 ? row.OrderRow : int(index + 1);
    origin->Bank = row.From == CutJob::Source::Bank;
    return origin;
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
                         const CutJob::Material *bank, bool cut)
{
    // Order rows first, then bank rows, each in job order; RowNo counts every
    // row of the material, also a row that gives no copies. Details of a
    // material missing from the bank get no row number.
    int rowNo = 1;
    for (CutJob::Source source : {CutJob::Source::Order, CutJob::Source::Bank}) {
        for (size_t index = 0; index < job.Rows.size(); ++index) {
            const CutJob::Row &row = job.Rows[index];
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
            const bool report = copies > 0 && bank && cut;
            // A row whose bands cannot be cut keeps its finished size and is
            // listed as uncut, named once.
            bool cuttable = true;
            const auto edges = rowEdges(row, sized && report, cuttable);
            // The saw's smallest side is judged on the size it cuts, the
            // bands taken off.
            const int cutLength = edges ? edges->CutLength : row.Width;
            const int cutWidth = edges ? edges->CutWidth : row.Height;
            const bool large = cutLength >= MinDetailSide && cutWidth >= MinDetailSide;
            const std::string least = " мм. Стороны детали должны быть не меньше " +
                                      std::to_string(MinDetailSide) + " мм";
            if (!large && cuttable && report) {
                const std::string detail =
                    "Деталь «" + row.Name + "» (материал «" + row.Material + "»): ";
                if (cutLength == row.Width && cutWidth == row.Height)
                    message(detail + "длина " + std::to_string(row.Width) + " мм, ширина " +
                            std::to_string(row.Height) +
                            (sized ? least : std::string(" мм. Размеры должны быть больше нуля")) +
                            ", деталь не раскроена");
                else
                    message(detail + "за вычетом кромки размер для раскроя " +
                            std::to_string(cutLength) + " x " + std::to_string(cutWidth) + least +
                            ", деталь не раскроена");
            }
            // Named once above, a small detail is not named again as too
            // large; a material the saw cannot cut names none of its rows.
            const bool judged = large && cut && cuttable;
            bool named = false;
            const auto origin = copies > 0 ? originOf(row, index) : nullptr;
            for (std::int64_t c = 0; c < copies; ++c) {
                Detail &d = newRecord(row, bank, bank ? rowNo : 0, total, edges);
                d.Origin = origin;
                d.Copy = int(c + 1);
                const bool fits = bank && judged && Format.Fits(d);
                if (fits)
                    RunDetails.push_back(&d);
                else
                    UncutDetails.push_back(&d);
                // Without a format of its own a material leaves its too large
                // details uncut silently, as it always did.
                if (!fits && judged && !named && Format.Standard()) {
                    named = true;
                    message("Деталь «" + row.Name + "» " + std::to_string(d.Width) + " x " +
                            std::to_string(d.Height) + " мм не помещается на лист " +
                            std::to_string(Format.Length) + " x " + std::to_string(Format.Width) +
                            " мм материала «" + row.Material + "» (обпил " +
                            std::to_string(Format.Trim) + " мм), деталь не раскроена");
                } else if (!fits && judged && !named && bank &&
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
        if (bank->Saw < MinSawWidth || bank->Saw > MaxSawWidth) {
            message("Материал «" + material + "»: ширина пилы " + std::to_string(bank->Saw) +
                    " мм вне пределов от " + std::to_string(MinSawWidth) + " до " +
                    std::to_string(MaxSawWidth) + " мм, детали с этим материалом не раскроены");
            collectRows(job, material, bank, false);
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
