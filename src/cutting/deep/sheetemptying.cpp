#include "cutting/deep/sheetemptying.h"

#include <algorithm>
#include <numeric>

namespace lamira::deep {

namespace {
// Columns of the other sheets taken out with the emptied one, at most.
constexpr int MaxRuinedColumns = 4;
// The emptied sheet is one of this many least filled.
constexpr int Candidates = 4;
// Sheets that take the emptied sheet's copies, at most.
constexpr int MaxTargets = 60;
} // namespace

SheetEmptying::SheetEmptying(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                             std::vector<Sheet> sheets, Work &work, std::uint64_t seed)
    : m_types(types), m_saw(saw), m_kind(kind), m_sheets(std::move(sheets)), m_work(work),
      m_random(seed)
{
}

double SheetEmptying::pieceArea(const Sheet &sheet) const
{
    double area = 0;
    for (const Column &c : sheet.columns)
        area += c.pieceArea;
    return area;
}

int SheetEmptying::room(const Sheet &sheet) const
{
    if (sheet.columns.empty())
        return sheet.length;
    return sheet.length - usedLength(sheet.columns, m_saw) - m_saw;
}

void SheetEmptying::countPieces(const Column &column, std::vector<int> &counts) const
{
    for (const Node &n : column.nodes)
        ++counts[size_t(n.type)];
}

size_t SheetEmptying::victim()
{
    // One of the least filled, the least most often.
    const size_t n = m_sheets.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    const size_t candidates = std::min(n, size_t(Candidates));
    std::partial_sort(
        order.begin(), order.begin() + std::ptrdiff_t(candidates), order.end(),
        [this](size_t a, size_t b) { return pieceArea(m_sheets[a]) < pieceArea(m_sheets[b]); });
    m_work.Spend(n);
    const size_t pick = m_random.Uniform() < 0.5 ? 0 : size_t(m_random.Below(int(candidates)));
    return order[pick];
}

Params SheetEmptying::randomParams()
{
    Params params;
    static constexpr double Lambdas[] = {0.0, 0.25, 0.5, 1.0, 2.0};
    params.lambda = Lambdas[m_random.Below(5)];
    params.noise = m_random.Uniform() * 0.3;
    params.lookahead = m_random.Uniform() < 0.3 ? 4 : 0;
    params.seed = m_random.Next();
    return params;
}

bool SheetEmptying::Step()
{
    if (m_sheets.size() < 2 || m_work.Exhausted())
        return false;
    return m_random.Uniform() < 0.25 ? emptyInto() : repack();
}

bool SheetEmptying::repack()
{
    // A few sheets, the least filled among them, cut again from their
    // copies, sheet after sheet: kept when they need fewer sheets, or as
    // many with the pieces gathered on fewer of them (a larger sum of the
    // squared fills), so that the emptiest sheet keeps emptying.
    const size_t n = m_sheets.size();
    const size_t k = std::min(n, size_t(2 + m_random.Below(4)));
    std::vector<size_t> chosen{victim()};
    while (chosen.size() < k) {
        const size_t i = size_t(m_random.Below(int(n)));
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            chosen.push_back(i);
    }
    std::vector<int> counts(m_types.size(), 0);
    const double sheetArea = double(m_kind.maxLength) * m_kind.height;
    double before = 0;
    for (size_t i : chosen) {
        for (const Column &c : m_sheets[i].columns)
            countPieces(c, counts);
        const double f = pieceArea(m_sheets[i]) / sheetArea;
        before += f * f;
    }
    std::vector<Sheet> packed;
    ColumnPacker packer(m_types, m_saw, randomParams(), m_work);
    if (!packer.Pack(counts, m_kind.height, m_kind.maxLength, packed) || packed.size() > k)
        return false;
    double after = 0;
    for (const Sheet &s : packed) {
        const double f = pieceArea(s) / sheetArea;
        after += f * f;
    }
    if (packed.size() == k && after <= before + 1e-9)
        return false;
    std::sort(chosen.begin(), chosen.end());
    for (size_t c = chosen.size(); c-- > 0;)
        m_sheets.erase(m_sheets.begin() + std::ptrdiff_t(chosen[c]));
    const bool fewer = packed.size() < k;
    for (Sheet &s : packed)
        m_sheets.push_back(std::move(s));
    return fewer;
}

bool SheetEmptying::emptyInto()
{
    const size_t n = m_sheets.size();
    const size_t victim = this->victim();

    std::vector<int> counts(m_types.size(), 0);
    for (const Column &c : m_sheets[victim].columns)
        countPieces(c, counts);
    // The copies go to a sample of the others (all of them on a small
    // job), so that a step costs the same on a job of a thousand sheets.
    std::vector<size_t> targets;
    if (n - 1 <= size_t(MaxTargets)) {
        for (size_t i = 0; i < n; ++i) {
            if (i != victim)
                targets.push_back(i);
        }
    } else {
        while (targets.size() < size_t(MaxTargets)) {
            const size_t i = size_t(m_random.Below(int(n)));
            if (i != victim && std::find(targets.begin(), targets.end(), i) == targets.end())
                targets.push_back(i);
        }
    }
    std::vector<Sheet> trial;
    trial.reserve(targets.size());
    size_t nodes = 0;
    for (size_t i : targets) {
        trial.push_back(m_sheets[i]);
        for (const Column &c : m_sheets[i].columns)
            nodes += c.nodes.size();
    }
    m_work.Spend(nodes / 4 + targets.size());

    // A few poorly filled columns of the others make room to rearrange.
    const int ruined = m_random.Below(MaxRuinedColumns + 1);
    for (int r = 0; r < ruined; ++r) {
        size_t worstSheet = trial.size(), worstColumn = 0;
        double worstFill = 2;
        for (int s = 0; s < 8; ++s) {
            const size_t i = size_t(m_random.Below(int(trial.size())));
            if (trial[i].columns.empty())
                continue;
            const size_t j = size_t(m_random.Below(int(trial[i].columns.size())));
            const Column &c = trial[i].columns[j];
            const double fill = c.pieceArea / (double(c.width + m_saw) * c.height);
            if (fill < worstFill) {
                worstFill = fill;
                worstSheet = i;
                worstColumn = j;
            }
        }
        if (worstSheet == trial.size())
            continue;
        auto &columns = trial[worstSheet].columns;
        countPieces(columns[worstColumn], counts);
        columns.erase(columns.begin() + std::ptrdiff_t(worstColumn));
    }

    ColumnPacker packer(m_types, m_saw, randomParams(), m_work);
    packer.Reset(counts);

    auto fillGaps = [&] {
        for (Sheet &s : trial) {
            for (Column &c : s.columns) {
                if (packer.Remaining() == 0)
                    return;
                packer.FillGaps(c);
            }
        }
    };
    auto newColumns = [&] {
        // The sheets with the most room first.
        std::vector<size_t> byRoom(trial.size());
        std::iota(byRoom.begin(), byRoom.end(), size_t(0));
        std::stable_sort(byRoom.begin(), byRoom.end(),
                         [&](size_t a, size_t b) { return room(trial[a]) > room(trial[b]); });
        for (size_t i : byRoom) {
            Sheet &s = trial[i];
            while (packer.Remaining() > 0) {
                const int left = room(s);
                if (left <= 0)
                    break;
                Column c;
                if (!packer.Next(s.height, left, c))
                    break;
                s.columns.push_back(std::move(c));
            }
            if (packer.Remaining() == 0 || m_work.Exhausted())
                return;
        }
    };
    // Gaps first keeps the columns, new columns first the large pieces
    // together: either may be the one that places everything.
    if (m_random.Uniform() < 0.5) {
        fillGaps();
        newColumns();
    } else {
        newColumns();
        fillGaps();
    }
    if (packer.Remaining() > 0 || m_work.Exhausted())
        return false;
    for (size_t t = 0; t < targets.size(); ++t)
        m_sheets[targets[t]] = std::move(trial[t]);
    m_sheets.erase(m_sheets.begin() + std::ptrdiff_t(victim));
    return true;
}

} // namespace lamira::deep
