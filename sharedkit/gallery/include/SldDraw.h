// Slides drawn into device contexts: the gallery's thumbnails. A slide is the host's vector
// snapshot (".sld"): a 31-byte header whose words at 19 and 21 give its width and height in dots,
// then records up to the end-of-file record (little-endian; the kind is the high byte of a
// record's first word):
//   0x00-0x7F vector (8 bytes), 0x80-0xFA not used (1 byte), 0xFB offset vector (5),
//   0xFC end of file, 0xFD solid-fill vertex (6), 0xFE common-endpoint vector (3),
//   0xFF new colour (2).
// Every record is checked against the file's size before anything is drawn: a file shorter
// than its header, a record cut at the end or a header without width or height draws nothing.
#pragma once

#include <win/Platform.h>
#include <ui/WinGdi.h>

struct AFX_EXT_CLASS SldDrawParams {
  HDC hDC = nullptr;
  int nXOffset = 0;  // used with SLD_XOFFSET
  int nYOffset = 0;  // used with SLD_YOFFSET
  int nWidth = 0;    // the target area
  int nHeight = 0;
  CString strSldFile;
  COLORREF crBackground = RGB(0, 0, 0);  // used with SLD_BKCOLOR
  UINT nFlags = 0;
};

// SldDrawParams::nFlags.
enum : UINT {
  SLD_STRETCH = 0x01,      // fill the rectangle both ways, not keeping the proportions
  SLD_SUNKEN = 0x04,       // a sunken edge around the rectangle; the slide inside it
  SLD_INNERRECT = 0x08,    // the rectangle one pixel smaller to the right and bottom
  SLD_BKCOLOR = 0x10,      // crBackground, not black
  SLD_XOFFSET = 0x20,      // nXOffset
  SLD_YOFFSET = 0x40,      // nYOffset
  SLD_NOBACKGROUND = 0x400 // the rectangle is not filled first
};

// DrawSldToDC's answers.
enum : int {
  SLD_OK = 0,
  SLD_NO_SIZE = -1,     // the file's size could not be read
  SLD_NO_FILE = -2,     // the file could not be opened
  SLD_BAD_FILE = -3,    // shorter than its header, or a record cut at the end
  SLD_NO_EXTENT = -4,   // the header gives no width or no height
};

// The most fill vertices kept between two other records; later ones are left out.
constexpr int kSldMaxFillVertices = 4096;

namespace SldDraw {

// The colour of a colour index of the host's palette; (COLORREF)-1 outside 0..255.
AFX_EXT_CLASS COLORREF GetAciColor(int nIndex);

// Draws the slide file into the device context (see SldDrawParams).
AFX_EXT_CLASS int DrawSldToDC(const SldDrawParams& params);
// The same from the slide's bytes.
AFX_EXT_CLASS int DrawSldBytesToDC(const SldDrawParams& params, const unsigned char* pData, size_t nSize);

// A new bitmap of width x height, compatible with the screen, black, with the slide drawn in the
// area inset by 2 pixels and the caption (when given) in red across its middle. The caller
// deletes it. A slide that cannot be drawn leaves the bitmap black.
AFX_EXT_CLASS HBITMAP CreateBitmapFromSld(int nWidth, int nHeight, LPCTSTR lpszSldFile, LPCTSTR lpszCaption);

}  // namespace SldDraw
