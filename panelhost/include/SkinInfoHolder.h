// The panel's way to the client's skin images. Every drawing of the panel asks
// for its images by name here and keeps no image pointer, so a skin change
// needs only a repaint.
//
// In the client's process the images come from the process-wide skin service
// (ISkinInfo), which the holder reaches by loading "Paintset.dll" from the
// program's folder, as the client does, on its first use. A name that is an
// existing file path (a pack's icon) is loaded from disk when no skin service
// is there. A test may put an image source of its own in front.
#pragma once

#include <win/Platform.h>

#include <functional>
#include <map>
#include <memory>

#include <ISkinInfo.h>
#include <ui/GdiPlus.h>

class AFX_EXT_CLASS CSkinInfoHolder {
 public:
  // An image of the current skin by name (null when none); the skin to load
  // by folder name (non-zero when loaded).
  struct Source {
    std::function<Gdiplus::Image*(const wchar_t* name)> getImage;
    std::function<int(const wchar_t* skinName)> loadSkin;
  };

  static CSkinInfoHolder* GetInstance();

  void SetSource(Source source);
  // The skin service to use (null: the one of "Paintset.dll", looked for again).
  void SetSkinInfo(ISkinInfo* pSkinInfo);
  // Null when neither the skin nor the disk has it; the image stays valid
  // until the next change of skin.
  Gdiplus::Image* GetImage(const wchar_t* lpszName);
  // 0 without a skin service.
  int LoadSkin(const wchar_t* lpszSkinName);

 private:
  ISkinInfo* SkinInfo();

  Source m_source;
  ISkinInfo* m_pSkinInfo = nullptr;
  bool m_bLookedForService = false;
  std::map<CString, SkinImagePtr> m_images;
  std::map<CString, std::unique_ptr<Gdiplus::Image>> m_files;
};
