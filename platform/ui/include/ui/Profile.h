// Where the application profile lives: by default the registry store under
// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>, as the
// framework keeps it; another store plugs in through SetProfileStore.
#pragma once
#include "UiApi.h"

#include <win/Types.h>

#include <optional>
#include <string>
#include <vector>

namespace ktn::ui {

class KTN_UI_API ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // root: the profile's registry path ("Software\<key>\<app>") or an ini file name.
  virtual std::optional<std::wstring> ReadString(const std::wstring& root, const std::wstring& section,
                                                 const std::wstring& entry) = 0;
  virtual bool WriteString(const std::wstring& root, const std::wstring& section, const std::wstring& entry,
                           const std::wstring* value) = 0;  // null deletes the entry
  virtual std::optional<DWORD> ReadInt(const std::wstring& root, const std::wstring& section,
                                       const std::wstring& entry) = 0;
  virtual bool WriteInt(const std::wstring& root, const std::wstring& section, const std::wstring& entry,
                        DWORD value) = 0;
  virtual std::optional<std::vector<BYTE>> ReadBinary(const std::wstring& root, const std::wstring& section,
                                                      const std::wstring& entry) = 0;
  virtual bool WriteBinary(const std::wstring& root, const std::wstring& section, const std::wstring& entry,
                           const std::vector<BYTE>& value) = 0;
};

// The store in use (never null); passing null restores the registry store.
KTN_UI_API ProfileStore& CurrentProfileStore();
KTN_UI_API void SetProfileStore(ProfileStore* store);
// Switches to a fresh, empty store kept in memory (tests).
KTN_UI_API void ResetMemoryProfile();

}  // namespace ktn::ui
