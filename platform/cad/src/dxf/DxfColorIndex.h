#pragma once
// The host's index colour (1-255) nearest a true colour: how a
// drawing's true colours are written where the version holds only index colours.
#include <cstdint>

namespace DxfColorIndex {

// The index colour (1-255) nearest 0xRRGGBB; the lowest index among equally near ones.
int nearest(uint32_t rgb);

}  // namespace DxfColorIndex
