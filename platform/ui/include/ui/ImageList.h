// Image lists: rows of same-sized images for tree views, list views and
// buttons, with transparency from a mask, a key colour or the images' alpha.
#pragma once
#include "UiApi.h"

#include <ui/Bitmap.h>
#include <ui/CommCtrl.h>

// Creation flags for ImageList_Create, combined with OR: ILC_MASK keeps a mask beside the images,
// and ILC_COLOR24 or ILC_COLOR32 picks the colour depth of the stored images.
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_SELECTED 0x00000004
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)

KTN_UI_API HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
KTN_UI_API BOOL ImageList_Destroy(HIMAGELIST list);
// A bitmap as wide as several images adds them all; the mask (or key colour) marks transparent pixels.
KTN_UI_API int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
KTN_UI_API int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
KTN_UI_API int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
KTN_UI_API BOOL ImageList_Remove(HIMAGELIST list, int index);
KTN_UI_API int ImageList_GetImageCount(HIMAGELIST list);
KTN_UI_API BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
KTN_UI_API BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing one, so this adds the
// icon at the end.
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)

// Owns one image list handle: the destructor destroys it, so copies are deleted to keep the handle
// from being destroyed twice. Detach hands the handle to a caller that then destroys it.
class KTN_UI_API CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // Stores whatever ImageList_Create returns and reports TRUE only for a non-null handle.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
  }
  // Clears the member before destroying, so the object never holds a destroyed handle. On an empty
  // object it returns FALSE and does nothing, which makes a later call from the destructor
  // harmless.
  BOOL DeleteImageList() {
    if (!m_hImageList) return FALSE;
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return ImageList_Destroy(h);
  }
  // After this the destructor no longer destroys the list; the returned handle is the caller's to
  // free.
  HIMAGELIST Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
  }
  // A null CBitmap pointer is passed on as a null handle, for the image and the mask alike.
  int Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  // Unlike the other overload, this one dereferences image, so it must not be null.
  int Add(CBitmap* image, COLORREF maskColour) { return ImageList_AddMasked(m_hImageList, *image, maskColour); }
  // Index -1 appends the icon; the result is the new image's index.
  int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL Draw(CDC* dc, int index, POINT at, UINT style);
};
