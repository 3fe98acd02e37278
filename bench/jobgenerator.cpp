#include "jobgenerator.h"

#include <algorithm>
#include <random>
#include <tuple>

namespace lamira {

namespace {

struct Archetype
{
    const char *name;
    int minLength, maxLength; // along the sheet
    int minWidth, maxWidth;   // across the sheet
    int material;             // index into the bank below
    double textureChance;
};

// Typical cabinet and wardrobe parts.
const Archetype Parts[] = {
    {"Бок", 700, 2400, 300, 600, 0, 0.5},    {"Полка", 400, 1200, 250, 580, 0, 0.2},
    {"Крышка", 500, 1600, 300, 600, 0, 0.4}, {"Дно", 400, 1200, 300, 580, 0, 0.1},
    {"Цоколь", 400, 2400, 80, 150, 0, 0.0},  {"Планка", 300, 1800, 50, 120, 0, 0.0},
    {"Фасад", 300, 2200, 150, 600, 1, 0.7},  {"Дверь", 700, 2300, 300, 600, 1, 0.8},
    {"Стенка", 500, 2000, 300, 900, 2, 0.0}, {"Ящик", 300, 800, 100, 250, 2, 0.0},
};

} // namespace

CutJob GenerateFurnitureJob(int copies, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    CutJob job;
    job.Materials = {
        {"ЛДСП Белый 16", 4, true, true, true, true},
        {"ЛДСП Дуб сонома 16", 4, false, true, false, true},
        {"ДВП 4", 3, true, true, false, false},
    };
    int made = 0;
    while (made < copies) {
        const Archetype &a = Parts[uniform(0, int(std::size(Parts)) - 1)];
        CutJob::Row row;
        row.From = uniform(0, 3) == 0 ? CutJob::Source::Bank : CutJob::Source::Order;
        row.Name = a.name;
        // Workshops cut to whole millimetres, often to round sizes.
        row.Width = uniform(a.minLength, a.maxLength) / 2 * 2;
        row.Height = uniform(a.minWidth, a.maxWidth) / 2 * 2;
        row.Material = job.Materials[size_t(a.material)].Name;
        row.Texture = std::uniform_real_distribution<double>(0, 1)(rng) < a.textureChance;
        row.ProductQuantity = uniform(1, 3);
        row.Quantity = std::max(1, std::min(uniform(1, 4), (copies - made) / row.ProductQuantity));
        if (row.Quantity * row.ProductQuantity > copies - made) {
            row.ProductQuantity = 1;
            row.Quantity = copies - made;
        }
        made += row.Quantity * row.ProductQuantity;
        job.Rows.push_back(row);
    }
    return job;
}

namespace {

CutJob oneMaterialJob()
{
    CutJob job;
    job.Materials = {{"ЛДСП Белый 16", 4, true, true, true, true}};
    return job;
}

CutJob::Row row(const CutJob &job, int index, int width, int height, int quantity, bool grain)
{
    CutJob::Row r;
    r.Name = "Деталь " + std::to_string(index + 1);
    r.Width = width;
    r.Height = height;
    r.Quantity = quantity;
    r.ProductQuantity = 1;
    r.Material = job.Materials.front().Name;
    r.Texture = grain;
    return r;
}

} // namespace

// `copies` copies spread evenly over `sizes` rows of one material, each
// row's size and grain drawn by `draw` from the generator.
template <class Draw> CutJob spreadJob(int copies, int sizes, std::uint32_t seed, const Draw &draw)
{
    std::mt19937 rng(seed);
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    CutJob job = oneMaterialJob();
    for (int i = 0; i < sizes; ++i) {
        const int quantity = copies / sizes + (i < copies % sizes ? 1 : 0);
        if (quantity > 0) {
            const auto [length, width, grain] = draw(uniform);
            job.Rows.push_back(row(job, i, length, width, quantity, grain));
        }
    }
    return job;
}

CutJob GenerateSizesJob(int copies, int sizes, bool grain, std::uint32_t seed)
{
    return spreadJob(copies, sizes, seed, [grain](const auto &uniform) {
        // The width is drawn first: the jobs (and the digests measured on
        // them) are those of the first version of this generator.
        const int width = uniform(50, 900) / 2 * 2;
        const int length = uniform(100, 2400) / 2 * 2;
        return std::tuple{length, width, grain};
    });
}

CutJob GenerateOneDetailJob(int copies)
{
    CutJob job = oneMaterialJob();
    job.Rows.push_back(row(job, 0, 600, 400, copies, false));
    return job;
}

CutJob GenerateSmallPartsJob(int copies, int length, int width, int saw)
{
    CutJob job = oneMaterialJob();
    job.Materials.front().Saw = saw;
    job.Rows.push_back(row(job, 0, length, width, copies, false));
    return job;
}

CutJob GenerateMixedSmallJob(int copies, int sizes, std::uint32_t seed)
{
    return spreadJob(copies, sizes, seed, [](const auto &uniform) {
        const int length = uniform(10, 200);
        const int width = uniform(10, 100);
        const bool grain = uniform(0, 3) == 0;
        return std::tuple{length, width, grain};
    });
}

} // namespace lamira
