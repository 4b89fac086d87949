/*
 * Reads the width and height from a PNG, JPEG, BMP or GIF header without decoding the picture. The
 * bytes go to GDI+ only when that size fits kMaxPixels. Bytes in a format it does not recognise
 * skip the size check and go straight to GDI+. GDI+ must still report no error and a nonzero width
 * and height.
 */
#include "SkinImageDecoder.h"

namespace SkinImageDecoder {
namespace {

// Readers for big-endian and little-endian fields; each caller has checked that the bytes reach
// far enough.
unsigned Byte(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }
unsigned Be16(std::string_view b, size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }
unsigned long Be32(std::string_view b, size_t i) {
    return static_cast<unsigned long>(Be16(b, i)) << 16 | Be16(b, i + 2);
}
unsigned Le16(std::string_view b, size_t i) { return Byte(b, i) | Byte(b, i + 1) << 8; }
long Le32(std::string_view b, size_t i) {
    return static_cast<long>(static_cast<int32_t>(Le16(b, i) | static_cast<uint32_t>(Le16(b, i + 2)) << 16));
}

// Walks the marker segments from just after the start marker, skipping fill bytes and markers that
// carry no length, until it reaches a frame header. In that header the height comes before the
// width. A byte other than 0xFF where a marker should stand gives false.
bool JpegSize(std::string_view b, long long& w, long long& h) {
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (Byte(b, i) != 0xFF) return false;
        unsigned marker = Byte(b, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        size_t length = Be16(b, i + 2);
        if (length < 2) return false;
        // the frame headers: baseline, progressive and the other coding kinds
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 9 > b.size()) return false;
            h = Be16(b, i + 5);
            w = Be16(b, i + 7);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // the picture starts before any frame header
        // The segment length counts its own two bytes, so the next marker is at i + 2 + length.
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool DeclaredSize(std::string_view b, long long& w, long long& h) {
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        w = static_cast<long long>(Be32(b, 16));
        h = static_cast<long long>(Be32(b, 20));
        return true;
    }
    if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8) return JpegSize(b, w, h);
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        w = Le32(b, 18);
        h = Le32(b, 22);
        if (h < 0) h = -h;  // a picture stored top-down
        if (w < 0) w = -w;
        return true;
    }
    if (b.size() >= 10 && b.substr(0, 3) == "GIF") {
        w = Le16(b, 6);
        h = Le16(b, 8);
        return true;
    }
    return false;
}

SkinImagePtr Decode(std::string_view bytes) {
    long long w = 0, h = 0;
    if (bytes.empty()) return nullptr;
    // A recognised header of 5000 x 4000 declares 20,000,000 pixels, more than 16,777,216, so it
    // is refused before decoding. A zero or negative size is refused the same way.
    if (DeclaredSize(bytes, w, h) && (w <= 0 || h <= 0 || w * h > kMaxPixels)) return nullptr;
    SkinImagePtr image(Gdiplus::Image::FromMemory(bytes.data(), bytes.size()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0 || image->GetHeight() == 0)
        return nullptr;
    return image;
}

}  // namespace SkinImageDecoder
