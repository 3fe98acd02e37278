#pragma once

#include "cutting/deep/work.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace lamira::deep {

// The covering linear programme of cutting stock: minimise the cost of the
// patterns used, sum of cost_j x_j, subject to sum over j of a_ij x_j >=
// demand_i and x >= 0. Solved by the revised simplex method with an explicit
// basis inverse (the rows are the kinds of a material: a few hundred at
// most). Columns may be added between solves; each solve starts from the
// last basis (column generation).
class CoverLp
{
public:
    explicit CoverLp(std::vector<double> demand);

    // A pattern: its cost and its (row, amount) entries, amounts positive.
    // Returns the column's index.
    size_t AddColumn(double cost, const std::vector<std::pair<int, double>> &entries);

    // Optimises over the columns so far. False when the work ran out first.
    bool Solve(Work &work);
    // New demands (the same rows): the last basis stays optimal for the
    // prices and is made feasible again by the dual simplex method, then
    // optimised. False when the work ran out first.
    bool SetDemand(const std::vector<double> &demand, Work &work);

    // The value of a unit of each row at the optimum (the prices that make
    // every basic column cost exactly what it covers).
    const std::vector<double> &Duals() const { return m_duals; }
    double Objective() const;
    // x_j of every added column.
    std::vector<double> Solution() const;
    size_t Columns() const { return m_columns.size() - 2 * size_t(m_rows); }

private:
    struct Entry
    {
        int row;
        double amount;
    };
    struct Col
    {
        double cost;
        std::vector<Entry> entries;
        bool artificial;
    };
    void reinvert();
    void pivot(int row, size_t entering, const std::vector<double> &direction);
    void direction(size_t column, std::vector<double> &d) const;
    void perturb(std::vector<double> &demand) const;

    int m_rows;
    std::vector<double> m_demand;
    std::vector<Col> m_columns; // artificials, surpluses, then the patterns
    std::vector<size_t> m_basis;
    std::vector<bool> m_inBasis;
    std::vector<double> m_inverse; // row-major m x m
    std::vector<double> m_values;  // x of the basic columns
    std::vector<double> m_duals;
    double m_bigM = 0;
    int m_sinceInvert = 0;
    std::size_t m_unspent = 0; // work of fresh inverses, spent at the next step
};

} // namespace lamira::deep
