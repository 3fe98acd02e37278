#include "deepjobs.h"

#include <random>

namespace lamira {

CutJob GenerateSizesJob(int copies, int sizes, bool grain, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    CutJob job;
    job.Materials = {{"ЛДСП Белый 16", 4, true, true, true, true}};
    for (int i = 0; i < sizes; ++i) {
        CutJob::Row row;
        row.Name = "Деталь " + std::to_string(i + 1);
        row.Width = uniform(150, 1500);
        row.Height = uniform(100, 800);
        row.Material = job.Materials.front().Name;
        row.Texture = grain;
        row.ProductQuantity = 1;
        // The copies spread evenly over the sizes.
        row.Quantity = copies / sizes + (i < copies % sizes ? 1 : 0);
        if (row.Quantity > 0)
            job.Rows.push_back(row);
    }
    return job;
}

} // namespace lamira
