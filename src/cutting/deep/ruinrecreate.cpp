#include "cutting/deep/ruinrecreate.h"

#include <algorithm>
#include <map>

namespace lamira::deep {

namespace {
// Columns taken out per step at most; tries at rebuilding them.
constexpr int MaxRuined = 6;
constexpr int Tries = 3;
} // namespace

RuinRecreate::RuinRecreate(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                           std::vector<Column> columns, Work &work, std::uint64_t seed)
    : m_types(types), m_saw(saw), m_kind(kind), m_columns(std::move(columns)), m_work(work),
      m_random(seed)
{
    for (const Column &c : m_columns)
        m_length += c.width + saw;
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
    if (m_random.Uniform() < 0.5) {
        // The worst filled of a sample, and columns of about its width.
        size_t worst = size_t(m_random.Below(int(n)));
        for (int s = 0; s < 7; ++s) {
            const size_t i = size_t(m_random.Below(int(n)));
            if (fill(m_columns[i]) < fill(m_columns[worst]))
                worst = i;
        }
        chosen.push_back(worst);
        const int w = m_columns[worst].width;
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
    for (int t = 0; t < Tries; ++t) {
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
            if (!packer.Next(m_kind.height, m_kind.maxLength, c))
                return false; // the work ran out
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
    for (Column &c : best)
        m_columns.push_back(std::move(c));
    m_length += bestLength - before;
    return bestLength < before;
}

} // namespace lamira::deep
