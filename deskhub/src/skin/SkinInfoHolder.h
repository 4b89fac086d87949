#pragma once

#include "DeskhubApi.h"

#include <ISkinInfo.h>

// The client's way to the skin service: the Paintset library beside the
// running program, loaded once on first use and kept for the life of the
// process. Without the library or its factory the holder keeps no service;
// LoadSkin then answers FALSE and GetImage null.
class DESKHUB_API CSkinInfoHolder {
 public:
  static CSkinInfoHolder* GetInstance();

  ISkinInfo* Get() const { return m_pSkinInfo; }
  BOOL LoadSkin(LPCWSTR skinName);
  SkinImagePtr GetImage(LPCWSTR imageName);

  // The service of the library at that path, or null; the library stays
  // loaded when it gives one and is freed again otherwise.
  static ISkinInfo* LoadSkinInfoInterface(LPCWSTR path);

  // A holder over the library at that path (the process-wide one takes the
  // program folder's Paintset.dll).
  explicit CSkinInfoHolder(LPCWSTR path);

 private:
  ISkinInfo* m_pSkinInfo = nullptr;
};
