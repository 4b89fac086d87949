/*
 * Turns a module's resources into values that tests can compare: a sorted text listing of its
 * dialog templates, and for each picture its size plus an FNV-1a checksum of its pixels.
 */
#include "ResourceListing.h"

#include <ui/WinGdi.h>
#include <ui/WinUser.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ktntest {

namespace {

// Encodes each wchar_t as one code point in UTF-8, using 1 to 4 bytes by its value; a null text
// becomes "(null)".
std::string Utf8(const wchar_t* text) {
  std::string out;
  if (!text) return "(null)";
  for (; *text; ++text) {
    const auto c = static_cast<uint32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Quotes the text and escapes newlines, quotes and backslashes, so a"b is listed as "a\"b".
std::string Quoted(const wchar_t* text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

// Runs one FNV-1a step per byte: xor into the hash, then multiply. The caller passes the running
// hash, so several buffers chain into one checksum.
void Fnv(uint64_t& h, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

}  // namespace

std::string DialogTemplatesListing(HINSTANCE module) {
  std::string out;
  const ktn::ui::ModuleResources* res = ktn::ui::ResourcesOf(module);
  // A module without resources lists as the empty string.
  if (!res) return out;
  std::vector<UINT> ids;
  for (const auto& d : res->dialogs) ids.push_back(d.id);
  // Sorting the ids keeps the listing stable whatever order the module stores its dialogs in.
  std::sort(ids.begin(), ids.end());
  char buf[256];
  for (UINT id : ids) {
    const ktn::ui::DialogTemplate* d = ktn::ui::FindDialogTemplate(module, id);
    if (!d) continue;
    std::snprintf(buf, sizeof buf, "DIALOG %u style=0x%08X exstyle=0x%08X rect=%d,%d,%d,%d font=%d ", d->id,
                  static_cast<unsigned>(d->style), static_cast<unsigned>(d->exStyle), d->x, d->y, d->cx, d->cy,
                  d->pointSize);
    out += buf + Quoted(d->fontFace) + " caption=" + Quoted(d->caption) + "\n";
    for (const auto& c : d->items) {
      std::snprintf(buf, sizeof buf, "  CONTROL %d style=0x%08X exstyle=0x%08X rect=%d,%d,%d,%d class=", c.id,
                    static_cast<unsigned>(c.style), static_cast<unsigned>(c.exStyle), c.x, c.y, c.cx, c.cy);
      out += buf + Quoted(c.className) + " text=" + Quoted(c.text) + "\n";
    }
  }
  return out;
}

PictureSum IconPicture(HICON icon) {
  PictureSum sum;
  SIZE size{};
  if (!icon || !GetIconSize(icon, &size)) return sum;
  sum.width = size.cx;
  sum.height = size.cy;
  // Both drawings feed one running hash, black first; a half-transparent pixel comes out
  // differently on the two backgrounds, so a change in transparency changes the checksum.
  sum.checksum = 14695981039346656037ull;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HGDIOBJ old = SelectObject(dc, canvas);
  // Four bytes per canvas pixel, read back after each drawing.
  std::vector<unsigned char> bits(static_cast<size_t>(size.cx) * size.cy * 4);
  for (COLORREF background : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, size.cx, size.cy};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    GetBitmapBits(canvas, static_cast<LONG>(bits.size()), bits.data());
    Fnv(sum.checksum, bits.data(), bits.size());
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return sum;
}

PictureSum BitmapPicture(HBITMAP bitmap) {
  PictureSum sum;
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return sum;
  sum.width = info.bmWidth;
  sum.height = info.bmHeight;
  std::vector<unsigned char> bits(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
  GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
  sum.checksum = BytesChecksum(bits.data(), bits.size());
  return sum;
}

uint64_t BytesChecksum(const void* data, size_t size) {
  uint64_t h = 14695981039346656037ull;
  Fnv(h, static_cast<const unsigned char*>(data), size);
  return h;
}

}  // namespace ktntest
