// What a module serves through its resource look-up, in a form tests compare
// with a recorded expectation: its dialog templates as a text listing, its
// pictures as a size and a checksum of their pixels.
#pragma once

#include <ui/Resources.h>

#include <cstdint>
#include <string>

namespace ktntest {

// Every dialog template of the module, by id, one line for the dialog and one
// for each control (class, id, text, styles, rectangle), texts in UTF-8.
std::string DialogTemplatesListing(HINSTANCE module);

struct PictureSum {
  int width = 0;
  int height = 0;
  uint64_t checksum = 0;  // FNV-1a of the pixels
  bool operator==(const PictureSum&) const = default;
};

// An icon or cursor drawn at its own size over black and over white (so that
// its transparency counts), a bitmap as its pixels. Empty for a null handle.
PictureSum IconPicture(HICON icon);
PictureSum BitmapPicture(HBITMAP bitmap);

// FNV-1a of bytes, for resources served as their file's bytes.
uint64_t BytesChecksum(const void* data, size_t size);

}  // namespace ktntest
