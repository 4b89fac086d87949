#pragma once

#include <IUIExtensionWindow.h>

#include <ui/Dialog.h>
#include <ui/Wnd.h>

// The client's own page window object: a page window it creates on demand, or
// a window-less item that starts a program when asked to become current.
class CExtensionWnd : public IUIExtensionWindow {
 public:
  // A page of a plain child window (owned).
  CExtensionWnd(CWnd* page, LPCWSTR name, LPCWSTR iconFile);
  // A page of a child dialog on its template (owned).
  CExtensionWnd(CDialog* page, UINT templateId, LPCWSTR name, LPCWSTR iconFile);
  // A window-less item that starts the program of that file name from the
  // program's folder.
  CExtensionWnd(LPCWSTR name, LPCWSTR iconFile, LPCWSTR programFile);

  BOOL Create(HWND parent, const SIZE* size) override;
  HWND GetHwnd() override;
  BOOL Activate(BOOL activate) override;
  BOOL Show(BOOL show) override;
  void Resize(const SIZE* size) override;
  LRESULT Notify(BOOL active) override;
  BOOL QueryClose(LPARAM param) override;
  void DestroyWindow() override;
  void Release() override;
  const wchar_t* GetName() override;
  const wchar_t* GetIconFile() override;

 private:
  ~CExtensionWnd();
  bool IsLive();

  CWnd* m_pPage = nullptr;
  CString m_strName;
  CString m_strIconFile;
  UINT m_nTemplateId = 0;  // 0: the page is a plain child window
  CString m_strProgramFile;
};
