// CMoxHtmlView: the suite's web-browser view. Placed in a dialog in place of
// a static control (or as a view of a frame), it shows pages without border
// and scroll bars, decides the page's context menu by its mode, puts its own
// title on the page's alert boxes, gives the page its automation object as
// the page's external object (a derived class adds the methods to its
// dispatch map), calls the page's script functions by name with text
// arguments, and reads and writes the values of the page's form elements.
#pragma once
#include "CtlkitApi.h"
#include "MoxOleDropTarget.h"

#include <ui/Rect.h>
#include <webview/HtmlView.h>
#include <webview/MsHtml.h>
#include <win/Collections.h>

enum CONTEXT_MENU_MODE : int {
  MenuNone = 0,             // no context menu at all
  MenuDefault = 1,          // the browser's own menus
  MenuTextAndControls = 2,  // the browser's menu over a text selection and form controls only
  MenuCustom = 3,           // OnShowCustomContextMenu decides, but a text selection gets the browser's menu
};

class CTLKIT_API CMoxHtmlView : public CHtmlView {
 public:
  // mode: non-zero makes a view of a frame window, zero a child control of a dialog.
  explicit CMoxHtmlView(int mode = 0);
  ~CMoxHtmlView() override;
  // Dynamic creation: a child-control view.
  static CMoxHtmlView* CreateObject();

  using CWnd::Create;
  BOOL Create(const CRect& rect, CWnd* parent, UINT id);
  BOOL CreateFromStatic(UINT id, CWnd* dialog);

  void SetContextMenuMode(CONTEXT_MENU_MODE mode) { contextMenuMode = mode; }
  CONTEXT_MENU_MODE GetContextMenuMode() const { return contextMenuMode; }
  void SetDefaultMsgBoxTitle(const CString& title) { defaultMsgBoxTitle = title; }
  // Takes effect when the browser next asks for host information.
  void SetHostInfoFlag(DWORD flags) { hostInfoFlags = flags; }
  DWORD GetHostInfoFlag() const { return hostInfoFlags; }
  BOOL IsFrameView() const { return frameView != 0; }

  // Browser callbacks.
  BOOL CreateControlSite(COleControlContainer* container, COleControlSite** site, UINT id, REFCLSID clsid) override;
  HRESULT OnShowContextMenu(DWORD id, LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object) override;
  HRESULT OnGetExternal(LPDISPATCH* out) override;
  HRESULT OnGetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT OnGetDropTarget(LPDROPTARGET browserTarget, LPDROPTARGET* out) override;
  void OnDocumentComplete(LPCWSTR url) override;
  virtual HRESULT OnShowMessage(HWND window, const CString& text, const CString& caption, DWORD type,
                                const CString& helpFile, DWORD helpContext, LRESULT* result);
  virtual HRESULT OnShowCustomContextMenu(LPPOINT point, LPUNKNOWN commandTarget, LPDISPATCH object);

  // The page's elements, by id or name.
  BOOL GetElementValue(const CString& idOrName, CString& value);
  BOOL PutElementValue(const CString& idOrName, const CString& value);
  BOOL PutElementHtml(const CString& idOrName, const CString& html);
  void ElementSetFocus(const CString& idOrName);
  // With a reference the caller releases; null when there is no such element.
  IHTMLStyle* GetElementStyle(const CString& idOrName);
  HRESULT GetElement(LPCWSTR idOrName, IDispatch** out, BOOL* collection);
  HRESULT GetElement(LPCWSTR idOrName, IHTMLElement** out);
  HRESULT GetElementInterface(LPCWSTR idOrName, REFIID iid, void** out);

  // The page's script functions, called by name with text arguments in the given order.
  BOOL CallJScript(const CString& function, const CStringArray& args, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, const CString& arg1, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, const CString& arg1, const CString& arg2, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, const CString& arg1, const CString& arg2, const CString& arg3,
                   _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, int arg1, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, int arg1, int arg2, _variant_t* result = nullptr);
  BOOL CallJScript(const CString& function, int arg1, int arg2, int arg3, _variant_t* result = nullptr);
  BOOL JScriptOK() const { return scriptDocument != nullptr; }

 protected:
  BOOL GetJScript(CComPtr<IDispatch>& script);
  BOOL GetJScripts(CComPtr<IHTMLElementCollection>& scripts);
  BOOL SetScriptDocument();
  // The first function a script text declares: its name, with its parameter names; the text keeps what follows.
  CString ScanJScript(CString& script, CStringArray& params);
  CString GetNextToken(CString& source, const CString& delimiter, int trim, int findOneOf);
  CString GetSystemErrorMessage(DWORD code);

  // Window handling.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  CONTEXT_MENU_MODE contextMenuMode = MenuDefault;
  CString defaultMsgBoxTitle{L"MOX HTMLVIEW"};
  DWORD hostInfoFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO | DOCHOSTUIFLAG_THEME;
  int frameView;
  CComPtr<IHTMLDocument2> scriptDocument;
  CMoxOleDropTarget dropTarget;

 private:
  // The first element of the id or name, with its element interface; null without a document or element.
  CComPtr<IHTMLElement> FirstElement(const CString& idOrName);
};
