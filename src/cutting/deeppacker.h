#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace lamira::deep {

// One kind of interchangeable detail copies of a material: same size and the
// same freedom to turn. A turnable kind is kept long side first.
struct PieceType
{
    int w = 0; // along the sheet's length
    int h = 0; // across the sheet
    bool turnable = false;
    int count = 0;
    double area() const { return double(w) * h; }
};

// A node of a layout in the shape of the cutting-map tree: a piece at the
// corner of its region, the region right of it (full height) and the one
// under it (as wide as the piece). Links are indices into Sheet::nodes.
struct Node
{
    int type = -1;
    bool turned = false;
    int right = -1;
    int below = -1;
};

// One sheet of a layout. The pieces form columns across the sheet's whole
// height: each column is opened by a piece as wide as the column, and the
// region under it holds narrower pieces and what fills the gaps beside them.
struct Sheet
{
    int length = 0;
    int height = 0;
    int used = 0;            // length taken by the columns, kerfs between them included
    double pieceArea = 0;    // mm² of the pieces on it
    std::vector<Node> nodes; // nodes[0] opens the first column
};

// The search's allowance: work units (counted the same on every machine, so
// that the same effort gives the same result), a wall-clock deadline and a
// poll that may ask to stop (cancel). Exhausted() polls at most every 20 ms.
class Work
{
public:
    using Clock = std::chrono::steady_clock;
    Work(std::uint64_t units, Clock::time_point deadline, std::function<bool()> poll = {});

    void Spend(std::uint64_t units) { m_spent += units; }
    std::uint64_t Spent() const { return m_spent; }
    std::uint64_t Units() const { return m_units; }
    void SetUnits(std::uint64_t units) { m_units = units; }
    Clock::time_point Deadline() const { return m_deadline; }
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    // True once the units are spent, the deadline has passed or the poll
    // asked to stop; it then stays true.
    bool Exhausted();
    // True when the stop came from the poll (cancel), not from the allowance.
    bool Stopped() const { return m_stopped; }

private:
    std::uint64_t m_units;
    std::uint64_t m_spent = 0;
    Clock::time_point m_deadline;
    Clock::time_point m_lastPoll;
    std::function<bool()> m_poll;
    bool m_out = false;
    bool m_stopped = false;
};

// Settings of one construction of a layout.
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
    std::uint64_t seed = 1;
};

// Builds sheets column by column: a column is opened by the widest piece
// that still fits the sheet's remaining length; a bounded knapsack over the
// heights of the kinds closest in width fills the column's height; the gaps
// beside narrower pieces and under the column are filled by a greedy
// largest-piece-first region fill. Deterministic for given params.
class Packer
{
public:
    Packer(const std::vector<PieceType> &types, int saw, Params params, Work &work);

    // Packs `counts` copies of each kind on sheets of the height and length
    // given, sheet after sheet, until every copy is placed. False when the
    // work ran out or a copy fits no sheet of that size.
    bool Pack(std::vector<int> counts, int height, int length, std::vector<Sheet> &out);

private:
    struct Choice
    {
        int type;
        bool turned;
        int w, h;
    };
    bool buildSheet(int height, int length, Sheet &sheet);
    bool pickOpening(int height, int room, Choice &choice);
    void fillColumn(int height, const Choice &top, std::vector<Choice> &stack);
    int addColumn(Sheet &sheet, int height, const Choice &top, const std::vector<Choice> &stack);
    int fillRegion(Sheet &sheet, int width, int height);
    int addNode(Sheet &sheet, int type, bool turned);
    double nextRandom();

    const std::vector<PieceType> &m_types;
    int m_saw;
    Params m_params;
    Work &m_work;
    std::uint64_t m_rng;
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
