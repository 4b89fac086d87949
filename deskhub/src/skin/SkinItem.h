#pragma once

#include "DeskhubApi.h"

#include <ui/GdiPlus.h>
#include <ui/Wnd.h>

// One owner-drawn element of a skinned window: an image button, a text link
// or a picture. Owners keep them in a vector and draw them in its order.
struct DESKHUB_API SkinItem {
  enum { kImageButton = 0, kTextLink = 1, kPicture = 2 };
  // The frames of a button's state strip, left to right.
  enum { kFrameNormal = 0, kFrameHover = 1, kFramePressed = 2, kFrameDisabled = 3 };

  int kind = kImageButton;
  CString text;
  CString checkedText;
  Gdiplus::ARGB textColour = 0xFF000000;
  Gdiplus::ARGB hotColour = 0xFF000000;
  RECT rect{0, 0, 0, 0};
  BOOL hover = FALSE;
  BOOL pressed = FALSE;
  BOOL disabled = FALSE;
  BOOL hotColourSwitch = FALSE;
  BOOL checked = FALSE;
  CString image;
  CString checkedImage;
  unsigned frames = 0;
  unsigned checkedFrames = 0;
  UINT commandId = 0;
  CWnd* owner = nullptr;

  void SetImage(CWnd* owner, const RECT* rect, CString image, unsigned frames, CString checkedImage,
                unsigned checkedFrames, UINT commandId);
  void SetText(CWnd* owner, const RECT* rect, const wchar_t* text, Gdiplus::ARGB colour, BOOL hotColourSwitch,
               Gdiplus::ARGB hotColour, const wchar_t* checkedText, UINT commandId);
  void Draw(Gdiplus::Graphics* graphics) const;

  // The state frame an image of that many frames shows (a count of 0 counts
  // as 1).
  int StateFrame(unsigned frameCount) const;
  // The label and its colour as drawn now.
  CString Label() const;
  Gdiplus::ARGB LabelColour() const;
};

// Draws one state frame of a strip image into a rectangle: unscaled when the
// rectangle has the frame's size, else in three slices whose 5-pixel ends
// stay unscaled. A frame count of 0 counts as 1.
DESKHUB_API void DrawStripFrame(Gdiplus::Graphics* graphics, Gdiplus::Image* image, unsigned frames, int frame,
                                const RECT& rect);
