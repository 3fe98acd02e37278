#pragma once

#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <cstdint>
#include <vector>

namespace lamira::deep {

// Settings of one greedy construction.
struct Params
{
    // How much the width lost beside a narrower piece in a column counts
    // against the area it fills (0: only the filled area counts).
    double lambda = 0.5;
    // How many kinds, the closest in width to the column, the column's
    // knapsack chooses from.
    int window = 32;
    // Chance of opening a column with the second or third widest kind.
    double noise = 0;
    // When above 1: so many of the widest openers build their columns on
    // trial, and the one that fills its length best is taken.
    int lookahead = 0;
    std::uint64_t seed = 1;
};

// splitmix64: the same sequence on every platform and library.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull)
    {
    }
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [0, n).
    int Below(int n) { return n > 0 ? int(Uniform() * n) : 0; }

private:
    std::uint64_t m_state;
};

// Builds columns greedily: a column is opened by the widest piece that still
// fits the room given; a bounded knapsack over the heights of the kinds
// closest in width fills the column's height; the gaps beside narrower
// pieces and under the column are filled largest piece first.
// Deterministic for given params.
class ColumnPacker
{
public:
    ColumnPacker(const std::vector<PieceType> &types, int saw, Params params, Work &work);

    // The copies to pack from now on.
    void Reset(std::vector<int> counts);
    int Remaining() const { return m_remaining; }
    const std::vector<int> &Counts() const { return m_counts; }

    // Builds the next column, at most `room` long, across `height`, from the
    // copies left. False when no copy fits or the work ran out.
    bool Next(int height, int room, Column &out);

    // Packs `counts` copies on sheets of the height and length given, sheet
    // after sheet, until every copy is placed. False when the work ran out or
    // a copy fits no sheet of that size.
    bool Pack(std::vector<int> counts, int height, int length, std::vector<Sheet> &out);

    // Fills the free regions a column leaves (beside and under its pieces)
    // from the copies left, largest piece first.
    void FillGaps(Column &column);

private:
    struct Choice
    {
        int type;
        bool turned;
        int w, h;
    };
    bool pickOpenings(int height, int room, int n, std::vector<Choice> &found);
    void build(int height, const Choice &top, Column &out);
    void fillColumn(int height, const Choice &top, std::vector<Choice> &stack);
    void addColumn(Column &column, const Choice &top, const std::vector<Choice> &stack);
    int fillRegion(Column &column, int width, int height);
    int addNode(Column &column, int type, bool turned);
    void fillGaps(Column &column, int node, int width, int height);

    const std::vector<PieceType> &m_types;
    int m_saw;
    Params m_params;
    Work &m_work;
    Random m_random;
    std::vector<int> m_counts;
    std::vector<int> m_byArea; // kinds, largest area first
    int m_remaining = 0;
    // The last column's knapsack choice, repeated while its kinds last.
    Choice m_lastTop{-1, false, 0, 0};
    std::vector<Choice> m_lastStack;
    // Knapsack scratch.
    std::vector<double> m_best;
    std::vector<std::uint8_t> m_take;
};

} // namespace lamira::deep
