#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lamira {

class CTree;
struct Detail;

// Lays details out on one fixed sheet without trim (a stock remnant) with
// the deep search's column packer, the one call the remnants make into it:
// the fullest single sheet the packer builds under a few settings. The
// details it places are turned to the way they lie and marked placed; the
// others are left as they were. nullptr when no detail fits.
std::unique_ptr<CTree> DeepFillSheet(const std::vector<Detail *> &details, int width, int height,
                                     int saw, const std::string &material);

} // namespace lamira
