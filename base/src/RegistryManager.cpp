/*
 * Reads and writes registry values under a root key and a current subkey path. Each value call
 * opens m_hRootKey with m_strCurrentPath, performs one operation and closes the handle, so nothing
 * stays open between calls; SetKey or CreateKey choose the path first. Numbers, doubles, dates,
 * points, sizes, rectangles and fonts are stored as REG_BINARY little-endian byte images built by
 * Put32, and most matching reads demand the exact size. With m_bLazyWrite FALSE each change is
 * flushed at once, and m_lLastError is updated by only some calls.
 */
#include "RegistryManager.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// WriteString accepts at most 254 characters, so the text plus its NUL fits in the 255 units that
// ReadString asks for.
const int kStringChars = 255;  // the read buffer, with the terminating NUL

// Writes the low byte first on any host, so 0x11223344 becomes 44 33 22 11; Get32 reverses it.
void Put32(BYTE* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));
}

uint32_t Get32(const BYTE* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return v;
}

// SetRootKey accepts only these four roots.
bool IsPredefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}

}  // namespace

// Starts at HKEY_CURRENT_USER with an empty path, so calls act on that root itself until SetKey
// chooses a subkey.
CRegistryManager::CRegistryManager() : m_hRootKey(HKEY_CURRENT_USER), m_bLazyWrite(TRUE), m_lLastError(ERROR_SUCCESS) {}

CRegistryManager::~CRegistryManager() { ClearKey(); }

// Restores the constructor's settings and always returns 1; m_lLastError keeps its value.
int CRegistryManager::ClearKey() {
  m_strCurrentPath.Empty();
  m_hRootKey = HKEY_CURRENT_USER;
  m_bLazyWrite = TRUE;
  return 1;
}

int CRegistryManager::SetRootKey(HKEY rootKey) {
  // Any other handle returns 0 and leaves the root unchanged.
  if (!IsPredefined(rootKey)) return 0;
  m_hRootKey = rootKey;
  return 1;
}

int CRegistryManager::SetKey(LPCTSTR path, int create) {
  // A null or empty path selects the root key itself.
  if (!path || !*path) {
    m_strCurrentPath.Empty();
    return 1;
  }
  HKEY key = nullptr;
  // With create nonzero, a missing key is created with full access; a failure returns 0 and leaves
  // the current path as it was.
  if (create) {
    DWORD disposition = 0;
    if (RegCreateKeyExW(m_hRootKey, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
      return 0;
  } else {
    // Opened to see that it exists: read rights are enough.
    m_lLastError = RegOpenKeyExW(m_hRootKey, path, 0, KEY_READ, &key);
    if (m_lLastError != ERROR_SUCCESS) return 0;
  }
  // The path is recorded only after the key was opened or created.
  m_strCurrentPath = path;
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  return 1;
}

int CRegistryManager::CreateKey(LPCTSTR path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // A null path is passed as empty, which opens the root itself, and is recorded as an empty
  // current path.
  if (RegCreateKeyExW(m_hRootKey, path ? path : L"", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return 0;
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  m_strCurrentPath = path ? path : L"";
  return 1;
}

int CRegistryManager::KeyExists(LPCTSTR path, HKEY rootKey) {
  HKEY key = nullptr;
  // A null rootKey means the member root; the path is relative to whichever root is used.
  if (RegOpenKeyExW(rootKey ? rootKey : m_hRootKey, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  RegCloseKey(key);
  return 1;
}

int CRegistryManager::DeleteKey(LPCTSTR path) {
  // A missing key counts as deleted. RegDeleteKeyW removes only a key without subkeys, so a key
  // that has subkeys returns 0.
  if (!KeyExists(path)) return 1;
  return RegDeleteKeyW(m_hRootKey, path) == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryManager::ValueExists(LPCTSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  // A null or empty name queries the key's default value.
  LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryManager::DeleteValue(LPCTSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return 0;
  LONG rc = RegDeleteValueW(key, name);
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryManager::GetDataSize(LPCTSTR name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
  DWORD size = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  // The size is in bytes and includes the NUL of string values; -1 covers both a missing key and a
  // missing value.
  return rc == ERROR_SUCCESS ? static_cast<int>(size) : -1;
}

DWORD CRegistryManager::GetDataType(LPCTSTR name) {
  HKEY key = nullptr;
  m_lLastError = RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_QUERY_VALUE, &key);
  if (m_lLastError != ERROR_SUCCESS) return 0;
  DWORD type = 0;
  m_lLastError = RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr);
  RegCloseKey(key);
  // 0 means failure but is also the value of REG_NONE, so m_lLastError tells the two apart.
  return m_lLastError == ERROR_SUCCESS ? type : 0;
}

// Both counts return -1 when the key cannot be opened or queried.
int CRegistryManager::GetSubKeyCount() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD subKeys = 0;
  LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? static_cast<int>(subKeys) : -1;
}

int CRegistryManager::GetValueCount() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD values = 0;
  LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? static_cast<int>(values) : -1;
}

int CRegistryManager::RenameValue(LPCTSTR, LPCTSTR) { return 0; }

bool CRegistryManager::ReadBytes(LPCTSTR name, BYTE* data, DWORD maxSize, DWORD* size, DWORD* type) {
  HKEY key = nullptr;
  m_lLastError = RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_READ, &key);
  if (m_lLastError != ERROR_SUCCESS) return false;
  // maxSize is the buffer's size in bytes; a larger value makes the query fail, so the read
  // returns false. size and type are optional.
  DWORD got = maxSize, kind = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, &kind, data, &got);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  if (size) *size = got;
  if (type) *type = kind;
  return true;
}

int CRegistryManager::WriteBytes(LPCTSTR name, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  // The current key must already exist, because this opens it and never creates it.
  if (RegOpenKeyExW(m_hRootKey, m_strCurrentPath, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
  LONG rc = RegSetValueExW(key, name, 0, type, data, size);
  if (!m_bLazyWrite) RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

CString CRegistryManager::ReadString(LPCTSTR name, LPCTSTR defaultValue) {
  TCHAR buffer[kStringChars + 1] = {};
  DWORD size = 0, type = 0;
  // Asks for 255 characters' worth of bytes, leaving the 256th unit for the NUL written below.
  if (!ReadBytes(name, reinterpret_cast<BYTE*>(buffer), kStringChars * sizeof(TCHAR), &size, &type))
    return defaultValue;
  // Expandable strings are returned without their variables expanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultValue;
  // Terminates at the stored length, capped at 255. "abc" stored with its NUL is 8 bytes, so index
  // 4 is set; a value stored without a NUL is still terminated.
  buffer[size / sizeof(TCHAR) < kStringChars ? size / sizeof(TCHAR) : kStringChars] = L'\0';
  return buffer;
}

DWORD CRegistryManager::ReadDword(LPCTSTR name, DWORD defaultValue) {
  BYTE bytes[4] = {};
  // Reads up to 4 bytes whatever the value type, so REG_DWORD values read as well as REG_BINARY
  // ones. A shorter value keeps zero high bytes (34 12 reads as 0x1234), and a longer one fails
  // and gives the default.
  return ReadBytes(name, bytes, sizeof bytes, nullptr) ? Get32(bytes) : defaultValue;
}

// Reinterprets the DWORD, so -1 round-trips through 0xFFFFFFFF.
int CRegistryManager::ReadInt(LPCTSTR name, int defaultValue) {
  return static_cast<int>(ReadDword(name, static_cast<DWORD>(defaultValue)));
}

BOOL CRegistryManager::ReadBool(LPCTSTR name, BOOL defaultValue) { return ReadInt(name, defaultValue); }

COLORREF CRegistryManager::ReadColor(LPCTSTR name, COLORREF defaultValue) { return ReadDword(name, defaultValue); }

double CRegistryManager::ReadFloat(LPCTSTR name, double defaultValue) {
  BYTE bytes[8] = {};
  if (!ReadBytes(name, bytes, sizeof bytes, nullptr)) return defaultValue;
  // Rebuilds the double's bit pattern, low 4 bytes first, as WriteFloat stores it; a shorter value
  // leaves zero bytes and is not rejected.
  uint64_t bits = Get32(bytes) | (static_cast<uint64_t>(Get32(bytes + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

COleDateTime CRegistryManager::ReadDateTime(LPCTSTR name, const COleDateTime& defaultValue) {
  BYTE bytes[12];
  DWORD size = 0;
  // Needs exactly 12 bytes: the 8-byte m_dt double, then the status as a 32-bit integer.
  if (!ReadBytes(name, bytes, sizeof bytes, &size) || size != sizeof bytes) return defaultValue;
  uint64_t bits = Get32(bytes) | (static_cast<uint64_t>(Get32(bytes + 4)) << 32);
  COleDateTime value;
  std::memcpy(&value.m_dt, &bits, sizeof bits);
  value.m_status = static_cast<COleDateTime::DateTimeStatus>(static_cast<int32_t>(Get32(bytes + 8)));
  return value;
}

int CRegistryManager::ReadPoint(LPCTSTR name, POINT* point) {
  BYTE bytes[8];
  DWORD size = 0;
  // Needs exactly 8 bytes, x then y; ReadSize uses the same layout for cx and cy.
  if (!point || !ReadBytes(name, bytes, sizeof bytes, &size) || size != sizeof bytes) return 0;
  point->x = static_cast<LONG>(Get32(bytes));
  point->y = static_cast<LONG>(Get32(bytes + 4));
  return 1;
}

int CRegistryManager::ReadSize(LPCTSTR name, SIZE* sz) {
  BYTE bytes[8];
  DWORD size = 0;
  if (!sz || !ReadBytes(name, bytes, sizeof bytes, &size) || size != sizeof bytes) return 0;
  sz->cx = static_cast<LONG>(Get32(bytes));
  sz->cy = static_cast<LONG>(Get32(bytes + 4));
  return 1;
}

// Needs 16 bytes in the order left, top, right, bottom, matching WriteRect.
int CRegistryManager::ReadRect(LPCTSTR name, RECT* rect) {
  BYTE bytes[16];
  DWORD size = 0;
  if (!rect || !ReadBytes(name, bytes, sizeof bytes, &size) || size != sizeof bytes) return 0;
  rect->left = static_cast<LONG>(Get32(bytes));
  rect->top = static_cast<LONG>(Get32(bytes + 4));
  rect->right = static_cast<LONG>(Get32(bytes + 8));
  rect->bottom = static_cast<LONG>(Get32(bytes + 12));
  return 1;
}

int CRegistryManager::WriteString(LPCTSTR name, LPCTSTR value) {
  // A null value is stored as an empty string.
  if (!value) value = L"";
  size_t length = std::wcslen(value);
  // Strings of 255 characters or more are refused without writing and return 0.
  if (length >= static_cast<size_t>(kStringChars)) return 0;
  return WriteBytes(name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                    static_cast<DWORD>((length + 1) * sizeof(TCHAR)));
}

// Stored as REG_BINARY rather than REG_DWORD; ReadDword reads either.
int CRegistryManager::WriteDword(LPCTSTR name, DWORD value) {
  BYTE bytes[4];
  Put32(bytes, value);
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

int CRegistryManager::WriteInt(LPCTSTR name, int value) { return WriteDword(name, static_cast<DWORD>(value)); }

int CRegistryManager::WriteBool(LPCTSTR name, BOOL value) { return WriteInt(name, value); }

int CRegistryManager::WriteColor(LPCTSTR name, COLORREF value) { return WriteDword(name, value); }

// Stores the double's raw 8-byte bit pattern, low half first.
int CRegistryManager::WriteFloat(LPCTSTR name, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  BYTE bytes[8];
  Put32(bytes, static_cast<uint32_t>(bits));
  Put32(bytes + 4, static_cast<uint32_t>(bits >> 32));
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

int CRegistryManager::WriteDateTime(LPCTSTR name, const COleDateTime& value) {
  uint64_t bits;
  std::memcpy(&bits, &value.m_dt, sizeof bits);
  BYTE bytes[12];
  Put32(bytes, static_cast<uint32_t>(bits));
  Put32(bytes + 4, static_cast<uint32_t>(bits >> 32));
  Put32(bytes + 8, static_cast<uint32_t>(static_cast<int32_t>(value.m_status)));
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

int CRegistryManager::WritePoint(LPCTSTR name, const POINT* point) {
  if (!point) return 0;
  BYTE bytes[8];
  Put32(bytes, static_cast<uint32_t>(point->x));
  Put32(bytes + 4, static_cast<uint32_t>(point->y));
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

int CRegistryManager::WriteSize(LPCTSTR name, const SIZE* sz) {
  if (!sz) return 0;
  BYTE bytes[8];
  Put32(bytes, static_cast<uint32_t>(sz->cx));
  Put32(bytes + 4, static_cast<uint32_t>(sz->cy));
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

int CRegistryManager::WriteRect(LPCTSTR name, const RECT* rect) {
  if (!rect) return 0;
  BYTE bytes[16];
  Put32(bytes, static_cast<uint32_t>(rect->left));
  Put32(bytes + 4, static_cast<uint32_t>(rect->top));
  Put32(bytes + 8, static_cast<uint32_t>(rect->right));
  Put32(bytes + 12, static_cast<uint32_t>(rect->bottom));
  return WriteBytes(name, REG_BINARY, bytes, sizeof bytes);
}

#ifdef KTN_REGISTRY_FONTS

namespace {

// 92 bytes = 5 LONGs (20 bytes) + 8 one-byte fields + 32 UTF-16 units of face name (64 bytes).
const DWORD kFontBytes = 92;
const int kFaceUnits = 32;

void EncodeFont(const LOGFONTW& lf, BYTE* out) {
  const LONG longs[5] = {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight};
  for (int i = 0; i < 5; ++i) Put32(out + 4 * i, static_cast<uint32_t>(longs[i]));
  const BYTE bytes[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                         lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
  // Bytes 20 to 27 hold the eight byte-sized fields in LOGFONT order.
  std::memcpy(out + 20, bytes, 8);
  // The face name is stored as UTF-16 whatever the width of wchar_t, and is cut to 31 units so
  // unit 31 is always NUL.
  std::u16string face = CodePage::ToUtf16(std::wstring(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)));
  if (face.size() > kFaceUnits - 1) face.resize(kFaceUnits - 1);
  for (int i = 0; i < kFaceUnits; ++i) {
    char16_t u = i < static_cast<int>(face.size()) ? face[i] : u'\0';
    out[28 + 2 * i] = static_cast<BYTE>(u & 0xFF);
    out[29 + 2 * i] = static_cast<BYTE>(u >> 8);
  }
}

void DecodeFont(const BYTE* in, LOGFONTW& lf) {
  // Starts from a zeroed LOGFONTW.
  lf = LOGFONTW{};
  lf.lfHeight = static_cast<LONG>(Get32(in));
  lf.lfWidth = static_cast<LONG>(Get32(in + 4));
  lf.lfEscapement = static_cast<LONG>(Get32(in + 8));
  lf.lfOrientation = static_cast<LONG>(Get32(in + 12));
  lf.lfWeight = static_cast<LONG>(Get32(in + 16));
  lf.lfItalic = in[20];
  lf.lfUnderline = in[21];
  lf.lfStrikeOut = in[22];
  lf.lfCharSet = in[23];
  lf.lfOutPrecision = in[24];
  lf.lfClipPrecision = in[25];
  lf.lfQuality = in[26];
  lf.lfPitchAndFamily = in[27];
  std::u16string face;
  // Stops at the first NUL unit or after 32 units.
  for (int i = 0; i < kFaceUnits; ++i) {
    char16_t u = static_cast<char16_t>(in[28 + 2 * i] | (in[29 + 2 * i] << 8));
    if (u == 0) break;
    face += u;
  }
  std::wstring text = CodePage::FromUtf16(face);
  // Copies at most LF_FACESIZE - 1 characters and always terminates the name.
  size_t n = std::min<size_t>(text.size(), LF_FACESIZE - 1);
  std::wmemcpy(lf.lfFaceName, text.data(), n);
  lf.lfFaceName[n] = L'\0';
}

}  // namespace

int CRegistryManager::ReadFont(LPCTSTR name, CFont* font) {
  BYTE bytes[kFontBytes];
  DWORD size = 0;
  // Anything but exactly 92 bytes returns 0 without touching the font.
  if (!font || !ReadBytes(name, bytes, kFontBytes, &size) || size != kFontBytes) return 0;
  LOGFONTW lf;
  DecodeFont(bytes, lf);
  // The font's current object is released first, so if creation then fails the font is left empty.
  font->DeleteObject();
  return font->CreateFontIndirect(&lf) ? 1 : 0;
}

int CRegistryManager::WriteFont(LPCTSTR name, CFont* font) {
  LOGFONTW lf{};
  // The font must hold a GDI object whose LOGFONT can be read.
  if (!font || !font->GetSafeHandle() || !font->GetLogFont(&lf)) return 0;
  BYTE bytes[kFontBytes];
  EncodeFont(lf, bytes);
  return WriteBytes(name, REG_BINARY, bytes, kFontBytes);
}

#endif
