#pragma once
// The host's index colours (1-255) as red, green and blue, and the one nearest a true colour: how a
// drawing's true colours are written where the version holds only index colours.
#include <cstdint>

namespace DxfColorIndex {

// 0xRRGGBB of index colour i (1-255).
uint32_t rgb(int i);
// The index colour (1-255) nearest 0xRRGGBB; the lowest index among equally near ones.
int nearest(uint32_t rgb);

}  // namespace DxfColorIndex
