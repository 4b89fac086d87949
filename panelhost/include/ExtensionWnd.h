// The panel's page-window object of the client's page contract: one per
// specialty page, holding the page object (owned), the page's name and the
// file of its header icon.
#pragma once

#include <win/Platform.h>

#include <IUIExtensionWindow.h>

#include <ui/Afxwin.h>

class AFX_EXT_CLASS CExtensionWnd : public IUIExtensionWindow {
 public:
  // The page object passes to the new object; nTemplateId 0 makes the page a plain child window.
  CExtensionWnd(LPCTSTR lpszName, LPCTSTR lpszIconFile, CWnd* pPage, int nTemplateId);
  virtual ~CExtensionWnd();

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

  CWnd* GetPage() const { return m_pPage; }

 private:
  bool IsLive() const { return m_pPage && ::IsWindow(m_pPage->GetSafeHwnd()); }

  CWnd* m_pPage;
  CString m_strName;
  CString m_strIconFile;
  int m_nTemplateId;
  CString m_strCmdLine;
};
