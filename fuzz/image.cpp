// The image decoders (BMP, ICO/CUR, PNG, JPEG): the input is decoded into a
// GDI bitmap and into a GDI+ bitmap from memory; the size and depth a BMP
// header declares also go to CreateBitmap; as a module's icon it is loaded at
// sizes that choose among an icon file's pictures.
#include "FuzzSupport.h"

#include <ui/GdiPlusImage.h>
#include <ui/Resources.h>
#include <ui/WinGdi.h>

#include <cstring>

namespace {

template <class T>
T Field(const uint8_t* data, size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HBITMAP bitmap = ktn::ui::DecodeImage(data, size)) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    DeleteObject(bitmap);
  }

  Gdiplus::Bitmap picture(data, size);
  if (picture.GetLastStatus() == Gdiplus::Ok) {
    Gdiplus::Color colour;
    picture.GetPixel(0, 0, &colour);
    picture.GetPixel(INT(picture.GetWidth()) - 1, INT(picture.GetHeight()) - 1, &colour);
    HBITMAP composed = nullptr;
    if (picture.GetHBITMAP(Gdiplus::Color(255, 255, 255), &composed) == Gdiplus::Ok) DeleteObject(composed);
  }

  // As a module's icon resource, loaded at sizes (each picks a picture of an icon file).
  static const HINSTANCE module = reinterpret_cast<HINSTANCE>(0x5EED);
  const ktn::ui::ModuleResources resources{{}, {}, {}, {{1, data, size}}, {}, {}};
  ktn::ui::RegisterModuleResources(module, &resources);
  for (int side : {16, 24, 48})
    if (HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0))
      DestroyIcon(static_cast<HICON>(icon));
  ktn::ui::UnregisterModuleResources(module);

  // The BITMAPINFOHEADER of a BMP file: width, height, planes, bits per pixel.
  // A bitmap as large as a picture may declare is made in full; larger ones
  // (up to 32767 a side, 4 GB) are the caller's choice of size, not input, so
  // only their refusals and edges are tried.
  if (size >= 30 && data[0] == 'B' && data[1] == 'M') {
    int32_t width = Field<int32_t>(data, 18), height = Field<int32_t>(data, 22);
    if (int64_t(width) * height <= 4096 * 4096 || width <= 0 || height <= 0 || width > 32767 || height > 32767) {
      if (HBITMAP made = CreateBitmap(width, height, Field<uint16_t>(data, 26), Field<uint16_t>(data, 28), nullptr))
        DeleteObject(made);
    }
  }
  return 0;
}
