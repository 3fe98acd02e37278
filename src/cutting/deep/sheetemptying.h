#pragma once

#include "cutting/deep/columnpacker.h"
#include "cutting/deep/layout.h"
#include "cutting/deep/work.h"

#include <cstdint>
#include <vector>

namespace lamira::deep {

// Local search over whole sheets of one fixed length, where only the number
// of sheets counts. Two moves: a sheet among the least filled is emptied,
// with a few of the worst filled columns of the others, into the gaps of the
// columns left and new columns in the room at the ends of the sheets (kept
// when every copy finds a place: one sheet fewer); or a few sheets, one of
// the least filled among them, are cut again from their copies (kept when
// they need fewer sheets, or as many with the pieces gathered on fewer of
// them).
class SheetEmptying
{
public:
    SheetEmptying(const std::vector<PieceType> &types, int saw, const SheetKind &kind,
                  std::vector<Sheet> sheets, Work &work, std::uint64_t seed);

    // One try. True when a sheet was emptied.
    bool Step();
    const std::vector<Sheet> &Sheets() const { return m_sheets; }

private:
    // The victim's copies into the gaps and the room at the ends of the
    // others (with a few of their worst columns).
    bool emptyInto();
    // A few sheets cut again from their copies.
    bool repack();
    size_t victim();
    Params randomParams();
    double pieceArea(const Sheet &sheet) const;
    // Room for one more column at the sheet's end (a kerf before it).
    int room(const Sheet &sheet) const;
    void countPieces(const Column &column, std::vector<int> &counts) const;

    const std::vector<PieceType> &m_types;
    int m_saw;
    SheetKind m_kind;
    std::vector<Sheet> m_sheets;
    Work &m_work;
    Random m_random;
};

} // namespace lamira::deep
