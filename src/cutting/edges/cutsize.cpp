#include "cutting/edges/cutsize.h"

#include <cmath>
#include <cstdint>

namespace lamira {

namespace {

// Band thicknesses are given to a tenth, pre-milling perhaps to a
// hundredth: the sums are taken in whole hundredths, so that 0.4 + 0.4 is
// exactly 0.8.
std::int64_t hundredths(double mm)
{
    return std::llround(mm * 100);
}

// Hundredths to whole millimetres, halves up (also below zero).
int wholeMillimetres(std::int64_t h)
{
    const std::int64_t shifted = h + 50;
    std::int64_t q = shifted / 100;
    if (shifted % 100 != 0 && shifted < 0)
        --q;
    return int(q);
}

} // namespace

std::string millimetres(double mm)
{
    const std::int64_t h = hundredths(mm);
    const std::int64_t whole = (h < 0 ? -h : h) / 100;
    std::int64_t frac = (h < 0 ? -h : h) % 100;
    std::string text = (h < 0 ? "-" : "") + std::to_string(whole);
    if (frac != 0) {
        text += ',';
        text += char('0' + frac / 10);
        if (frac % 10 != 0)
            text += char('0' + frac % 10);
    }
    return text;
}

EdgedCut edgedCut(const std::string &name, const std::string &material, int length, int width,
                  const EdgeNames &edges, const std::vector<Band> &bands, bool subtract)
{
    EdgedCut cut{length, width, {}};
    const std::string detail = "Деталь «" + name + "» (материал «" + material + "»): ";
    const std::string notCut = ". Деталь не раскроена";
    std::int64_t lengthOff = 0;
    std::int64_t widthOff = 0;
    for (int side = 0; side < EdgeSideCount; ++side) {
        const std::string &bandName = edges[size_t(side)];
        if (bandName.empty())
            continue;
        const Band *band = findBand(bands, bandName);
        const std::string sideName = edgeSideName(side);
        if (!band) {
            cut.Problem = detail + "кромки «" + bandName + "» (сторона " + sideName +
                          ") нет в банке кромки" + notCut;
            return cut;
        }
        // A Д side lies along the length: its band eats into the width.
        const bool alongLength = isLengthSide(side);
        const int across = alongLength ? width : length;
        if (2 * hundredths(band->Thickness) > std::int64_t(across) * 100) {
            cut.Problem = detail + "кромка «" + bandName + "» толщиной " +
                          millimetres(band->Thickness) + " мм (сторона " + sideName +
                          ") толще половины " + (alongLength ? "ширины" : "длины") + " детали (" +
                          std::to_string(across) + " мм)" + notCut;
            return cut;
        }
        const std::int64_t off = hundredths(band->Thickness) - hundredths(band->Premill);
        (alongLength ? widthOff : lengthOff) += off;
    }
    if (!subtract)
        return cut;
    cut.Length = wholeMillimetres(std::int64_t(length) * 100 - lengthOff);
    cut.Width = wholeMillimetres(std::int64_t(width) * 100 - widthOff);
    if (cut.Length <= 0 || cut.Width <= 0)
        cut.Problem = detail + "за вычетом кромки размер для раскроя " +
                      std::to_string(cut.Length) + " x " + std::to_string(cut.Width) + " мм" +
                      notCut;
    return cut;
}

} // namespace lamira
