#pragma once

#include "cutting/cutjob.h"

#include <string>
#include <vector>

namespace lamira {

// The material's stock remnants in the order a run fills them: the largest
// area first; of equal areas the longer first, then by code, so the order
// does not depend on how the stock was listed.
std::vector<const CutJob::Remnant *> StockOrder(const std::vector<CutJob::Remnant> &stock,
                                                const std::string &material);

// Why a stock remnant cannot be cut from sheets of the material, in the
// user's words; empty when it can. A remnant is a piece of a trimmed sheet
// with its grain along the sheet's length: it must lie within the usable
// area of the material's largest sheet as it is, unturned.
std::string StockRemnantProblem(const CutJob::Remnant &remnant, const CutJob::Material &material);

// Why a stock list cannot be cut from at all (an empty code, sizes not above
// 0, a code listed twice); empty when it can. The run itself leaves out, with
// a message, the remnants of materials it does not know and those larger
// than every sheet of their material.
std::string StockProblem(const std::vector<CutJob::Remnant> &stock);

} // namespace lamira
