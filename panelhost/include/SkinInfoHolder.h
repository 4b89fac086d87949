// The panel's way to the client's skin images. Every drawing of the panel asks
// for its images by name here and keeps no image pointer, so a skin change
// needs only a repaint.
//
// In the client's process the images come from the process-wide skin service,
// which the client hands to the holder as an image source; a name that is an
// existing file path (a pack's icon) is loaded from disk, as the skin service
// does. Without a source only such paths give images: the windows then draw
// their backgrounds and texts only.
#pragma once

#include <win/Platform.h>

#include <functional>
#include <map>
#include <memory>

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
  bool HasSource() const { return static_cast<bool>(m_source.getImage); }
  // Null when neither the skin nor the disk has it; the holder keeps what it
  // loaded from disk.
  Gdiplus::Image* GetImage(const wchar_t* lpszName);
  // 0 without a skin service.
  int LoadSkin(const wchar_t* lpszSkinName);

 private:
  Source m_source;
  std::map<CString, std::unique_ptr<Gdiplus::Image>> m_files;
};
