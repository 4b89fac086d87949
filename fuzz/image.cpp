// The image decoders (BMP, ICO/CUR, PNG, JPEG): the input is decoded into a
// GDI bitmap and into a GDI+ bitmap from memory; the size and depth a BMP
// header declares also go to CreateBitmap.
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

  // The BITMAPINFOHEADER of a BMP file: width, height, planes, bits per pixel.
  if (size >= 30 && data[0] == 'B' && data[1] == 'M') {
    if (HBITMAP made = CreateBitmap(Field<int32_t>(data, 18), Field<int32_t>(data, 22), Field<uint16_t>(data, 26),
                                    Field<uint16_t>(data, 28), nullptr))
      DeleteObject(made);
  }
  return 0;
}
