#include "cutting/deep/stackexchange.h"

#include <algorithm>
#include <cstdint>

namespace lamira::deep {

namespace {

struct Piece
{
    int type;
    bool turned;
    int w, h;
};

// One plain stack, widest piece first; `load` is its heights with a kerf each.
struct Stack
{
    size_t column;
    int saw;
    std::vector<Piece> pieces;
    int load = 0;
    bool changed = false;
    bool fresh = true;   // moves with it are still to try
    bool marked = false; // changed in this pass

    int width() const { return pieces.empty() ? 0 : pieces.front().w; }
    Piece take(size_t i)
    {
        const Piece p = pieces[i];
        pieces.erase(pieces.begin() + std::ptrdiff_t(i));
        load -= p.h + saw;
        return p;
    }
    void put(const Piece &p)
    {
        pieces.push_back(p);
        load += p.h + saw;
        sort();
    }
    // The width once piece i is gone.
    int widthWithout(size_t i) const
    {
        if (i != 0)
            return pieces.front().w;
        return pieces.size() > 1 ? pieces[1].w : 0;
    }
    void sort()
    {
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
            if (a.w != b.w)
                return a.w > b.w;
            return a.h > b.h;
        });
    }
};

// The pieces of a column that is one plain stack down from its opener, or
// false.
bool stackOf(const Column &column, const std::vector<PieceType> &types, int saw, Stack &stack)
{
    stack.pieces.clear();
    stack.load = 0;
    int node = column.nodes.empty() ? -1 : 0;
    while (node >= 0) {
        const Node &n = column.nodes[size_t(node)];
        if (node != 0 && n.right >= 0)
            return false;
        const PieceType &p = types[size_t(n.type)];
        const Piece piece{n.type, n.turned, n.turned ? p.h : p.w, n.turned ? p.w : p.h};
        stack.pieces.push_back(piece);
        stack.load += piece.h + saw;
        node = n.below;
        if (stack.pieces.size() > column.nodes.size())
            return false; // not a chain
    }
    return stack.pieces.size() == column.nodes.size() && !stack.pieces.empty() &&
           stack.pieces.front().w == column.width;
}

Column columnOf(const Stack &stack, const std::vector<PieceType> &types, int height)
{
    std::vector<Node> pieces;
    for (const Piece &p : stack.pieces)
        pieces.push_back({p.type, p.turned, -1, -1});
    return StackColumn(types, pieces, height);
}

} // namespace

long long ExchangeStackPieces(const std::vector<PieceType> &types, int saw,
                              std::vector<Column> &columns, Work &work,
                              const std::vector<bool> *touched)
{
    std::vector<Stack> stacks;
    int height = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        Stack s;
        s.column = c;
        s.saw = saw;
        s.fresh = !touched || (c < touched->size() && (*touched)[c]);
        if (stackOf(columns[c], types, saw, s)) {
            height = columns[c].height;
            stacks.push_back(std::move(s));
        }
    }
    if (stacks.empty())
        return 0;
    // A stack holds its pieces when their heights and the kerfs between
    // them fit the column's height.
    const int capacity = height + saw;
    auto cost = [saw](int width) { return width > 0 ? width + saw : 0; };
    long long saved = 0;
    bool improved = true;
    while (improved && !work.Exhausted()) {
        improved = false;
        std::uint64_t evaluated = 0;
        for (Stack &a : stacks) {
            if (a.pieces.empty())
                continue;
            const Piece x = a.pieces.front();
            const int wa = a.width();
            const int waRest = a.widthWithout(0);
            // The best move of a's widest piece, either way round: to
            // another stack, or in exchange for a narrower piece of it
            // (either way round too).
            long long bestGain = 0;
            Stack *bestB = nullptr;
            int bestY = -1; // -1: a move
            Piece bestX = x, bestYPiece = x;
            int bestY2 = -1; // a second piece of b for x, as it lies
            // Turned where it is.
            if (types[size_t(x.type)].turnable && a.load - x.h + x.w <= capacity) {
                const long long gain = wa - std::max(waRest, x.h);
                if (gain > bestGain) {
                    bestGain = gain;
                    bestB = &a;
                    bestX = {x.type, !x.turned, x.h, x.w};
                }
            }
            const Piece xs[2] = {x, {x.type, !x.turned, x.h, x.w}};
            const int xWays = types[size_t(x.type)].turnable ? 2 : 1;
            for (Stack &b : stacks) {
                if (&b == &a || b.pieces.empty() || (!a.fresh && !b.fresh))
                    continue;
                const int wb = b.width();
                for (int xi = 0; xi < xWays; ++xi) {
                    const Piece &xo = xs[xi];
                    ++evaluated;
                    const long long moveGain = cost(wa) - cost(waRest) - (std::max(wb, xo.w) - wb);
                    if (b.load + xo.h + saw <= capacity) {
                        if (moveGain > bestGain) {
                            bestGain = moveGain;
                            bestB = &b;
                            bestY = -1;
                            bestX = xo;
                            bestY2 = -1;
                        }
                    }
                    for (size_t j = 0; j < b.pieces.size(); ++j) {
                        const Piece &y = b.pieces[j];
                        const Piece ys[2] = {y, {y.type, !y.turned, y.h, y.w}};
                        const int yWays = types[size_t(y.type)].turnable ? 2 : 1;
                        const int newB = std::max(xo.w, b.widthWithout(j));
                        for (int yi = 0; yi < yWays; ++yi) {
                            const Piece &yo = ys[yi];
                            ++evaluated;
                            if (yo.w >= x.w || a.load - x.h + yo.h > capacity ||
                                b.load - y.h + xo.h > capacity)
                                continue;
                            const int newA = std::max(waRest, yo.w);
                            const long long gain = (wa - newA) + (wb - newB);
                            if (gain > bestGain) {
                                bestGain = gain;
                                bestB = &b;
                                bestY = int(j);
                                bestX = xo;
                                bestYPiece = yo;
                                bestY2 = -1;
                            }
                        }
                    }
                    // Two narrower pieces of b for it.
                    for (size_t j = 0; j + 1 < b.pieces.size(); ++j) {
                        const Piece &y = b.pieces[j];
                        if (y.w >= x.w)
                            continue;
                        for (size_t k = j + 1; k < b.pieces.size(); ++k) {
                            const Piece &z = b.pieces[k];
                            ++evaluated;
                            if (a.load - x.h + y.h + z.h + saw > capacity ||
                                b.load - y.h - z.h - saw + xo.h > capacity)
                                continue;
                            size_t first = 0;
                            while (first == j || first == k)
                                ++first;
                            const int rest = first < b.pieces.size() ? b.pieces[first].w : 0;
                            const int newA = std::max(waRest, y.w);
                            const int newB = std::max(xo.w, rest);
                            const long long gain = (wa - newA) + (wb - newB);
                            if (gain > bestGain) {
                                bestGain = gain;
                                bestB = &b;
                                bestY = int(j);
                                bestY2 = int(k);
                                bestX = xo;
                                bestYPiece = y;
                            }
                        }
                    }
                }
            }
            if (!bestB)
                continue;
            a.take(0);
            // The second piece first: it lies after the first in b.
            if (bestY2 >= 0)
                a.put(bestB->take(size_t(bestY2)));
            if (bestY >= 0) {
                bestB->take(size_t(bestY));
                a.put(bestYPiece);
            }
            bestB->put(bestX);
            a.changed = bestB->changed = true;
            a.marked = bestB->marked = true;
            saved += bestGain;
            improved = true;
        }
        work.Spend(evaluated * 2);
        for (Stack &st : stacks) {
            st.fresh = st.marked;
            st.marked = false;
        }
    }
    if (saved == 0)
        return 0;
    std::vector<bool> emptied(columns.size(), false);
    for (const Stack &s : stacks) {
        if (!s.changed)
            continue;
        if (s.pieces.empty())
            emptied[s.column] = true;
        else
            columns[s.column] = columnOf(s, types, height);
    }
    size_t kept = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (emptied[c])
            continue;
        if (kept != c)
            columns[kept] = std::move(columns[c]);
        ++kept;
    }
    columns.resize(kept);
    return saved;
}

Column StackColumn(const std::vector<PieceType> &types, const std::vector<Node> &pieces, int height)
{
    Column c;
    const PieceType &first = types[size_t(pieces.front().type)];
    c.width = pieces.front().turned ? first.h : first.w;
    c.height = height;
    c.nodes = pieces;
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        Node &n = c.nodes[i];
        n.right = -1;
        n.below = i + 1 < c.nodes.size() ? int(i) + 1 : -1;
        c.pieceArea += types[size_t(n.type)].area();
    }
    return c;
}

} // namespace lamira::deep
