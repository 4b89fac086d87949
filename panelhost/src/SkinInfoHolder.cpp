#include "SkinInfoHolder.h"

#include "FileUtils.h"

CSkinInfoHolder* CSkinInfoHolder::GetInstance() {
  static CSkinInfoHolder holder;
  return &holder;
}

void CSkinInfoHolder::SetSource(Source source) { m_source = std::move(source); }

Gdiplus::Image* CSkinInfoHolder::GetImage(const wchar_t* lpszName) {
  if (!lpszName || !*lpszName) return nullptr;
  if (m_source.getImage)
    if (Gdiplus::Image* image = m_source.getImage(lpszName)) return image;
  CString name(lpszName);
  auto it = m_files.find(name);
  if (it != m_files.end()) return it->second.get();
  if (!FileUtils::IsExist(lpszName)) return nullptr;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(lpszName));
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return nullptr;
  return (m_files[name] = std::move(image)).get();
}

int CSkinInfoHolder::LoadSkin(const wchar_t* lpszSkinName) {
  return m_source.loadSkin ? m_source.loadSkin(lpszSkinName) : 0;
}
