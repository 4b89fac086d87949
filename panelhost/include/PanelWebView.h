// The browser view inside an online resources page. It hands the page the
// owner's automation object as window.external only while the owner's bridge
// is open, shows no context menu, swallows F5 and the browser's Ctrl keys for
// new window, open, address and print, and reports complete documents to its
// owner.
#pragma once

#include <win/Platform.h>

#include "MoxHtmlView.h"

class CDlgHtmlView;

class AFX_EXT_CLASS CPanelWebView : public CMoxHtmlView {
 public:
  explicit CPanelWebView(CDlgHtmlView* pOwner);

  HRESULT OnGetExternal(LPDISPATCH* out) override;
  HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) override;
  HRESULT OnTranslateAccelerator(LPMSG msg, const GUID* group, DWORD commandId) override;
  void OnDocumentComplete(LPCWSTR url) override;
  // Whether a key message is one the page may not have.
  static bool IsSwallowedKey(const MSG& msg);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void PostNcDestroy() override {}

 private:
  CDlgHtmlView* m_pOwner;
};
