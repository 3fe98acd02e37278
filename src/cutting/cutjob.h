#pragma once

#include "cutting/edges/band.h"
#include "cutting/edges/pricelist.h"

#include <string>
#include <vector>

namespace lamira {

// Limits that keep a job within what the cutter handles sanely: lengths in
// millimetres, saw width, and the number of Detail records a job may make.
// Job files and jobs read from the database are held to them alike.
inline constexpr int MaxJobLength = 100000;
inline constexpr int MaxJobSaw = 1000;
inline constexpr int MaxJobQuantity = 100000;
inline constexpr long long MaxJobCopies = 100000;

// What the run cuts: a material's saw width from 1 to 20 mm, a detail's
// sides from 10 mm. A material with another saw width and a smaller detail
// are named in a message and listed as uncut; thinner cuts and smaller
// pieces are no work for a panel saw, and they would fill a sheet with tens
// of thousands of pieces.
inline constexpr int MinSawWidth = 1;
inline constexpr int MaxSawWidth = 20;
inline constexpr int MinDetailSide = 10;

// Everything a cut run reads: the settings that matter to it, the materials
// bank and the marked detail rows. The GUI fills it from the database, the
// headless cutter from a job file.
struct CutJob
{
    // Every detail keeps its orientation (the texture setting).
    bool TextureAll = false;

    // Display settings passed through to the run's parameters for the viewer
    // and the reports; they do not affect cutting.
    int ListColor = 0;
    int DetailColor = 0;
    int RestColor = 0;
    int EditorColor = 0;
    int FonColor = 0;
    bool OddVisible = false;
    int OddSize = 0;

    // One entry of the materials bank.
    struct Material
    {
        std::string Name;
        int Saw = 0; // saw width, mm
        bool Allow1000 = false;
        bool Allow1250 = false;
        bool Allow1500 = false;
        bool Allow2000 = false;
        // A standard format: every map is a whole sheet of SheetLength x
        // SheetWidth (along x across). Both 0: sheets by length, in the
        // height classes allowed above.
        int SheetLength = 0;
        int SheetWidth = 0;
        // Taken off each side of every sheet before the first cut, mm.
        int Trim = 0;
        // Sheets by length: the longest sheet, mm; 0 when not set (the run's
        // own limits).
        int MaxLength = 0;
        // Board thickness, mm (3.2 for a hardboard); 0 when not set. Shown
        // in captions and reports, never cut by.
        double Thickness = 0;
        // The least size of a free area worth keeping as a remnant, mm (the
        // longer and the shorter side); 0 turns remnants off for the material.
        int RemnantMinLength = 300;
        int RemnantMinWidth = 150;

        bool Standard() const { return SheetLength > 0 && SheetWidth > 0; }
        // Whether sheets of the height class (1000, 1250, 1500, 2000) are
        // ticked; false for any other height.
        bool AllowsHeight(int height) const
        {
            switch (height) {
            case 1000:
                return Allow1000;
            case 1250:
                return Allow1250;
            case 1500:
                return Allow1500;
            case 2000:
                return Allow2000;
            }
            return false;
        }
    };
    std::vector<Material> Materials;

    // An offcut kept in stock: already trimmed, its Width along the length of
    // the sheet it came from (its grain), cut as a fixed sheet of its own.
    struct Remnant
    {
        std::string Code; // "О-17", unique in the stock
        std::string Material;
        int Width = 0;
        int Height = 0;
    };
    // The stock the run may cut from first.
    std::vector<Remnant> Stock;
    // Cut each material's stock remnants first ("Сначала остатки").
    bool UseRemnants = false;
    // The use in per cent a remnant's layout must reach to be cut.
    int RemnantLeastUse = 60;
    // The run keeps remnants: its maps tell usable remnants from waste and
    // its result names the remnants used and left (the job speaks of
    // remnants at all; UseRemnants implies it). Without it the maps, the
    // reports and the result are as they always were.
    bool ReportRemnants = false;

    // One marked detail row: from an order (table Detail) or from the
    // products bank (table DetailBank).
    enum class Source
    {
        Order,
        Bank
    };
    struct Row
    {
        Source From = Source::Order;
        std::string Name;
        int Width = 0;  // length, mm
        int Height = 0; // width across the sheet, mm
        int Quantity = 0;
        int ProductQuantity = 0; // quantity of the row's product
        std::string Material;
        bool Texture = false;
        // The order, product and row number the row belongs to (see
        // DetailOrigin); a job that names none numbers its rows in order.
        int OrderNumber = 0;
        std::string OrderName{};
        std::string Customer{};
        std::string Product{};
        int OrderRow = 0;
        // The bands on the four sides; Width and Height are then the size
        // the detail must have once banded.
        EdgeNames Edges = {};
    };
    // In job order; the run reads order rows before bank rows, as the two
    // database selects return them.
    std::vector<Row> Rows;

    // Cut banded details smaller by the bands' thickness less pre-milling
    // ("Вычитать толщину кромки").
    bool SubtractEdges = true;
    // The band bank and the prices of the order.
    PriceList Prices;
};

} // namespace lamira
