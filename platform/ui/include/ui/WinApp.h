// CWinApp: the application object with its profile and resource module.
#pragma once
#include "UiApi.h"

#include <ui/WinThread.h>

class KTN_UI_API CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  // Keeps the profile under HKCU\Software\<key>\<application name>.
  void SetRegistryKey(LPCWSTR key);
  CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
  // The caller frees *data with delete[].
  BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, BYTE** data, UINT* bytes);
  BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCWSTR name) const { return ::LoadCursorW(nullptr, name); }
  HICON LoadIcon(UINT id) const;
  HICON LoadStandardIcon(LPCWSTR name) const { return ::LoadIconW(nullptr, name); }

  CString m_strAppName;
  CString m_strRegistryKey;
  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszRegistryKey = nullptr;
  LPCWSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;
};

KTN_UI_API CWinApp* AfxGetApp();
KTN_UI_API HINSTANCE AfxGetInstanceHandle();
KTN_UI_API HINSTANCE AfxGetResourceHandle();
KTN_UI_API void AfxSetResourceHandle(HINSTANCE module);
// The first module of the chain (the current resource module, then every
// registered module) that holds the resource.
KTN_UI_API HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
