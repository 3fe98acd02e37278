#include "cutting/sheetformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lamira {

SheetFormat SheetFormat::Of(const CutJob::Material &material)
{
    SheetFormat f;
    if (material.Standard()) {
        f.Length = material.SheetLength;
        f.Width = material.SheetWidth;
    } else {
        f.MaxLength = material.MaxLength;
    }
    f.Trim = material.Trim;
    return f;
}

std::vector<int> SheetFormat::Heights() const
{
    if (Standard())
        return {Width};
    return {1000, 1250, 1500, 2000};
}

int SheetFormat::TallestHeight() const
{
    return Standard() ? Width : 2000;
}

int SheetFormat::LongestDetail() const
{
    if (Standard())
        return Length - 2 * Trim;
    if (MaxLength > 0)
        return MaxLength - 10 - 2 * Trim;
    return INT_MAX;
}

bool SheetFormat::Allows(const Detail &d, int sheetHeight) const
{
    if (Standard())
        return sheetHeight == Width;
    return allowsHeight(d, sheetHeight);
}

bool SheetFormat::Fits(const Detail &d) const
{
    const int longest = LongestDetail();
    for (int s : Heights()) {
        if (!Allows(d, s))
            continue;
        const int across = Usable(s);
        if (d.Height <= across && d.Width <= longest)
            return true;
        if (!d.Texture && d.Width <= across && d.Height <= longest)
            return true;
    }
    return false;
}

std::string ThicknessText(double mm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", mm);
    std::string s = text;
    if (const auto point = s.find('.'); point != std::string::npos)
        s[point] = ',';
    return s;
}

std::string SheetFormatProblem(const CutJob::Material &m)
{
    if (m.Trim < 0 || m.Trim > MaxJobLength)
        return "Обпил кромки должен быть целым числом миллиметров от 0";
    if (m.SheetLength != 0 || m.SheetWidth != 0) {
        if (m.SheetLength <= 0 || m.SheetWidth <= 0 || m.SheetLength > MaxJobLength ||
            m.SheetWidth > MaxJobLength)
            return "Длина и ширина стандартного листа должны быть от 1 до " +
                   std::to_string(MaxJobLength) + " мм";
        if (std::min(m.SheetLength, m.SheetWidth) <= 2 * m.Trim)
            return "Формат листа " + std::to_string(m.SheetLength) + " x " +
                   std::to_string(m.SheetWidth) + " мм не больше двух обпилов по " +
                   std::to_string(m.Trim) + " мм: не остается места для деталей";
    } else {
        // The smallest sheet the run makes is 1000 mm high.
        if (2 * m.Trim >= 1000)
            return "Обпил " + std::to_string(m.Trim) +
                   " мм с каждой стороны не оставляет места для деталей на листе";
        if (m.MaxLength != 0 && (m.MaxLength < 1250 || m.MaxLength > MaxJobLength))
            return "Макс. длина листа должна быть от 1250 до " + std::to_string(MaxJobLength) +
                   " мм";
        if (m.MaxLength != 0 && m.MaxLength - 2 * m.Trim <= 10)
            return "Обпил " + std::to_string(m.Trim) +
                   " мм с каждой стороны не оставляет места для деталей на листе";
    }
    if (!(m.Thickness >= 0) || !std::isfinite(m.Thickness) || m.Thickness > 1000)
        return "Толщина должна быть числом больше нуля";
    return {};
}

} // namespace lamira
