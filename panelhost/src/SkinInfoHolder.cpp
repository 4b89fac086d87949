/*
 * Hands out skin images by name from one of three places: injected source callbacks, the skin
 * service, or image files on disk. Service images are cached per name and dropped whenever the
 * source, service or skin changes. File images are cached separately and kept.
 */
#include "SkinInfoHolder.h"

#include <win/Module.h>

#include "FileUtils.h"
#include "PanelUtils.h"

CSkinInfoHolder* CSkinInfoHolder::GetInstance() {
  static CSkinInfoHolder holder;
  return &holder;
}

void CSkinInfoHolder::SetSource(Source source) {
  m_source = std::move(source);
  m_images.clear();
}

void CSkinInfoHolder::SetSkinInfo(ISkinInfo* pSkinInfo) {
  m_pSkinInfo = pSkinInfo;
  // Setting null makes the next SkinInfo call try loading the library again.
  m_bLookedForService = pSkinInfo != nullptr;
  m_images.clear();
}

ISkinInfo* CSkinInfoHolder::SkinInfo() {
  if (!m_bLookedForService) {
    m_bLookedForService = true;
    // The client's own copy: the library stays loaded for the process's life.
    if (HMODULE module = ::LoadLibraryW(PanelUtils::GetExeDir() + L"Paintset.dll")) {
      auto create = reinterpret_cast<PFN_CreateSkinInfoInterface>(::GetProcAddress(module, "CreateSkinInfoInterface"));
      m_pSkinInfo = create ? create() : nullptr;
      if (!m_pSkinInfo) ::FreeLibrary(module);
    }
  }
  return m_pSkinInfo;
}

Gdiplus::Image* CSkinInfoHolder::GetImage(const wchar_t* lpszName) {
  if (!lpszName || !*lpszName) return nullptr;
  if (m_source.getImage) {
    // If the injected source has no image, the name is tried as a file; the service is not asked.
    if (Gdiplus::Image* image = m_source.getImage(lpszName)) return image;
  } else if (ISkinInfo* pSkin = SkinInfo()) {
    CString name(lpszName);
    auto it = m_images.find(name);
    if (it != m_images.end()) return it->second.get();
    SkinImagePtr image = pSkin->GetImage(lpszName);
    // A service that lacks the image returns null without trying a file.
    if (!image) return nullptr;
    return (m_images[name] = image).get();
  }
  CString name(lpszName);
  auto it = m_files.find(name);
  if (it != m_files.end()) return it->second.get();
  if (!FileUtils::IsExist(lpszName)) return nullptr;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(lpszName));
  // A missing, unreadable or zero-width file is not cached, so it is tried again next time.
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return nullptr;
  return (m_files[name] = std::move(image)).get();
}

int CSkinInfoHolder::LoadSkin(const wchar_t* lpszSkinName) {
  if (m_source.loadSkin) return m_source.loadSkin(lpszSkinName);
  ISkinInfo* pSkin = SkinInfo();
  if (!pSkin) return 0;
  BOOL loaded = pSkin->LoadSkin(lpszSkinName);
  m_images.clear();  // the next drawing asks the new skin
  return loaded;
}
