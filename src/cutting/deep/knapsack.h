#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lamira::deep {

// A 0-1 knapsack over the capacities 0..capacity, its pieces added one after
// another (a kind's copies split in powers of two make it a bounded one).
// The table of what each piece took lets the best within any capacity be
// taken apart, over all pieces or over the first few added.
class Knapsack
{
public:
    explicit Knapsack(int capacity) : m_cells(size_t(capacity) + 1), m_best(m_cells, 0.0) {}

    size_t Cells() const { return m_cells; }
    size_t Pieces() const { return m_weights.size(); }
    // The best value within the capacity of the pieces added so far.
    double Best(int capacity) const { return m_best[size_t(capacity)]; }
    const std::vector<double> &Values() const { return m_best; }

    // Adds a piece, taken wherever it raises the best without it.
    void Add(int weight, double value)
    {
        m_weights.push_back(weight);
        m_take.resize(m_weights.size() * m_cells, 0);
        std::uint8_t *take = m_take.data() + (m_weights.size() - 1) * m_cells;
        for (int c = int(m_cells) - 1; c >= weight; --c) {
            const double v = m_best[size_t(c - weight)] + value;
            if (v > m_best[size_t(c)] + 1e-12) {
                m_best[size_t(c)] = v;
                take[c] = 1;
            }
        }
    }
    // Adds a bounded item's copies as 0-1 pieces of 1, 2, 4, ... copies
    // (the last one the rest), calling piece(copies) after each.
    template <class Piece> void AddCopies(int copies, int weight, double value, Piece &&piece)
    {
        for (int k = 1; copies > 0; k *= 2) {
            const int n = std::min(k, copies);
            Add(n * weight, n * value);
            piece(n);
            copies -= n;
        }
    }
    // Calls taken(piece) for each piece of the best within the capacity
    // among the first `pieces` added, the last added first.
    template <class Taken> void Take(size_t pieces, int capacity, Taken &&taken) const
    {
        int c = capacity;
        for (size_t i = pieces; i-- > 0 && c > 0;) {
            if (!m_take[i * m_cells + size_t(c)])
                continue;
            taken(i);
            c -= m_weights[i];
        }
    }

private:
    size_t m_cells;
    std::vector<double> m_best;
    std::vector<int> m_weights;
    std::vector<std::uint8_t> m_take; // piece x capacity
};

} // namespace lamira::deep
