#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lamira {

class CutRun;
struct Detail;

// The details a report lists: every material's details in the order the
// materials were cut, then the uncut ones, each record once. The run's own
// lists and records are not changed.
std::vector<const Detail *> reportDetails(const CutRun &run);

// Which source row each detail of a report list comes from, as one key that
// orders the rows: the material's position in the list first (materials are
// never merged), then the row number. Details of a material missing from the
// materials bank carry no row number; their rows are told apart by name,
// size and texture and numbered in the order they first appear.
class DetailRows
{
public:
    explicit DetailRows(const std::vector<const Detail *> &list);

    // The detail must be one of the list's.
    std::int64_t key(const Detail *detail) const { return m_keys.at(detail); }
    bool sameRow(const Detail *a, const Detail *b) const { return key(a) == key(b); }

private:
    std::unordered_map<const Detail *, std::int64_t> m_keys;
};

// The report's exchange sort, ascending by key: for every i and every j of
// the whole list, entries i and j are exchanged when i's key is less than
// j's. Entries with equal keys end in the order this pass leaves them.
void exchangeSort(std::vector<const Detail *> &list, const DetailRows &rows);

} // namespace lamira
