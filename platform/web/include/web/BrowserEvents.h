// What a browser tells the view that shows it. Every hook is called on the
// thread that owns the browser, from PumpEvents or from inside a call the view
// made (a page function that calls back, an alert raised while it runs). The
// defaults do what a browser without a host would do.
#pragma once
#include "WebApi.h"
#include "WebTypes.h"

#include <string>
#include <vector>

#ifndef DISP_E_UNKNOWNNAME
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#endif
#ifndef DISP_E_EXCEPTION
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#endif

namespace ktn::web {

class KTN_WEB_API BrowserEvents {
 public:
  virtual ~BrowserEvents();

  // A navigation is about to start (the view's own or one the page started).
  // True cancels it. topLevel is false for a frame.
  virtual bool OnBeforeNavigate(const std::wstring& url, bool topLevel);
  // A document, the page or one of its frames, has completed.
  virtual void OnDocumentComplete(const std::wstring& url, bool topLevel);
  // A navigation failed (no such resource, the server refused, a network error);
  // status is the HTTP status when there was one, else 0.
  virtual void OnNavigateError(const std::wstring& url, int status, const std::wstring& reason);
  // The engine stopped answering or died. The browser is ready to start again
  // on the next navigation; no document is loaded.
  virtual void OnEngineFailure(WebStatus status, const std::wstring& reason);

  // A script's alert or confirmation. caption is the engine's default caption
  // (DefaultMessageCaption()); the result of a confirmation is IDOK or IDCANCEL,
  // of an alert ignored. The default answers IDOK.
  virtual int OnShowMessage(MessageKind kind, const std::wstring& text, const std::wstring& caption);

  // The user asked for the page's context menu at point (client coordinates)
  // over element. True: the view handled it; false: the browser's own menu
  // (which a headless engine does not draw).
  virtual bool OnContextMenu(MenuKind kind, POINT point, const ElementRef& element);

  // The page called window.external.<method>(args...). Only pages the trust
  // settings allow get here. Return S_OK with *result filled in, or
  // DISP_E_UNKNOWNNAME for a method the host does not have (the page's call
  // then throws), or another failure code (the page's call throws).
  virtual HRESULT OnExternalCall(const std::wstring& method, const std::vector<PageValue>& args, PageValue* result);

  // The page's picture changed; the view repaints from Browser::Picture.
  virtual void OnPictureChanged();
};

}  // namespace ktn::web
