// CRegistryManager: typed values under a current key path of one root key.
// Every operation opens the key it needs, works and closes it again.
//
// Numbers and structures are stored as REG_BINARY in a fixed little-endian
// layout: 32-bit integers (DWORD, int, BOOL, COLORREF), the 8-byte double,
// a date as its 8-byte date value and its 32-bit status (12 bytes), points and
// sizes as two 32-bit integers, rectangles as four, a font as the 92 bytes of
// its LOGFONTW on Windows (five 32-bit integers, eight bytes, 32 UTF-16 units of
// the face name). Texts are REG_SZ of at most 254 characters.
#pragma once

#include <win/Platform.h>
#include <win/Registry.h>

// Fonts come with the window system, when it is there.
#if __has_include(<ui/Font.h>)
#include <ui/Font.h>
#define KTN_REGISTRY_FONTS 1
#endif

class AFX_EXT_CLASS CRegistryManager {
 public:
  CRegistryManager();
  ~CRegistryManager();
  CRegistryManager(const CRegistryManager&) = default;
  CRegistryManager& operator=(const CRegistryManager&) = default;

  int ClearKey();
  // Only HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS.
  int SetRootKey(HKEY rootKey);
  HKEY GetRootKey() const { return m_hRootKey; }
  CString GetCurrentPath() const { return m_strCurrentPath; }
  int PathIsValid() const { return m_strCurrentPath.IsEmpty() ? 0 : 1; }

  // Makes path the current path when the key exists (or was created).
  int SetKey(LPCTSTR path, int create);
  int CreateKey(LPCTSTR path);
  // Below rootKey, or below the object's root when rootKey is null.
  int KeyExists(LPCTSTR path, HKEY rootKey = nullptr);
  // 1 when the key is gone afterwards; a key with subkeys is not deleted.
  int DeleteKey(LPCTSTR path);

  int ValueExists(LPCTSTR name);
  int DeleteValue(LPCTSTR name);
  int GetDataSize(LPCTSTR name);
  DWORD GetDataType(LPCTSTR name);
  int GetSubKeyCount();
  int GetValueCount();
  int RenameValue(LPCTSTR oldName, LPCTSTR newName);

  CString ReadString(LPCTSTR name, LPCTSTR defaultValue);
  DWORD ReadDword(LPCTSTR name, DWORD defaultValue);
  int ReadInt(LPCTSTR name, int defaultValue);
  BOOL ReadBool(LPCTSTR name, BOOL defaultValue);
  COLORREF ReadColor(LPCTSTR name, COLORREF defaultValue);
  double ReadFloat(LPCTSTR name, double defaultValue);
  COleDateTime ReadDateTime(LPCTSTR name, const COleDateTime& defaultValue);
  // CPoint, CSize and CRect pass as their Windows structures.
  int ReadPoint(LPCTSTR name, POINT* point);
  int ReadSize(LPCTSTR name, SIZE* size);
  int ReadRect(LPCTSTR name, RECT* rect);
#ifdef KTN_REGISTRY_FONTS
  // On success the font's old font is deleted and it takes the one read.
  int ReadFont(LPCTSTR name, CFont* font);
#endif

  int WriteString(LPCTSTR name, LPCTSTR value);
  int WriteDword(LPCTSTR name, DWORD value);
  int WriteInt(LPCTSTR name, int value);
  int WriteBool(LPCTSTR name, BOOL value);
  int WriteColor(LPCTSTR name, COLORREF value);
  int WriteFloat(LPCTSTR name, double value);
  int WriteDateTime(LPCTSTR name, const COleDateTime& value);
  int WritePoint(LPCTSTR name, const POINT* point);
  int WriteSize(LPCTSTR name, const SIZE* size);
  int WriteRect(LPCTSTR name, const RECT* rect);
#ifdef KTN_REGISTRY_FONTS
  int WriteFont(LPCTSTR name, CFont* font);
#endif

  HKEY m_hRootKey;
  BOOL m_bLazyWrite;
  LONG m_lLastError;
  CString m_strCurrentPath;

 private:
  // The value's bytes under the current path; false when the key or value
  // cannot be read or the value is longer than maxSize.
  bool ReadBytes(LPCTSTR name, BYTE* data, DWORD maxSize, DWORD* size, DWORD* type = nullptr);
  int WriteBytes(LPCTSTR name, DWORD type, const BYTE* data, DWORD size);
};
