// Dialog units to pixels for the windows that lay out the template themselves
// (desktop, page), as the dialog manager of the Windows build maps it: each
// coordinate scaled on its own, rounded.
#pragma once

#include <cstdint>

namespace varnoth {

// The dialog font's base units in pixels: its average character width (the
// width of the 52 Latin letters, halved and rounded the way the Windows
// dialog manager does it) and its character height.
struct DialogBaseUnits {
  int32_t x = 0;
  int32_t y = 0;
};

struct PixelRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The average character width from the width of the 52 letters A-Z a-z.
inline constexpr int32_t AverageCharWidth(int32_t alphabetWidth) {
  return (alphabetWidth / 26 + 1) / 2;
}

// value * numerator / denominator rounded to nearest; all inputs are small
// non-negative layout figures.
inline constexpr int32_t ScaleRounded(int32_t value, int32_t numerator, int32_t denominator) {
  return (value * numerator + denominator / 2) / denominator;
}

inline constexpr PixelRect DialogRectToPixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                              DialogBaseUnits units) {
  return {ScaleRounded(x, units.x, 4), ScaleRounded(y, units.y, 8), ScaleRounded(width, units.x, 4),
          ScaleRounded(height, units.y, 8)};
}

}  // namespace varnoth
