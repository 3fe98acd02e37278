#include "cutting/deep/coverlp.h"

#include <algorithm>
#include <cmath>

namespace lamira::deep {

namespace {
constexpr double Tolerance = 1e-9;
}

CoverLp::CoverLp(std::vector<double> demand)
    : m_rows(int(demand.size())), m_demand(std::move(demand))
{
    perturb(m_demand);
    for (int i = 0; i < m_rows; ++i)
        m_columns.push_back({0, {{i, 1.0}}, true});
    for (int i = 0; i < m_rows; ++i)
        m_columns.push_back({0, {{i, -1.0}}, false});
    m_basis.resize(size_t(m_rows));
    m_inBasis.assign(m_columns.size(), false);
    for (int i = 0; i < m_rows; ++i) {
        m_basis[size_t(i)] = size_t(i);
        m_inBasis[size_t(i)] = true;
    }
    m_inverse.assign(size_t(m_rows) * size_t(m_rows), 0.0);
    for (int i = 0; i < m_rows; ++i)
        m_inverse[size_t(i) * size_t(m_rows) + size_t(i)] = 1.0;
    m_values = m_demand;
    m_duals.assign(size_t(m_rows), 0.0);
}

void CoverLp::perturb(std::vector<double> &demand) const
{
    // A tiny, fixed perturbation of the demand keeps the many degenerate
    // vertices of cutting-stock programmes from stalling the method.
    for (int i = 0; i < m_rows; ++i)
        demand[size_t(i)] += 1e-7 * double(1 + (i * 7919) % 97) / 97.0;
}

size_t CoverLp::AddColumn(double cost, const std::vector<std::pair<int, double>> &entries)
{
    Col c{cost, {}, false};
    for (const auto &[row, amount] : entries) {
        if (amount != 0)
            c.entries.push_back({row, amount});
    }
    m_columns.push_back(std::move(c));
    m_inBasis.push_back(false);
    // The artificial columns cost far more than any pattern, so that an
    // optimum never keeps one while a pattern can cover its row.
    if (cost * 1000 > m_bigM) {
        m_bigM = cost * 1000;
        for (int i = 0; i < m_rows; ++i)
            m_columns[size_t(i)].cost = m_bigM;
        reinvert();
    }
    return m_columns.size() - 1 - 2 * size_t(m_rows);
}

void CoverLp::reinvert()
{
    // Gauss-Jordan on the basis matrix with partial pivoting.
    const size_t m = size_t(m_rows);
    std::vector<double> a(m * m, 0.0);
    for (size_t j = 0; j < m; ++j) {
        for (const Entry &e : m_columns[m_basis[j]].entries)
            a[size_t(e.row) * m + j] = e.amount;
    }
    std::vector<double> &inv = m_inverse;
    inv.assign(m * m, 0.0);
    for (size_t i = 0; i < m; ++i)
        inv[i * m + i] = 1.0;
    std::vector<size_t> rowOf(m);
    for (size_t i = 0; i < m; ++i)
        rowOf[i] = i;
    for (size_t col = 0; col < m; ++col) {
        size_t p = col;
        for (size_t r = col + 1; r < m; ++r) {
            if (std::fabs(a[r * m + col]) > std::fabs(a[p * m + col]))
                p = r;
        }
        if (p != col) {
            for (size_t k = 0; k < m; ++k) {
                std::swap(a[p * m + k], a[col * m + k]);
                std::swap(inv[p * m + k], inv[col * m + k]);
            }
        }
        const double d = a[col * m + col];
        if (std::fabs(d) < 1e-12)
            continue; // singular: leave as is (cannot happen for a valid basis)
        for (size_t k = 0; k < m; ++k) {
            a[col * m + k] /= d;
            inv[col * m + k] /= d;
        }
        for (size_t r = 0; r < m; ++r) {
            const double f = a[r * m + col];
            if (r == col || f == 0)
                continue;
            for (size_t k = 0; k < m; ++k) {
                a[r * m + k] -= f * a[col * m + k];
                inv[r * m + k] -= f * inv[col * m + k];
            }
        }
    }
    // Row i of the inverse now belongs to basis position i.
    for (size_t i = 0; i < m; ++i) {
        double v = 0;
        for (size_t k = 0; k < m; ++k)
            v += inv[i * m + k] * m_demand[k];
        m_values[i] = v < 0 && v > -1e-9 ? 0 : v;
    }
    std::fill(m_duals.begin(), m_duals.end(), 0.0);
    for (size_t i = 0; i < m; ++i) {
        const double c = m_columns[m_basis[i]].cost;
        if (c == 0)
            continue;
        for (size_t k = 0; k < m; ++k)
            m_duals[k] += c * inv[i * m + k];
    }
    m_sinceInvert = 0;
    m_unspent += m * m * m / 8;
}

void CoverLp::pivot(int row, size_t entering, const std::vector<double> &d)
{
    const size_t m = size_t(m_rows);
    const size_t r = size_t(row);
    double *inv = m_inverse.data();
    const double piv = d[r];
    for (size_t k = 0; k < m; ++k)
        inv[r * m + k] /= piv;
    m_values[r] /= piv;
    for (size_t i = 0; i < m; ++i) {
        if (i == r || d[i] == 0)
            continue;
        const double f = d[i];
        double *dst = inv + i * m;
        const double *src = inv + r * m;
        for (size_t k = 0; k < m; ++k)
            dst[k] -= f * src[k];
        m_values[i] -= f * m_values[r];
        if (m_values[i] < 0 && m_values[i] > -1e-9)
            m_values[i] = 0; // round-off
    }
    // The new prices: the old ones plus the entering column's reduced cost
    // times the pivot row of the new inverse.
    double z = 0;
    for (const Entry &e : m_columns[entering].entries)
        z += m_duals[size_t(e.row)] * e.amount;
    const double rc = m_columns[entering].cost - z;
    for (size_t k = 0; k < m; ++k)
        m_duals[k] += rc * inv[r * m + k];
    m_inBasis[m_basis[r]] = false;
    m_basis[r] = entering;
    m_inBasis[entering] = true;
    // A fresh inverse now and then keeps the rounding errors of the
    // updates small.
    if (++m_sinceInvert >= 400)
        reinvert();
}

bool CoverLp::Solve(Work &work)
{
    const size_t m = size_t(m_rows);
    if (m == 0)
        return true;
    std::vector<double> d(m);
    // Cycling is prevented by the perturbation; the bound only guards.
    const size_t maxPivots = 50 * (m + m_columns.size());
    for (size_t pivots = 0; pivots < maxPivots; ++pivots) {
        if (work.Exhausted())
            return false;
        // Dantzig's rule: the most negative reduced cost enters.
        size_t entering = m_columns.size();
        double best = -Tolerance;
        for (size_t j = 0; j < m_columns.size(); ++j) {
            const Col &c = m_columns[j];
            if (m_inBasis[j] || c.artificial)
                continue;
            double rc = c.cost;
            for (const Entry &e : c.entries)
                rc -= m_duals[size_t(e.row)] * e.amount;
            if (rc < best * (1 + 1e-12)) {
                best = rc;
                entering = j;
            }
        }
        work.Spend(m_columns.size() + m * m / 8 + m_unspent);
        m_unspent = 0;
        if (entering == m_columns.size())
            return true;
        direction(entering, d);
        int leave = -1;
        double ratio = 0;
        for (size_t i = 0; i < m; ++i) {
            if (d[i] <= Tolerance)
                continue;
            const double q = m_values[i] / d[i];
            if (leave < 0 || q < ratio - 1e-12 || (q <= ratio + 1e-12 && d[i] > d[size_t(leave)])) {
                leave = int(i);
                ratio = q;
            }
        }
        if (leave < 0)
            return true; // unbounded cannot happen with positive costs; stop safely
        pivot(leave, entering, d);
    }
    return true;
}

void CoverLp::direction(size_t column, std::vector<double> &d) const
{
    // The inverse times the column.
    const size_t m = size_t(m_rows);
    std::fill(d.begin(), d.end(), 0.0);
    for (const Entry &e : m_columns[column].entries) {
        for (size_t i = 0; i < m; ++i)
            d[i] += m_inverse[i * m + size_t(e.row)] * e.amount;
    }
}

bool CoverLp::SetDemand(const std::vector<double> &demand, Work &work)
{
    const size_t m = size_t(m_rows);
    m_demand = demand;
    perturb(m_demand);
    for (size_t i = 0; i < m; ++i) {
        double v = 0;
        for (size_t k = 0; k < m; ++k)
            v += m_inverse[i * m + k] * m_demand[k];
        m_values[i] = v < 0 && v > -1e-9 ? 0 : v;
    }
    work.Spend(m * m / 4);
    std::vector<double> d(m);
    const size_t maxPivots = 50 * (m + m_columns.size());
    for (size_t pivots = 0; pivots < maxPivots; ++pivots) {
        if (work.Exhausted())
            return false;
        // The most infeasible row leaves...
        int leave = -1;
        for (size_t i = 0; i < m; ++i) {
            if (m_values[i] < -1e-9 && (leave < 0 || m_values[i] < m_values[size_t(leave)]))
                leave = int(i);
        }
        if (leave < 0)
            break;
        // ...for the column that keeps every reduced cost non-negative.
        const double *rho = m_inverse.data() + size_t(leave) * m;
        size_t entering = m_columns.size();
        double bestRatio = 0, bestAlpha = 0;
        for (size_t j = 0; j < m_columns.size(); ++j) {
            if (m_inBasis[j])
                continue;
            const Col &c = m_columns[j];
            double alpha = 0, rc = c.cost;
            for (const Entry &e : c.entries) {
                alpha += rho[e.row] * e.amount;
                rc -= m_duals[size_t(e.row)] * e.amount;
            }
            if (alpha >= -Tolerance)
                continue;
            const double ratio = std::max(0.0, rc) / -alpha;
            if (entering == m_columns.size() || ratio < bestRatio - 1e-12 ||
                (ratio <= bestRatio + 1e-12 && -alpha > bestAlpha)) {
                entering = j;
                bestRatio = ratio;
                bestAlpha = -alpha;
            }
        }
        work.Spend(m_columns.size() + m * m / 8);
        if (entering == m_columns.size())
            break; // no way to cover the row: cannot happen with the artificials
        direction(entering, d);
        pivot(leave, entering, d);
    }
    return Solve(work);
}

double CoverLp::Objective() const
{
    double v = 0;
    for (size_t i = 0; i < size_t(m_rows); ++i)
        v += m_columns[m_basis[i]].cost * m_values[i];
    return v;
}

std::vector<double> CoverLp::Solution() const
{
    std::vector<double> x(Columns(), 0.0);
    const size_t first = 2 * size_t(m_rows);
    for (size_t i = 0; i < size_t(m_rows); ++i) {
        if (m_basis[i] >= first)
            x[m_basis[i] - first] = m_values[i];
    }
    return x;
}

} // namespace lamira::deep
