// A module that carries a bitmap as data and leaves a mark when its code runs.
#include <ui/ResourceData.h>

#include <cstdlib>

namespace {

// 2 x 2 pixels, 24 bits: red, green (bottom row), blue, white (top row).
constexpr unsigned char kBitmap[] = {
    'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,                     // file header
    40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header
    16,  0,   0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,
    0,   0,   255, 0,   255, 0,   0, 0,   // bottom row: red, green (B G R), padding
    255, 0,   0,   255, 255, 255, 0, 0};  // top row: blue, white, padding

KTN_DATA_RESOURCE(g_bitmap, ktn::ui::kDataBitmap, 130, kBitmap);

struct Mark {
  Mark() { setenv("KTN_BITMAP_MODULE_RAN", "1", 1); }
} g_mark;

}  // namespace
