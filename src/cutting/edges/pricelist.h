#pragma once

#include "cutting/edges/band.h"

#include <string>
#include <utility>
#include <vector>

namespace lamira {

// What a cut run needs to total the bands and price an order: the band
// bank, the price of each material, the price of a metre of cut and the
// share of its area's price a stock remnant is valued at.
struct PriceList
{
    std::vector<Band> Bands;
    // Roubles per square metre of sheet, by material name.
    std::vector<std::pair<std::string, double>> MaterialPrices;
    double CutPrice = 0;      // roubles per metre of cut
    double RemnantShare = 50; // per cent of the area's price
    // The job speaks of bands or prices at all: only then do the results
    // carry band totals and costs.
    bool InUse = false;

    // The material's price per square metre; 0 for one without a price.
    double materialPrice(const std::string &material) const;
};

} // namespace lamira
