/*
 * Locates this library's own module, registers its string table during static initialization, and
 * wraps string loading and message boxes, whose caption comes from that table.
 */
#include "MfcUtils.h"

#include "BasekitResource.h"

namespace {

// Has no body; only its address is used, to find the module that contains this code.
void AnchorOfThisLibrary() {}

HINSTANCE BasekitInstance() {
  // Computed once, on the first call.
  static HINSTANCE instance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&AnchorOfThisLibrary));
  return instance;
}

// The string table of the library, registered when the library loads.
const ktn::StringResource kStrings[] = {
    {IDS_BASEKIT_MSGBOX_CAPTION, L"出错啦"},
};

struct RegisterStrings {
  RegisterStrings() { ktn::RegisterStringTable(BasekitInstance(), kStrings, _countof(kStrings)); }
} g_registerStrings;

}  // namespace

namespace MfcUtils {

bool LoadStr(UINT nID, CString& strText) {
  TCHAR buffer[1024];
  int n = LoadStringW(BasekitInstance(), nID, buffer, _countof(buffer));
  if (n <= 0) return false;
  strText = CString(buffer, n);
  return true;
}

CString GetMsgBoxCaption() {
  CString caption;
  if (!LoadStr(IDS_BASEKIT_MSGBOX_CAPTION, caption)) caption.Empty();
  return caption;
}

int ShowMessage(HWND hWnd, LPCTSTR lpszText, LPCTSTR lpszStyle) {
  UINT style = 0;
  bool yesNo = false;
  // Each style character adds an icon, and Y, y, N or n asks for Yes/No buttons; other characters
  // are ignored, and a null style gives a plain OK box.
  for (const TCHAR* p = lpszStyle ? lpszStyle : _T(""); *p; ++p) {
    switch (*p) {
      case L'!':
        style += MB_ICONEXCLAMATION;
        break;
      case L'?':
        style += MB_ICONQUESTION;
        break;
      case L'I':
      case L'i':
        style += MB_ICONINFORMATION;
        break;
      case L'X':
      case L'x':
        style += MB_ICONSTOP;
        break;
      case L'Y':
      case L'y':
      case L'N':
      case L'n':
        yesNo = true;
        break;
      default:
        break;
    }
  }
  if (yesNo) style |= MB_YESNO;
  style |= MB_TASKMODAL;
  return MessageBox(hWnd, lpszText, GetMsgBoxCaption(), style);
}

int Get00Strings(LPCTSTR lpszList, CStringArray& arrTexts) {
  arrTexts.RemoveAll();
  if (!lpszList) return 0;
  // Reads consecutive NUL-terminated strings until an empty one, so "a\0bc\0\0" yields a and bc.
  for (const TCHAR* p = lpszList; *p; p += wcslen(p) + 1) arrTexts.Add(p);
  return static_cast<int>(arrTexts.GetSize());
}

}  // namespace MfcUtils
