#include "cutting/deep/materialsearch.h"

#include "cutting/deep/lanes.h"
#include "cutting/deep/longfirst.h"
#include "cutting/deep/patterns.h"
#include "cutting/deep/ruinrecreate.h"
#include "cutting/deep/sheetemptying.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace lamira::deep {

namespace {

// Column patterns are planned for at most this many kinds of a sheet kind,
// when they have at least this many copies each on average.
constexpr int MaxPatternKinds = 400;
constexpr int MinCopiesPerKind = 3;

Assembly assemblyOf(std::vector<Sheet> sheets)
{
    Assembly a;
    std::set<int> lengths;
    for (const Sheet &s : sheets)
        lengths.insert(s.length);
    a.area = areaOf(sheets);
    a.sizes = int(lengths.size());
    a.sheets = std::move(sheets);
    return a;
}

// The shortest length a kind needs on a sheet of the height given, 0 when it
// does not fit across.
int neededLength(const PieceType &p, int height)
{
    int best = 0;
    if (p.h <= height)
        best = p.w;
    if (p.turnable && p.w <= height && (best == 0 || p.h < best))
        best = p.h;
    return best;
}

} // namespace

MaterialSearch::MaterialSearch(const MaterialModel &model, Work &work, std::uint64_t seed)
    : m_m(model), m_work(work), m_seed(seed)
{
    // No layout needs less sheet than its pieces, nor less than one sheet of
    // the smallest size they fit on. With the saw: every piece takes its
    // size plus a saw width along and across, but for the cuts along the
    // edges of the sheets, s (L + H + s) at most per sheet; and there are
    // at most A / (Lmin Hmin) sheets in an area A.
    if (model.kinds.empty())
        return;
    double pieces = 0, widened = 0;
    int tallest = 0; // the least height each piece needs, the largest of those
    for (const PieceType &p : model.types) {
        pieces += p.area() * p.count;
        widened += double(p.w + model.saw) * (p.h + model.saw) * p.count;
        tallest = std::max(tallest, p.turnable ? std::min(p.w, p.h) : p.h);
    }
    int lMin = model.kinds.front().minLength, lMax = 0, hMax = 0;
    double oneSheet = 0;
    for (const SheetKind &k : model.kinds) {
        lMin = std::min(lMin, k.minLength);
        lMax = std::max(lMax, k.maxLength);
        hMax = std::max(hMax, k.height);
        if (k.height >= tallest && (oneSheet == 0 || double(k.minLength) * k.height < oneSheet))
            oneSheet = double(k.minLength) * k.height;
    }
    const double edges = double(model.saw) * (lMax + hMax + model.saw);
    const double smallest = double(lMin) * model.kinds.front().height;
    m_bound = std::max({pieces, oneSheet, widened / (1 + edges / smallest)});
    // Sheets of one fixed size count whole: the widened pieces need at
    // least so many sheets widened by a saw width.
    if (model.kinds.size() == 1 && model.kinds.front().fixedLength()) {
        const SheetKind &k = model.kinds.front();
        const double sheet = double(k.maxLength + model.saw) * (k.height + model.saw);
        m_bound = std::max(m_bound, std::ceil(widened / sheet) * k.maxLength * k.height);
        // Details too long to lie side by side along the sheet share its
        // height: so many sheets at the least.
        std::vector<int> counts;
        for (const PieceType &p : model.types)
            counts.push_back(p.count);
        const int needed = LongFirst(model.types, model.saw, k).SheetsNeeded(counts);
        m_bound = std::max(m_bound, double(needed) * k.maxLength * k.height);
    }
}

std::vector<std::vector<int>> MaterialSearch::classesFor(int mainKind) const
{
    std::vector<std::vector<int>> classes(m_m.kinds.size());
    const int mainHeight = m_m.kinds[size_t(mainKind)].height;
    for (size_t t = 0; t < m_m.types.size(); ++t) {
        const PieceType &p = m_m.types[t];
        size_t kind = m_m.kinds.size();
        for (size_t k = 0; k < m_m.kinds.size(); ++k) {
            const SheetKind &s = m_m.kinds[k];
            if (s.height >= mainHeight && fits(p, s.height, s.maxLength)) {
                kind = k;
                break;
            }
        }
        if (kind == m_m.kinds.size())
            return {};
        auto &counts = classes[kind];
        counts.resize(m_m.types.size(), 0);
        counts[t] = p.count;
    }
    return classes;
}

bool MaterialSearch::packKind(const std::vector<int> &counts, int kind, const Params &params,
                              std::vector<Assembly> &options)
{
    const SheetKind &k = m_m.kinds[size_t(kind)];
    std::vector<Sheet> sheets;
    {
        ColumnPacker packer(m_m.types, m_m.saw, params, m_work);
        if (!packer.Pack(counts, k.height, k.maxLength, sheets))
            return false;
    }
    // Every sheet at the full length: one size.
    options.push_back(assemblyOf(sheets));
    std::vector<Column> columns;
    for (const Sheet &s : sheets)
        columns.insert(columns.end(), s.columns.begin(), s.columns.end());
    for (Assembly &a : Assemble(columns, k, m_m.saw, m_m.maxSizes, m_work))
        options.push_back(std::move(a));
    if (k.fixedLength())
        return true;
    // The last sheet only as long as its columns: maybe one size more.
    sheets.back().length = std::max(k.minLength, usedLength(sheets.back().columns, m_m.saw));
    options.push_back(assemblyOf(sheets));

    // Few sheets: every sheet length from the shortest possible up, in
    // 50 mm steps, each sheet then cut to the longest used length (one
    // size), or the last one to its own (two sizes).
    if (sheets.size() > 8)
        return true;
    int longest = 0;
    for (size_t t = 0; t < m_m.types.size(); ++t) {
        if (counts[t] > 0)
            longest = std::max(longest, neededLength(m_m.types[t], k.height));
    }
    Assembly oneSize, twoSizes;
    auto keep = [](Assembly &best, std::vector<Sheet> candidate) {
        Assembly a = assemblyOf(std::move(candidate));
        if (best.sheets.empty() || better(a, best))
            best = std::move(a);
    };
    for (int length = std::max(k.minLength, longest); length < k.maxLength; length += 50) {
        std::vector<Sheet> trial;
        ColumnPacker packer(m_m.types, m_m.saw, params, m_work);
        if (!packer.Pack(counts, k.height, length, trial)) {
            if (m_work.Exhausted())
                return false;
            continue;
        }
        int common = k.minLength;
        for (size_t i = 0; i + 1 < trial.size(); ++i)
            common = std::max(common, usedLength(trial[i].columns, m_m.saw));
        if (trial.size() > 1) {
            std::vector<Sheet> two = trial;
            for (Sheet &s : two)
                s.length = common;
            two.back().length = std::max(k.minLength, usedLength(two.back().columns, m_m.saw));
            keep(twoSizes, std::move(two));
        }
        common = std::max(common, usedLength(trial.back().columns, m_m.saw));
        for (Sheet &s : trial)
            s.length = common;
        keep(oneSize, std::move(trial));
    }
    for (Assembly *a : {&oneSize, &twoSizes}) {
        if (!a->sheets.empty())
            options.push_back(std::move(*a));
    }
    return true;
}

void MaterialSearch::consider(std::vector<std::vector<Assembly>> &options)
{
    std::vector<size_t> choice;
    if (!ChooseAssemblies(options, m_m.maxSizes, choice))
        return;
    double area = 0;
    int count = 0;
    for (size_t c = 0; c < options.size(); ++c) {
        area += options[c][choice[c]].area;
        count += int(options[c][choice[c]].sheets.size());
    }
    if (m_hasBest && !better(area, count, m_best.area, m_best.count))
        return;
    m_best.sheets.clear();
    for (size_t c = 0; c < options.size(); ++c) {
        for (Sheet &s : options[c][choice[c]].sheets)
            m_best.sheets.push_back(std::move(s));
    }
    m_best.area = area;
    m_best.count = count;
    m_hasBest = true;
    if (m_onBetter)
        m_onBetter(area);
}

void MaterialSearch::perKind(int mainKind, const KindCut &cut)
{
    const auto classes = classesFor(mainKind);
    if (classes.empty())
        return;
    std::vector<std::vector<Assembly>> options;
    for (size_t k = 0; k < classes.size(); ++k) {
        if (classes[k].empty())
            continue;
        options.emplace_back();
        if (!cut(int(k), classes[k], options.back()))
            return;
    }
    consider(options);
}

void MaterialSearch::evaluate(int mainKind, const Params &params)
{
    perKind(mainKind,
            [&](int kind, const std::vector<int> &counts, std::vector<Assembly> &options) {
                return packKind(counts, kind, params, options);
            });
}

void MaterialSearch::patterns(int mainKind)
{
    perKind(mainKind, [&](int k, const std::vector<int> &counts, std::vector<Assembly> &options) {
        const SheetKind &kind = m_m.kinds[size_t(k)];
        std::vector<Column> columns;
        std::vector<int> rest = counts;
        // Patterns pay where kinds repeat: a few hundred kinds at most, with
        // some copies each on average; the rest is left to the greedy fill.
        int kinds = 0, copies = 0;
        for (int c : counts) {
            kinds += c > 0;
            copies += c;
        }
        const bool repeated = kinds <= MaxPatternKinds && copies >= MinCopiesPerKind * kinds;
        // Sheets of a fixed length are planned whole: columns planned alone
        // do not add up to the sheet's length.
        if (kind.fixedLength() && !longFirst(counts, kind, options))
            return false;
        if (repeated && kind.fixedLength())
            return sheetPatterns(counts, kind, options);
        if (repeated) {
            PatternSearch search(m_m.types, m_m.saw, kind.height, kind.maxLength, m_work,
                                 int(1 - m_seed % 2));
            if (!search.Plan(counts, columns, rest))
                return false;
        }
        ColumnPacker packer(m_m.types, m_m.saw, Params{}, m_work);
        packer.Reset(rest);
        for (Column &c : columns)
            packer.FillGaps(c);
        while (packer.Remaining() > 0) {
            Column c;
            if (!packer.Next(kind.height, kind.maxLength, c))
                return false;
            columns.push_back(std::move(c));
        }
        for (Assembly &a : Assemble(columns, kind, m_m.saw, m_m.maxSizes, m_work))
            options.push_back(std::move(a));
        return true;
    });
}

bool MaterialSearch::sheetPatterns(const std::vector<int> &counts, const SheetKind &kind,
                                   std::vector<Assembly> &options)
{
    // Whole sheets planned by patterns; the copies the rounding leaves go
    // into the gaps of their columns, then into new columns at the ends of
    // the sheets, then on new sheets.
    std::vector<Sheet> sheets;
    std::vector<int> rest;
    PatternSearch search(m_m.types, m_m.saw, kind.height, kind.maxLength, m_work);
    if (!search.PlanSheets(counts, sheets, rest, m_hasBest ? &m_best.sheets : nullptr))
        return false;
    return completeSheets(std::move(sheets), rest, kind, options);
}

bool MaterialSearch::longFirst(const std::vector<int> &counts, const SheetKind &kind,
                               std::vector<Assembly> &options)
{
    // Planned whole by lanes when details too long to share the sheet's
    // length need at least half the sheets the area of all copies needs:
    // every way of stopping the rounding completed by the greedy fill, the
    // best kept.
    const int needed = LongFirst(m_m.types, m_m.saw, kind).SheetsNeeded(counts);
    double widened = 0;
    for (size_t t = 0; t < counts.size(); ++t) {
        const PieceType &p = m_m.types[t];
        widened += double(p.w + m_m.saw) * (p.h + m_m.saw) * counts[t];
    }
    const double sheet = double(kind.maxLength + m_m.saw) * (kind.height + m_m.saw);
    if (needed == 0 || 2.0 * needed < std::ceil(widened / sheet))
        return true;
    std::vector<LanePlan> plans;
    if (!PlanLanes(m_m.types, m_m.saw, kind, counts, m_work, plans))
        return false;
    Assembly best;
    for (LanePlan &plan : plans) {
        std::vector<Assembly> one;
        if (!completeSheets(std::move(plan.sheets), plan.rest, kind, one))
            return false;
        if (best.sheets.empty() || better(one.back(), best))
            best = std::move(one.back());
    }
    if (!best.sheets.empty())
        options.push_back(std::move(best));
    return true;
}

bool MaterialSearch::completeSheets(std::vector<Sheet> sheets, const std::vector<int> &rest,
                                    const SheetKind &kind, std::vector<Assembly> &options)
{
    ColumnPacker packer(m_m.types, m_m.saw, Params{}, m_work);
    packer.Reset(rest);
    for (Sheet &s : sheets) {
        for (Column &c : s.columns)
            packer.FillGaps(c);
    }
    for (Sheet &s : sheets) {
        for (;;) {
            const int room = s.length - usedLength(s.columns, m_m.saw) - m_m.saw;
            Column c;
            if (packer.Remaining() == 0 || room <= 0 || !packer.Next(s.height, room, c))
                break;
            s.columns.push_back(std::move(c));
        }
    }
    if (packer.Remaining() > 0) {
        std::vector<Sheet> more;
        if (!packer.Pack(packer.Counts(), kind.height, kind.maxLength, more))
            return false;
        sheets.insert(sheets.end(), more.begin(), more.end());
    }
    std::erase_if(sheets, [](const Sheet &s) { return s.columns.empty(); });
    options.push_back(assemblyOf(std::move(sheets)));
    return true;
}

void MaterialSearch::emptySheets()
{
    const SheetKind &kind = m_m.kinds.front();
    SheetEmptying search(m_m.types, m_m.saw, kind, m_best.sheets, m_work, m_seed);
    while (!m_work.Exhausted() && !proven() && search.Sheets().size() >= 2) {
        if (!search.Step())
            continue;
        m_best.sheets = search.Sheets();
        m_best.count = int(m_best.sheets.size());
        m_best.area = double(m_best.count) * kind.maxLength * kind.height;
        if (m_onBetter)
            m_onBetter(m_best.area);
    }
}

void MaterialSearch::improve()
{
    if (!m_hasBest)
        return;
    // Sheets of one fixed size: only fewer of them is better.
    if (m_m.kinds.size() == 1 && m_m.kinds.front().fixedLength()) {
        emptySheets();
        return;
    }
    std::vector<std::vector<Column>> columns(m_m.kinds.size());
    for (const Sheet &sheet : m_best.sheets) {
        for (size_t k = 0; k < m_m.kinds.size(); ++k) {
            if (m_m.kinds[k].height == sheet.height)
                columns[k].insert(columns[k].end(), sheet.columns.begin(), sheet.columns.end());
        }
    }
    std::vector<std::unique_ptr<RuinRecreate>> searches;
    for (size_t k = 0; k < columns.size(); ++k) {
        searches.push_back(columns[k].empty() ? nullptr
                                              : std::make_unique<RuinRecreate>(
                                                    m_m.types, m_m.saw, m_m.kinds[k],
                                                    std::move(columns[k]), m_work, m_seed + k));
    }
    // The columns of a kind, when it has two or more to exchange between.
    auto inPlay = [&searches](size_t k) {
        const size_t n = searches[k] ? searches[k]->Columns().size() : 0;
        return n >= 2 ? n : 0;
    };
    auto columnsInPlay = [&] {
        size_t n = 0;
        for (size_t k = 0; k < searches.size(); ++k)
            n += inPlay(k);
        return n;
    };
    if (columnsInPlay() == 0)
        return; // nothing to exchange between columns
    // Distinct sizes: the pieces of plain stacks are exchanged at once and
    // after every step that shortens the columns.
    bool changed = false;
    for (size_t k = 0; k < searches.size(); ++k) {
        if (inPlay(k) > 0 && searches[k]->Distinct())
            changed = searches[k]->Exchange() || changed;
    }
    size_t total = columnsInPlay(); // kept with the columns
    auto assemble = [&] {
        std::vector<std::vector<Assembly>> options;
        for (size_t k = 0; k < searches.size(); ++k) {
            if (searches[k])
                options.push_back(
                    Assemble(searches[k]->Columns(), m_m.kinds[k], m_m.saw, m_m.maxSizes, m_work));
        }
        consider(options);
    };
    Random random(m_seed * 7919 + 17);
    std::uint64_t lastAssembly = m_work.Spent();
    std::uint64_t assemblyCost = 0;
    while (!m_work.Exhausted() && !proven()) {
        // A kind of sheet by its share of the columns.
        size_t pick = size_t(random.Below(int(total)));
        size_t k = 0;
        for (; k < searches.size(); ++k) {
            if (pick < inPlay(k))
                break;
            pick -= inPlay(k);
        }
        if (k == searches.size())
            break; // cannot happen: the count is kept with the columns
        total -= inPlay(k);
        if (searches[k]->Step()) {
            changed = true;
            if (searches[k]->Distinct())
                searches[k]->Exchange();
        }
        total += inPlay(k);
        if (total == 0)
            break;
        // Assembling the sheets takes no more than a third of the work.
        if (changed && m_work.Spent() - lastAssembly >= 2 * assemblyCost) {
            const std::uint64_t before = m_work.Spent();
            assemble();
            assemblyCost = m_work.Spent() - before;
            lastAssembly = m_work.Spent();
            changed = false;
        }
    }
    if (changed)
        assemble();
}

void MaterialSearch::Run(const std::function<void(double)> &onBetter)
{
    m_onBetter = onBetter;
    const int kinds = int(m_m.kinds.size());
    if (kinds == 0)
        return;
    // Every class as the main one, the largest first.
    int bestKind = kinds - 1;
    for (int k = kinds - 1; k >= 0; --k) {
        const double before = m_hasBest ? m_best.area : 0;
        evaluate(k, Params{});
        if (m_work.Exhausted() || proven())
            return;
        if (m_hasBest && (before == 0 || m_best.area < before))
            bestKind = k;
    }
    auto variants = [&](std::initializer_list<double> lambdas, std::initializer_list<int> looks) {
        for (int look : looks) {
            for (double lambda : lambdas) {
                Params p;
                p.lambda = lambda;
                p.lookahead = look;
                evaluate(bestKind, p);
                if (m_work.Exhausted() || proven())
                    return false;
            }
        }
        return true;
    };
    // Sheets of one fixed size: the sheets are emptied into each other as
    // soon as possible, the first search from sheets planned whole, the second
    // from columns of more openers.
    if (kinds == 1 && m_m.kinds.front().fixedLength()) {
        if (m_seed % 2 == 1)
            patterns(bestKind);
        else if (!variants({0.5}, {4}))
            return;
        if (!proven())
            improve();
        return;
    }
    // The two searches go different ways before both improve what they
    // found: the first plans column patterns, the second tries more
    // openers per column.
    if (m_seed % 2 == 1) {
        if (!variants({0.0, 1.0, 0.25, 2.0}, {0}))
            return;
        patterns(bestKind);
        if (proven() || !variants({0.5}, {4, 12}))
            return;
    } else {
        patterns(bestKind);
        if (proven() || !variants({0.5, 1.0}, {4, 8, 12, 16}))
            return;
    }
    improve();
}

} // namespace lamira::deep
