#include "cutting/layoutcheck.h"

#include "cutting/cutrun.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace lamira {

namespace {

// A copy's identity regardless of a turn, and its orientation when it has
// texture.
using CopyKey = std::tuple<std::string, int, int, int, bool>;

CopyKey keyOf(const std::string &name, int rowNo, int width, int height, bool texture)
{
    if (!texture && width < height)
        std::swap(width, height);
    return {name, rowNo, width, height, texture};
}

struct Rect
{
    int left, top, right, bottom; // right and bottom exclusive
};

bool apart(const Rect &a, const Rect &b, int saw)
{
    return a.right + saw <= b.left || b.right + saw <= a.left || a.bottom + saw <= b.top ||
           b.bottom + saw <= a.top;
}

std::string sizeText(const CTree &n)
{
    return std::to_string(n.Width) + "x" + std::to_string(n.Height) + " at " +
           std::to_string(n.Left) + "," + std::to_string(n.Top);
}

// `edge` is the sheet's right end for the nodes of the root's chain of right
// areas, else 0. Shortening a sheet at its free end takes the length off the
// root and the last free area only, so the areas between keep their old
// widths: on that chain a width is taken as ending at the sheet's end.
void checkNode(const CTree &n, const CTree &root, int edge, const std::string &where,
               std::vector<std::string> &faults)
{
    auto widthOf = [edge](const CTree &c) {
        return edge > 0 ? std::min(c.Width, edge - c.Left) : c.Width;
    };
    auto fault = [&](const std::string &text) {
        faults.push_back(where + ": node " + sizeText(n) + ": " + text);
    };
    if (n.Saw != root.Saw)
        fault("saw width differs from the sheet's");
    for (const CTree *c : {n.Piece.get(), n.Right.get(), n.Below.get()}) {
        if (c && c->Parent != &n)
            fault("a child's Parent is not the node");
    }
    if (!n.Piece) {
        if (n.Right || n.Below)
            fault("free areas without a piece");
        if (!n.Free || n.Item)
            fault("a leaf without a piece that is not free");
        return;
    }
    const CTree &p = *n.Piece;
    if (!p.IsLeaf() || p.Free || !p.Item)
        fault("the piece is not a placed leaf");
    else if ((p.Width != p.Item->Width || p.Height != p.Item->Height) &&
             (p.Item->Texture || p.Width != p.Item->Height || p.Height != p.Item->Width))
        // A turnable record may have been turned again after it was placed
        // (the cut run tries several sheet lengths on the same records).
        fault("the piece is not the size of its detail");
    if (p.Left != n.Left || p.Top != n.Top)
        fault("the piece is not at the node's corner");
    if (p.Width > widthOf(n) || p.Height > n.Height || p.Width <= 0 || p.Height <= 0)
        fault("the piece does not fit the node");
    const int s = n.Saw;
    if ((p.Width + s < widthOf(n)) != bool(n.Right))
        fault("the area right of the piece is missing or must not exist");
    else if (n.Right &&
             (widthOf(*n.Right) != widthOf(n) - p.Width - s || n.Right->Height != n.Height ||
              n.Right->Left != n.Left + p.Width + s || n.Right->Top != n.Top))
        fault("the area right of the piece has the wrong geometry");
    if ((p.Height + s < n.Height) != bool(n.Below))
        fault("the area under the piece is missing or must not exist");
    else if (n.Below && (n.Below->Width != p.Width || n.Below->Height != n.Height - p.Height - s ||
                         n.Below->Left != n.Left || n.Below->Top != n.Top + p.Height + s))
        fault("the area under the piece has the wrong geometry");
}

} // namespace

std::vector<PlacedCopy> PlacedCopies(CutRun &run, const std::string &material)
{
    std::vector<PlacedCopy> copies;
    for (const Detail &d : run.Records()) {
        if (d.IsPlaced && d.Material == material)
            copies.push_back({&d, d.Name, d.RowNo, d.Width, d.Height, d.Texture});
    }
    return copies;
}

LayoutRules RulesAfterRun(const std::vector<CTree *> &maps, const std::vector<PlacedCopy> &copies,
                          int saw, const SheetFormat &format)
{
    LayoutRules rules;
    rules.Saw = saw;
    rules.Trim = format.Trim;
    const int trims = 2 * format.Trim;
    if (!copies.empty()) {
        for (int h : format.Heights()) {
            if (format.Allows(*copies.front().Record, h))
                rules.Heights.push_back(h - trims);
        }
    }
    if (format.Standard()) {
        rules.MinLength = rules.MaxLength = format.Length - trims;
    } else {
        rules.MinLength -= trims;
        rules.MaxLength -= trims;
        for (const PlacedCopy &c : copies)
            rules.MaxLength = std::max(rules.MaxLength, c.Width + 10);
        if (format.MaxLength > 0)
            rules.MaxLength = format.MaxLength - trims;
    }
    std::set<std::pair<int, int>> sizes;
    for (const CTree *map : maps)
        sizes.insert({map->Width, map->Height});
    rules.MaxSizes = int(sizes.size());
    return rules;
}

std::vector<std::string> CheckLayout(const std::vector<CTree *> &maps,
                                     const std::vector<PlacedCopy> &expected,
                                     const LayoutRules &rules)
{
    std::vector<std::string> faults;
    std::map<CopyKey, long long> balance; // expected minus found
    std::map<const Detail *, const PlacedCopy *> byRecord;
    for (const PlacedCopy &c : expected) {
        ++balance[keyOf(c.Name, c.RowNo, c.Width, c.Height, c.Texture)];
        byRecord[c.Record] = &c;
    }
    std::set<const Detail *> seen;
    std::set<std::pair<int, int>> sizes;

    for (size_t m = 0; m < maps.size(); ++m) {
        const CTree &root = *maps[m];
        const std::string where = "map " + std::to_string(m + 1);
        sizes.insert({root.Width, root.Height});
        const int corner = 10 + rules.Trim;
        if (root.Parent || root.Left != corner || root.Top != corner || root.Trim != rules.Trim)
            faults.push_back(where + ": the sheet is not a root at " + std::to_string(corner) +
                             ", " + std::to_string(corner) + " with a trim of " +
                             std::to_string(rules.Trim));
        if (root.Count < 1)
            faults.push_back(where + ": count below 1");
        if (std::find(rules.Heights.begin(), rules.Heights.end(), root.Height) ==
            rules.Heights.end())
            faults.push_back(where + ": sheet height " + std::to_string(root.Height) +
                             " is not allowed");
        if (root.Width < rules.MinLength || root.Width > rules.MaxLength)
            faults.push_back(where + ": sheet length " + std::to_string(root.Width) +
                             " is out of range");
        if (root.Saw != rules.Saw)
            faults.push_back(where + ": saw width " + std::to_string(root.Saw));

        std::vector<Rect> pieces;
        std::set<const CTree *> chain;
        for (const CTree *n = &root; n; n = n->Right.get())
            chain.insert(n);
        const int edge = root.Left + root.Width;
        std::vector<const CTree *> stack{&root};
        while (!stack.empty()) {
            const CTree *n = stack.back();
            stack.pop_back();
            checkNode(*n, root, chain.count(n) ? edge : 0, where, faults);
            if (n->Piece && n->Piece->Item) {
                const CTree &p = *n->Piece;
                const Detail *d = p.Item;
                pieces.push_back({p.Left, p.Top, p.Left + p.Width, p.Top + p.Height});
                if (p.Left + p.Width > root.Left + root.Width ||
                    p.Top + p.Height > root.Top + root.Height || p.Left < root.Left ||
                    p.Top < root.Top)
                    faults.push_back(where + ": a piece lies outside the sheet");
                if (!seen.insert(d).second)
                    faults.push_back(where + ": detail " + d->Name + " is placed twice");
                const auto it = byRecord.find(d);
                if (it == byRecord.end()) {
                    faults.push_back(where + ": detail " + d->Name + " was not to be placed");
                } else {
                    const PlacedCopy &c = *it->second;
                    if (c.Texture && (p.Width != c.Width || p.Height != c.Height))
                        faults.push_back(where + ": detail " + d->Name + " with texture is turned");
                    balance[keyOf(c.Name, c.RowNo, p.Width, p.Height, c.Texture)] -= root.Count;
                }
            }
            for (const CTree *c : {n->Below.get(), n->Right.get()}) {
                if (c)
                    stack.push_back(c);
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (!apart(pieces[i], pieces[j], rules.Saw))
                    faults.push_back(where + ": two pieces overlap or lie closer than the saw");
            }
        }
    }
    for (const auto &[key, left] : balance) {
        if (left != 0)
            faults.push_back(
                "detail " + std::get<0>(key) + " (row " + std::to_string(std::get<1>(key)) + ", " +
                std::to_string(std::get<2>(key)) + "x" + std::to_string(std::get<3>(key)) + "): " +
                (left > 0 ? std::to_string(left) + " copies missing"
                          : std::to_string(-left) + " copies too many"));
    }
    if (rules.MaxSizes > 0 && int(sizes.size()) > rules.MaxSizes)
        faults.push_back(std::to_string(sizes.size()) + " sheet sizes, more than " +
                         std::to_string(rules.MaxSizes));
    return faults;
}

} // namespace lamira
