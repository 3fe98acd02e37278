#include "cutting/deep/ruinrecreate.h"

#include "cutting/deep/stackexchange.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace lamira::deep {

namespace {
// Columns taken out per step at most; tries at rebuilding them.
constexpr int MaxRuined = 6;
constexpr int Tries = 3;
// Copies of fewer than so many per kind on average count as distinct sizes.
constexpr int DistinctCopiesPerKind = 3;
// How often a step of distinct sizes takes out the columns holding a piece
// of about the width of one piece, rather than those of about one
// column's width.
constexpr double ByPieceShare = 0.7;
} // namespace

RuinRecreate::RuinRecreate(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                           std::vector<Column> columns, Work &work, std::uint64_t seed)
    : m_types(types), m_saw(saw), m_kind(kind), m_columns(std::move(columns)), m_work(work),
      m_random(seed)
{
    std::set<int> kinds;
    size_t copies = 0;
    for (const Column &c : m_columns) {
        m_length += c.width + saw;
        for (const Node &node : c.nodes)
            kinds.insert(node.type);
        copies += c.nodes.size();
    }
    m_distinct = copies < size_t(DistinctCopiesPerKind) * kinds.size();
    m_touched.assign(m_columns.size(), true);
}

double RuinRecreate::fill(const Column &c) const
{
    return c.pieceArea / (double(c.width + m_saw) * c.height);
}

void RuinRecreate::ruin(std::vector<size_t> &chosen)
{
    const size_t n = m_columns.size();
    const size_t k = std::min(n, size_t(2 + m_random.Below(MaxRuined - 1)));
    chosen.clear();
    auto taken = [&chosen](size_t i) {
        return std::find(chosen.begin(), chosen.end(), i) != chosen.end();
    };
    if (m_distinct || m_random.Uniform() < 0.5) {
        // The worst filled of a sample (distinct sizes: or any column), and
        // columns of about its width.
        size_t worst = size_t(m_random.Below(int(n)));
        const int samples = m_distinct && m_random.Uniform() < 0.5 ? 0 : 7;
        for (int s = 0; s < samples; ++s) {
            const size_t i = size_t(m_random.Below(int(n)));
            if (fill(m_columns[i]) < fill(m_columns[worst]))
                worst = i;
        }
        chosen.push_back(worst);
        const int w = m_columns[worst].width;
        if (m_distinct) {
            const bool byPiece = m_random.Uniform() < ByPieceShare;
            int width = w;
            if (byPiece) {
                const Column &c = m_columns[worst];
                const Node &node = c.nodes[size_t(m_random.Below(int(c.nodes.size())))];
                const PieceType &p = m_types[size_t(node.type)];
                width = node.turned ? p.h : p.w;
            }
            nearest(chosen, worst, k, byPiece, width);
        }
        for (int tries = 0; chosen.size() < k && tries < 40; ++tries) {
            const size_t i = size_t(m_random.Below(int(n)));
            const int other = m_columns[i].width;
            if (!taken(i) && other * 4 >= w * 3 && other * 3 <= w * 4)
                chosen.push_back(i);
        }
    }
    while (chosen.size() < k) {
        const size_t i = size_t(m_random.Below(int(n)));
        if (!taken(i))
            chosen.push_back(i);
    }
    m_work.Spend(k * 8);
}

void RuinRecreate::nearest(std::vector<size_t> &chosen, size_t first, size_t k, bool byPiece,
                           int width)
{
    std::vector<std::pair<int, size_t>> near;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i == first)
            continue;
        int distance = std::abs(m_columns[i].width - width);
        if (byPiece) {
            for (const Node &node : m_columns[i].nodes) {
                const PieceType &p = m_types[size_t(node.type)];
                distance = std::min(distance, std::abs((node.turned ? p.h : p.w) - width));
            }
        }
        near.push_back({distance, i});
    }
    const size_t want = std::min(near.size(), k - 1);
    std::partial_sort(near.begin(), near.begin() + std::ptrdiff_t(want), near.end());
    for (size_t j = 0; j < want; ++j)
        chosen.push_back(near[j].second);
    m_work.Spend(m_columns.size() * (byPiece ? 5 : 1));
}

bool RuinRecreate::Step()
{
    if (m_columns.size() < 2)
        return false;
    std::vector<size_t> chosen;
    ruin(chosen);
    // The copies of the chosen columns, as kinds of their own.
    std::map<int, int> pool;
    long long before = 0;
    for (size_t i : chosen) {
        before += m_columns[i].width + m_saw;
        for (const Node &node : m_columns[i].nodes)
            ++pool[node.type];
    }
    std::vector<PieceType> local;
    std::vector<int> global;
    std::vector<int> counts;
    for (const auto &[type, count] : pool) {
        local.push_back(m_types[size_t(type)]);
        global.push_back(type);
        counts.push_back(count);
    }
    // Between equal lengths, the columns whose waste is gathered in fewer of
    // them win: a column left nearly empty is dissolved by a later step.
    auto concentration = [this](const Column &c) {
        const double f = fill(c);
        return f * f * double(c.width + m_saw);
    };
    double beforeShape = 0;
    for (size_t i : chosen)
        beforeShape += concentration(m_columns[i]);
    std::vector<Column> best;
    long long bestLength = before + 1;
    double bestShape = 0;
    int widest = 0;
    for (size_t i : chosen)
        widest = std::max(widest, m_columns[i].width);
    for (int t = 0; t < Tries; ++t) {
        // Distinct sizes: every other rebuild within the widest column taken
        // out, so that narrow columns of pieces turned across can come back.
        const int room = m_distinct && t % 2 == 1 ? widest : m_kind.maxLength;
        Params params;
        params.lambda = m_random.Uniform() * 1.5;
        params.window = 4 + m_random.Below(28);
        params.noise = m_random.Uniform() < 0.5 ? 0 : m_random.Uniform() * 0.3;
        params.seed = m_random.Next();
        ColumnPacker packer(local, m_saw, params, m_work);
        packer.Reset(counts);
        std::vector<Column> built;
        long long length = 0;
        while (packer.Remaining() > 0 && length <= bestLength) {
            Column c;
            if (!packer.Next(m_kind.height, room, c)) {
                if (m_work.Exhausted())
                    return false;
                break; // a copy wider than the room
            }
            length += c.width + m_saw;
            built.push_back(std::move(c));
        }
        if (packer.Remaining() != 0)
            continue;
        double shape = 0;
        for (const Column &c : built)
            shape += concentration(c);
        if (length < bestLength || (length == bestLength && shape > bestShape)) {
            best = std::move(built);
            bestLength = length;
            bestShape = shape;
        }
    }
    if (best.empty() || bestLength > before || (bestLength == before && bestShape <= beforeShape))
        return false;
    for (Column &c : best) {
        for (Node &node : c.nodes)
            node.type = global[size_t(node.type)];
    }
    // Out with the chosen columns (the highest index first), in with the new.
    std::sort(chosen.begin(), chosen.end());
    for (size_t j = chosen.size(); j-- > 0;) {
        if (chosen[j] + 1 < m_columns.size())
            m_columns[chosen[j]] = std::move(m_columns.back());
        m_columns.pop_back();
    }
    // The new columns, and those moved into the places of the old, are
    // touched.
    m_touched.resize(m_columns.size());
    for (size_t i : chosen) {
        if (i < m_touched.size())
            m_touched[i] = true;
    }
    for (Column &c : best) {
        m_columns.push_back(std::move(c));
        m_touched.push_back(true);
    }
    m_length += bestLength - before;
    return bestLength < before;
}

bool RuinRecreate::Exchange()
{
    m_touched.resize(m_columns.size(), true);
    const long long saved = ExchangeStackPieces(m_types, m_saw, m_columns, m_work, &m_touched);
    m_touched.assign(m_columns.size(), false);
    m_length -= saved;
    return saved > 0;
}

} // namespace lamira::deep
