// COleControlSite: the site in which a view hosts a control (here the
// browser). The browser asks its site for the host interfaces it knows
// (UI handler, show-UI, service provider...) through ExternalQueryInterface;
// a plain site answers none of them and the browser keeps its defaults.
// COleControlContainer: the window that holds the control.
#pragma once
#include "CmdTarget.h"
#include "WebViewApi.h"

class CWnd;

class KTN_WEBVIEW_API COleControlContainer {
 public:
  explicit COleControlContainer(CWnd* window) : m_pWnd(window) {}
  CWnd* m_pWnd;
};

class KTN_WEBVIEW_API COleControlSite : public CCmdTarget {
 public:
  explicit COleControlSite(COleControlContainer* container);
  ~COleControlSite() override;

  COleControlContainer* m_pCtrlCont;
};
