// Message boxes and string resources of the base library.
#pragma once

#include <win/Platform.h>

namespace MfcUtils {

AFX_EXT_CLASS bool LoadStr(UINT nID, CString& strText);
AFX_EXT_CLASS CString GetMsgBoxCaption();
// Style letters: ! exclamation, ? question, I information, X stop, Y/N yes and no.
AFX_EXT_CLASS int ShowMessage(HWND hWnd, LPCTSTR lpszText, LPCTSTR lpszStyle = _T(""));
// The texts of a list of NUL-terminated texts ending with an empty one.
AFX_EXT_CLASS int Get00Strings(LPCTSTR lpszList, CStringArray& arrTexts);

}  // namespace MfcUtils
