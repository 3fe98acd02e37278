#pragma once

#include "cutting/edges/pricelist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lamira {

class CTree;
struct Detail;

// One line of the band totals: one side of the copies of one detail row.
struct BandLine
{
    const Detail *Sample = nullptr; // one copy of the row: name, material, row number
    int Side = 0;                   // EdgeSide
    int Length = 0;                 // mm, the side as cut
    std::int64_t Count = 0;         // copies cut, over every sheet
    double Metres = 0;              // Count x (Length + 2 x overhang)
};

// The metres of one band an order needs.
struct BandTotal
{
    std::string Name;
    double Thickness = 0;
    double Price = 0; // per metre
    double Overhang = 0;
    std::vector<BandLine> Lines; // by material as the maps come, row number, side
    double Metres = 0;
};

// Per band of `prices` that the maps use, in the order of the list: the
// metres of band over every copy placed on the maps (each map times its
// count) and every banded side, the side's length as cut plus the overhang
// at both ends.
std::vector<BandTotal> bandTotals(const std::vector<CTree *> &maps, const PriceList &prices);

// The sheets of one material the maps cut and what they cost.
struct MaterialCost
{
    std::string Material;
    std::int64_t Sheets = 0;   // new sheets, every copy of a map
    std::int64_t Remnants = 0; // remnants from stock
    double Area = 0;           // m² of sheet, trim included, remnants at full area
    double Price = 0;          // per m²
    double Cost = 0;           // roubles, remnants at the share
};

// Per material, in the order the maps come.
std::vector<MaterialCost> materialCosts(const std::vector<CTree *> &maps, const PriceList &prices);

// The price of the order the maps cut, in roubles, each part rounded to
// kopecks and the total their sum.
struct OrderCosts
{
    double Material =
        0;            // sheets: count x sheet area (trim included) x price, remnants at the share
    double Bands = 0; // metres x price
    double Cuts = 0;  // cut length of each map x its count x the cut price
    double Total = 0;
};

// Roubles to the kopeck, halves to even.
double kopecks(double roubles);

OrderCosts orderCosts(const std::vector<CTree *> &maps, const std::vector<BandTotal> &bands,
                      const PriceList &prices);

} // namespace lamira
