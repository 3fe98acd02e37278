#include "reports/reportdetails.h"

#include "cutting/cutrun.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>

namespace lamira {

std::vector<const Detail *> reportDetails(const CutRun &run)
{
    std::vector<const Detail *> list;
    std::unordered_set<const Detail *> seen;
    // RunDetails ends with the last material's details and the uncut ones;
    // after an edit it may hold details moved in or out of the maps.
    for (const auto *source : {&run.FiledDetails, &run.RunDetails, &run.UncutDetails}) {
        for (const Detail *d : *source) {
            if (d && seen.insert(d).second)
                list.push_back(d);
        }
    }
    return list;
}

DetailRows::DetailRows(const std::vector<const Detail *> &list)
{
    std::map<std::string, std::int64_t> materials;
    using Source = std::tuple<std::int64_t, std::string, int, int, bool>;
    std::map<Source, std::int64_t> unnumbered;
    std::map<std::int64_t, std::int64_t> nextUnnumbered;
    m_keys.reserve(list.size());
    for (const Detail *d : list) {
        const std::int64_t material =
            materials.emplace(d->Material, std::int64_t(materials.size())).first->second;
        std::int64_t row = d->RowNo;
        if (row == 0) {
            const Source source{material, d->Name, d->Width, d->Height, d->Texture};
            auto it = unnumbered.find(source);
            // Above every real row number, so that the two never meet.
            if (it == unnumbered.end())
                it =
                    unnumbered.emplace(source, (std::int64_t(1) << 31) + ++nextUnnumbered[material])
                        .first;
            row = it->second;
        }
        m_keys.emplace(d, (material << 32) | (row & 0xFFFFFFFF));
    }
}

void exchangeSort(std::vector<const Detail *> &list, const DetailRows &rows)
{
    const size_t n = list.size();
    std::vector<std::int64_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = rows.key(list[i]);
    auto exchange = [&](size_t i, size_t j) {
        std::swap(keys[i], keys[j]);
        std::swap(list[i], list[j]);
    };
    // Pass i = 0 leaves a greatest key in entry 0. From then on entries
    // 0..i-1 are sorted with a greatest key last, so pass i only exchanges
    // with earlier entries, from the first one whose key is greater than
    // entry i's, and leaves a greatest key in entry i: later j never exchange.
    for (size_t j = 1; j < n; ++j) {
        if (keys[0] < keys[j])
            exchange(0, j);
    }
    for (size_t i = 1; i < n; ++i) {
        const size_t first =
            size_t(std::upper_bound(keys.begin(), keys.begin() + std::ptrdiff_t(i), keys[i]) -
                   keys.begin());
        for (size_t j = first; j < i; ++j) {
            if (keys[i] < keys[j])
                exchange(i, j);
        }
    }
}

} // namespace lamira
