#pragma once

namespace lamira {

// The Settings row a new database starts with (README "Initial settings").
// Colours are Windows colour values, 0x00BBGGRR.
namespace InitialSettings {

constexpr int vclColor(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

inline constexpr int Indent = 10;
inline constexpr int ListColor = vclColor(250, 240, 215);
inline constexpr int DetailColor = vclColor(110, 170, 230);
inline constexpr int RestColor = vclColor(150, 220, 150);
inline constexpr int EditorColor = vclColor(255, 200, 80);
inline constexpr int FonColor = vclColor(128, 128, 128);
inline constexpr int OddVisible = 1;
inline constexpr int MinList = 0;
inline constexpr int OddSize = 10;

} // namespace InitialSettings

} // namespace lamira
