#pragma once

#include "cutting/cutjob.h"

#include <string>
#include <vector>

// A materials-bank entry allowing the given sheet heights.
inline lamira::CutJob::Material bank(const std::string &name, int saw,
                                     const std::vector<int> &sizes)
{
    lamira::CutJob::Material m;
    m.Name = name;
    m.Saw = saw;
    for (int s : sizes) {
        m.Allow1000 |= s == 1000;
        m.Allow1250 |= s == 1250;
        m.Allow1500 |= s == 1500;
        m.Allow2000 |= s == 2000;
    }
    return m;
}

// A materials-bank entry cut only from standard sheets of length x width.
inline lamira::CutJob::Material sheetMaterial(const std::string &name, int saw, int length,
                                              int width, int trim = 0)
{
    lamira::CutJob::Material m = bank(name, saw, {});
    m.SheetLength = length;
    m.SheetWidth = width;
    m.Trim = trim;
    return m;
}

// A marked detail row of a job.
inline lamira::CutJob::Row row(const std::string &material, int width, int height, int quantity = 1,
                               bool texture = false, const std::string &name = "Деталь",
                               lamira::CutJob::Source source = lamira::CutJob::Source::Order,
                               int productQuantity = 1)
{
    lamira::CutJob::Row r;
    r.From = source;
    r.Name = name;
    r.Width = width;
    r.Height = height;
    r.Quantity = quantity;
    r.ProductQuantity = productQuantity;
    r.Material = material;
    r.Texture = texture;
    return r;
}

// Shelves, sides with grain and plinths on 1000 and 2000 mm sheets: a job
// the deep search cuts on markedly less sheet area than the run.
inline lamira::CutJob shelvesJob()
{
    lamira::CutJob job;
    job.Materials = {bank("ЛДСП", 4, {1000, 2000})};
    job.Rows = {row("ЛДСП", 800, 400, 30, false, "Полка"), row("ЛДСП", 1200, 560, 12, true, "Бок"),
                row("ЛДСП", 600, 300, 25, false, "Дно"),
                row("ЛДСП", 2100, 120, 6, false, "Цоколь")};
    return job;
}
