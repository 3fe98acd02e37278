/*
 * Builds CutJob materials and detail rows in C++ for the cutting tests, filling the fields most
 * tests leave at their defaults.
 */
#pragma once

#include "cutting/cutjob.h"

#include <string>
#include <vector>

// A materials-bank entry allowing the given sheet heights.
inline lamira::CutJob::Material bank(const std::string &name, int saw, const std::vector<int> &sizes)
{
    lamira::CutJob::Material m;
    m.Name = name;
    m.Saw = saw;
    // Only 1000, 1250, 1500 and 2000 set a flag; other values are dropped, and |= makes repeats
    // harmless, e.g. {1000, 1000} sets only Allow1000.
    for (int s : sizes) {
        m.Allow1000 |= s == 1000;
        m.Allow1250 |= s == 1250;
        m.Allow1500 |= s == 1500;
        m.Allow2000 |= s == 2000;
    }
    return m;
}

// A marked detail row of a job.
inline lamira::CutJob::Row row(const std::string &material, int width, int height,
                               int quantity = 1, bool texture = false,
                               const std::string &name = "Деталь",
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
