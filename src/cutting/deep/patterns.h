#pragma once

#include "cutting/deep/knapsack.h"
#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <cstdint>
#include <vector>

namespace lamira::deep {

// Column patterns for kinds with many copies, in the manner of Gilmore and
// Gomory: a linear programme chooses how often to cut each column pattern so
// that every copy is covered at the least total column length, and new
// patterns are priced by knapsacks over the programme's prices. A pattern is
// a column opened by one piece, with up to two stacks side by side under it
// (each stack widest piece first); the gaps are left to be filled later.
class PatternSearch
{
public:
    // `variant` 1 prices fewer patterns per round and rounds up more
    // readily: another way to the same programme, for a second search.
    PatternSearch(const std::vector<PieceType> &types, int saw, int height, int maxWidth,
                  Work &work, int variant = 0);

    // Plans columns for `counts` copies: the programme's solution rounded
    // down, as columns. The copies the rounding leaves are returned in
    // `rest`. `bound`, if given, gets the programme's column length (a lower
    // bound on the sum of column widths plus kerfs of these patterns). False
    // when the work ran out before a plan was made.
    bool Plan(const std::vector<int> &counts, std::vector<Column> &columns, std::vector<int> &rest,
              double *bound = nullptr);

    // Whole sheets as long as the widest column may be, for `counts`
    // copies: a linear programme over sheet patterns (columns side by side
    // filling the sheet's length, priced by a knapsack over the best column
    // of each opener) at the least number of sheets, rounded as Plan does.
    // The copies the rounding leaves are returned in `rest`.
    // The programme starts from one sheet per kind and, if given, from the
    // sheets of `start` (a layout found before) that are of this size.
    bool PlanSheets(const std::vector<int> &counts, std::vector<Sheet> &sheets,
                    std::vector<int> &rest, const std::vector<Sheet> *start = nullptr);

private:
    struct Item
    {
        int type;
        bool turned;
        int w, h;
    };
    struct Pattern
    {
        int width = 0;
        int opener = -1;                      // item
        std::vector<std::vector<int>> stacks; // items, widest first
        // Instead of the stacks: the column's whole tree, `type` holding
        // the item (nodes[0] is the opener).
        std::vector<Node> tree;
        std::vector<std::pair<int, double>> entries;
    };
    // The best column under each opener at the prices given: its value,
    // the stacks side by side under it (width indices, widest first).
    struct Candidate
    {
        double value;
        int opener;
        std::vector<int> stacks;
    };
    void knapsacks(const std::vector<double> &duals, const std::vector<int> &counts);
    void bestColumns(const std::vector<double> &duals, const std::vector<int> &counts,
                     std::vector<Candidate> &candidates);
    Pattern patternOf(const Candidate &candidate) const;
    void fillEntries(Pattern &pattern) const;
    // One kind's copies alone in a column; false when none fits.
    bool singleKind(int type, int count, Pattern &pattern) const;
    void price(const std::vector<double> &duals, const std::vector<int> &counts,
               std::vector<Pattern> &found);
    // The best sheets at the prices given: columns whose widths and kerfs
    // fit the sheet's length, each the best column of its opener. False
    // when none is worth more than a sheet.
    bool priceSheet(const std::vector<double> &duals, const std::vector<int> &counts,
                    std::vector<std::vector<Pattern>> &found);
    void stack(int widthIndex, int capacity, std::vector<int> &items) const;
    bool build(const Pattern &pattern, std::vector<int> &counts, Column &column) const;
    void buildTree(const Pattern &pattern, std::vector<int> &counts, Column &column) const;
    // Whole sheets may price their columns as whole trees (treepricing.cpp):
    // `m_tree` holds the best value of a tree for each width index and
    // capacity, `m_treeTake` the item at its corner (-1: none).
    void trees(const std::vector<double> &duals, const std::vector<int> &counts);
    double treeValue(int opener) const;
    // Work of one round of trees at most.
    std::uint64_t treeCost() const;
    void treePattern(Pattern &pattern) const;
    // The column as a pattern of items; false when a piece of it is no item
    // of this search or the opener is not as wide as the column.
    bool patternOfColumn(const Column &column, Pattern &pattern) const;
    // The plans of the start's sheets of this size, as whole trees.
    std::vector<std::vector<Pattern>> plansOf(const std::vector<Sheet> &start) const;
    int widthIndex(int width) const;

    const std::vector<PieceType> &m_types;
    int m_saw;
    int m_height;
    int m_maxWidth;
    Work &m_work;
    int m_variant;
    std::vector<Item> m_items; // every placement of every kind, narrowest first
    std::vector<int> m_widths; // distinct item widths, ascending
    std::vector<int> m_lastOf; // last knapsack piece of each width index, -1 none
    // Knapsack over the stack heights, pieces added narrowest first: the best
    // value for each width and capacity, and which piece improved it.
    struct Piece
    {
        int item;
        int copies;
    };
    std::vector<Piece> m_pieces;
    std::vector<double> m_value; // width index x capacity
    Knapsack m_knapsack{0};
    int m_cells = 0;
    bool m_trees = false;
    std::vector<int> m_gapOf; // width index x width index: the gap's width index
    std::vector<double> m_tree;
    std::vector<int> m_treeTake;
    std::vector<int> m_treeCounts; // the copies the trees were priced for
    int m_treeStep = 1;            // the capacities trees meet: offset + k step
    int m_treeOffset = 0;
};

} // namespace lamira::deep
