#include "skin/SkinInfoHolder.h"

#include "system/ExeDir.h"

#include <win/Module.h>

#include <memory>

CSkinInfoHolder* CSkinInfoHolder::GetInstance() {
  // Freed at exit; the service itself belongs to its library and is never
  // released.
  static std::unique_ptr<CSkinInfoHolder> holder = [] {
    CString path;
    path.Format(L"%s%s", static_cast<LPCWSTR>(GetExeDir()), L"Paintset.dll");
    return std::make_unique<CSkinInfoHolder>(path);
  }();
  return holder.get();
}

CSkinInfoHolder::CSkinInfoHolder(LPCWSTR path) : m_pSkinInfo(LoadSkinInfoInterface(path)) {}

ISkinInfo* CSkinInfoHolder::LoadSkinInfoInterface(LPCWSTR path) {
  // One load: the factory is looked up and called on the same handle.
  HMODULE module = ::LoadLibraryW(path);
  if (!module) return nullptr;
  auto create = reinterpret_cast<PFN_CreateSkinInfoInterface>(
      reinterpret_cast<void*>(::GetProcAddress(module, "CreateSkinInfoInterface")));
  ISkinInfo* skin = create ? create() : nullptr;
  if (!skin) ::FreeLibrary(module);
  return skin;
}

BOOL CSkinInfoHolder::LoadSkin(LPCWSTR skinName) { return m_pSkinInfo ? m_pSkinInfo->LoadSkin(skinName) : FALSE; }

SkinImagePtr CSkinInfoHolder::GetImage(LPCWSTR imageName) {
  return m_pSkinInfo ? m_pSkinInfo->GetImage(imageName) : nullptr;
}
