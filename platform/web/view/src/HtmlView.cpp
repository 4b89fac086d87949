/*
 * Implements CHtmlView as a window that shows the picture of a browser engine and feeds it input.
 * OnCreate makes the browser and connects it to a BrowserHost, which turns the browser's events
 * into the view's virtual handlers and into calls on the host site's IDocHostUIHandler and
 * IDocHostShowUI. OnCreate also gives the browser a wake-up that posts a registered message, so
 * pending events are pumped on the window's thread. OnPaint copies the engine's picture to the
 * window, and mouse and key messages are passed on in coordinates relative to the browser's
 * rectangle. A shared PageLink carries the browser pointer and a generation count to document
 * objects; when the engine fails, its reason is painted and the page is reloaded at most once a
 * minute.
 */
#include <webview/HtmlView.h>

#include <webview/DragDrop.h>

#include "HtmlDocument.h"
#include "HtmlElement.h"
#include "PageLink.h"

#include <ui/Bitmap.h>
#include <ui/DC.h>
#include <ui/PaintDC.h>
#include <ui/WinApp.h>
#include <web/ResourcePages.h>
#include <win/Clock.h>
#include <win/Diagnostics.h>

namespace {

using ktn::web::MouseInput;
using ktn::web::PageValue;
using ktn::web::WebStatus;

// The id of the browser control in its view.
constexpr UINT kBrowserControlId = 0xE900;

// The message a view posts itself when its browser has events waiting.
UINT BrowserEventsMessage() {
  // Registered on the first call and cached in a function static, so every view compares against
  // the same message id.
  static const UINT message = RegisterWindowMessageW(L"KtnHtmlViewBrowserEvents");
  return message;
}

UINT ReloadAfterFailureMessage() {
  static const UINT message = RegisterWindowMessageW(L"KtnHtmlViewReloadAfterFailure");
  return message;
}

// A page whose engine failed is loaded again on the view's own at most this often.
constexpr ULONGLONG kLeastBetweenReloadsMs = 60 * 1000;
// A reload the browser refuses (a new engine cannot start while a call still waits on the old
// one) is tried again this often, this many times.
constexpr UINT kReloadRetryMs = 250;
// At 250 ms apart, these tries keep going for about ten seconds after the first refused reload.
constexpr int kReloadTries = 40;
// The view's own timer for those tries (out of the way of a derived view's timers).
constexpr UINT_PTR kReloadTimer = 0x4B544E52;

// Only Shift and Control are passed on; the button bits in the mouse flags are dropped.
unsigned Modifiers(UINT flags) { return flags & (MK_SHIFT | MK_CONTROL); }

unsigned KeyModifiers() {
  unsigned m = 0;
  // GetKeyState is negative while the key is down, as of the message now being handled.
  if (GetKeyState(VK_SHIFT) < 0) m |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) m |= MK_CONTROL;
  return m;
}

// The browser's own drop target: what is dragged over the view goes to the page.
class BrowserDropTarget : public IDropTarget, private ktn::webview::RefCounted {
 public:
  explicit BrowserDropTarget(CHtmlView* view) : m_view(view) {}
  // Called from the view's destructor, so a drag call that still reaches this target finds no view
  // and returns an error instead of using the destroyed view.
  void Detach() { m_view = nullptr; }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDropTarget)) return E_NOINTERFACE;
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return AddRefImpl(); }
  ULONG Release() override { return ReleaseImpl(); }

  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
    ktn::web::Browser* browser = Browser();
    if (!browser || !effect || !data) return E_UNEXPECTED_;
    // The data is kept because DragOver is given none, and Drop falls back to it when it is given
    // none.
    m_data = data->Data();
    return ktn::webview::HResultOf(browser->DragEnter(m_data, Client(point), keyState, effect));
  }
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
    ktn::web::Browser* browser = Browser();
    if (!browser || !effect) return E_UNEXPECTED_;
    return ktn::webview::HResultOf(browser->DragOver(Client(point), keyState, effect));
  }
  HRESULT DragLeave() override {
    ktn::web::Browser* browser = Browser();
    if (!browser) return E_UNEXPECTED_;
    return ktn::webview::HResultOf(browser->DragLeave());
  }
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
    ktn::web::Browser* browser = Browser();
    if (!browser || !effect) return E_UNEXPECTED_;
    if (data) m_data = data->Data();
    return ktn::webview::HResultOf(browser->Drop(m_data, Client(point), keyState, effect));
  }

 private:
  static constexpr HRESULT E_UNEXPECTED_ = static_cast<HRESULT>(0x8000FFFFL);
  ktn::web::Browser* Browser() const { return m_view ? m_view->GetBrowser() : nullptr; }
  POINT Client(POINTL point) const {
    // Screen coordinates become view client coordinates, then browser coordinates. For example,
    // client point (120, 50) with the browser rectangle's top-left at (0, 20) gives (120, 30).
    POINT p{point.x, point.y};
    if (m_view && m_view->GetSafeHwnd()) m_view->ScreenToClient(&p);
    if (m_view) {
      p.x -= m_view->GetBrowserRect().left;
      p.y -= m_view->GetBrowserRect().top;
    }
    return p;
  }

  CHtmlView* m_view;
  ktn::web::DragData m_data;
};

}  // namespace

// What the browser tells the view, turned into the questions a browser asks
// its host site and into the view's events.
class CHtmlView::BrowserHost : public ktn::web::BrowserEvents {
 public:
  // The link is made here, before any browser exists, so document objects can hold it while
  // browsers are created and released.
  explicit BrowserHost(CHtmlView* view) : m_view(view), m_link(std::make_shared<ktn::webview::PageLink>()) {}

  const ktn::webview::SharedPageLink& Link() const { return m_link; }

  template <class I>
  CComPtr<I> SiteInterface(REFIID iid) const {
    CComPtr<I> out;
    if (m_view->m_pSite) {
      void* p = nullptr;
      if (SUCCEEDED(m_view->m_pSite->ExternalQueryInterface(iid, &p))) out.Attach(static_cast<I*>(p));
    }
    return out;
  }

  bool OnBeforeNavigate(const std::wstring& url, bool topLevel) override {
    BOOL cancel = FALSE;
    m_view->OnBeforeNavigate2(url.c_str(), topLevel, &cancel);
    // True tells the browser to cancel the navigation.
    return cancel != FALSE;
  }

  void OnDocumentComplete(const std::wstring& url, bool topLevel) override {
    // Only top-level completions change the document. The generation bump makes GetHtmlDocument
    // build a new document object, and clearing the failure text stops it being painted. The host
    // flags and the drop target are asked for again, as for each new document.
    if (topLevel) {
      ++m_link->generation;
      m_view->m_engineFailure.Empty();
      m_view->m_documentUrl = url;
      m_view->AskForHostInfo();
      m_view->AskForDropTarget();
    }
    m_view->OnDocumentComplete(url.c_str());
  }

  void OnNavigateError(const std::wstring& url, int status, const std::wstring&) override {
    BOOL cancel = FALSE;
    m_view->OnNavigateError(url.c_str(), status, &cancel);
  }

  void OnEngineFailure(WebStatus status, const std::wstring& reason) override {
    ++m_link->generation;  // the document is gone
    // A reason from the engine is preferred; otherwise the status's own text is shown.
    m_view->m_engineFailure = CString(reason.empty() ? ktn::web::StatusText(status) : reason.c_str());
    ktn::diag::Warn("htmlview", L"the browser failed: %s", m_view->m_engineFailure.GetString());
    if (m_view->GetSafeHwnd()) m_view->Invalidate();
    m_view->ReloadAfterFailureLater();
  }

  int OnShowMessage(ktn::web::MessageKind kind, const std::wstring& text, const std::wstring& caption) override {
    // Confirm gets OK and Cancel buttons; every other kind gets a single OK.
    UINT type = kind == ktn::web::MessageKind::Confirm ? (MB_OKCANCEL | MB_ICONQUESTION) : (MB_OK | MB_ICONWARNING);
    HWND owner = m_view->GetSafeHwnd();
    if (CComPtr<IDocHostShowUI> showUi = SiteInterface<IDocHostShowUI>(IID_IDocHostShowUI)) {
      std::wstring t = text, c = caption, help;
      LRESULT result = 0;
      // Only S_OK from the site counts as shown; anything else falls back to a plain message box.
      // Copies are made because ShowMessage takes non-const strings.
      if (showUi->ShowMessage(owner, t.data(), c.data(), type, help.data(), 0, &result) == S_OK)
        return static_cast<int>(result);
    }
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  }

  bool OnContextMenu(ktn::web::MenuKind kind, POINT point, const ktn::web::ElementRef& element) override {
    CComPtr<IDocHostUIHandler> handler = SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler);
    if (!handler) return false;
    // The browser's point is relative to its rectangle, so it is first moved into view client
    // coordinates and then to screen coordinates.
    POINT screen{point.x + m_view->m_browserRect.left, point.y + m_view->m_browserRect.top};
    if (m_view->GetSafeHwnd()) m_view->ClientToScreen(&screen);
    CComPtr<IHTMLElement> object;
    // Attach takes over the one reference Make returns. When Make fails, null is passed to the
    // site as the element.
    object.Attach(ktn::webview::HtmlElement::Make(m_link, element));
    return handler->ShowContextMenu(static_cast<DWORD>(kind), &screen, nullptr, object) == S_OK;
  }

  HRESULT OnExternalCall(const std::wstring& method, const std::vector<PageValue>& args, PageValue* result) override {
    CComPtr<IDocHostUIHandler> handler = SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler);
    if (!handler) return DISP_E_UNKNOWNNAME;
    CComPtr<IDispatch> external;
    if (handler->GetExternal(&external) != S_OK || !external) return DISP_E_UNKNOWNNAME;
    std::wstring name = method;
    LPOLESTR names[1] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    // The name is copied because GetIDsOfNames takes a non-const string. An unknown name returns
    // its failure code to the page.
    HRESULT hr = external->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> list(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      // DISPPARAMS lists the arguments last to first, so args [a, b, c] are stored as [c, b, a].
      VariantInit(&list[args.size() - 1 - i]);
      ktn::webview::ToVariant(args[i], &list[args.size() - 1 - i]);
    }
    DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(list.size()), 0};
    _variant_t value;
    hr = external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &value, nullptr, nullptr);
    // Every converted VARIANT is cleared after the call, releasing whatever ToVariant put in it.
    for (VARIANT& v : list) VariantClear(&v);
    if (SUCCEEDED(hr) && result) *result = ktn::webview::FromVariant(value);
    return hr;
  }

  // The engine's picture is brought up to date when the window is painted
  // next: changes that come together cost one picture.
  void OnPictureChanged() override {
    m_view->m_pictureStale = true;
    // FALSE asks for no background erase; OnPaint covers the whole client area itself.
    if (m_view->GetSafeHwnd()) m_view->Invalidate(FALSE);
  }

 private:
  CHtmlView* m_view;
  ktn::webview::SharedPageLink m_link;
};

CHtmlView::CHtmlView() : m_host(std::make_unique<BrowserHost>(this)) {}

CHtmlView::~CHtmlView() {
  // The cached document goes first. Objects already handed out keep the link alive, and clearing
  // its browser below makes their later calls fail instead of reaching the destroyed browser.
  if (m_pDocument) m_pDocument->Release();
  if (m_pBrowserTarget) {
    // Other code may still hold the target, so it is cut off from the view before the view drops
    // its own reference.
    static_cast<BrowserDropTarget*>(m_pBrowserTarget)->Detach();
    m_pBrowserTarget->Release();
  }
  m_host->Link()->browser = nullptr;
  m_pBrowserApp.reset();
}

void CHtmlView::OnInitialUpdate() {}

void CHtmlView::Navigate2(LPCWSTR url, DWORD, LPCWSTR) {
  if (m_pBrowserApp && url) m_pBrowserApp->Navigate(url);
}

BOOL CHtmlView::LoadFromResource(UINT resourceId) {
  if (!m_pBrowserApp) return FALSE;
  // The result is only whether Navigate accepted the URL; the page itself loads later and is
  // reported through OnDocumentComplete.
  return m_pBrowserApp->Navigate(ktn::web::ResourceUrl(AfxGetResourceHandle(), resourceId)) == WebStatus::Ok;
}

void CHtmlView::GoBack() {
  if (m_pBrowserApp) m_pBrowserApp->GoBack();
}
void CHtmlView::GoForward() {
  if (m_pBrowserApp) m_pBrowserApp->GoForward();
}
void CHtmlView::Refresh() {
  if (m_pBrowserApp) m_pBrowserApp->Reload();
}
void CHtmlView::Stop() {
  if (m_pBrowserApp) m_pBrowserApp->Stop();
}

CString CHtmlView::GetLocationURL() const {
  return m_pBrowserApp ? CString(m_pBrowserApp->LocationUrl().c_str()) : CString();
}

BOOL CHtmlView::GetBusy() const { return m_pBrowserApp && m_pBrowserApp->Busy(); }

LPDISPATCH CHtmlView::GetHtmlDocument() const {
  if (!m_pBrowserApp || !m_pBrowserApp->HasDocument()) return nullptr;
  // One document object is cached per generation. A new top-level document, an engine failure or a
  // new browser each bump the generation, so the old object is released and a new one made. Each
  // call adds a reference for the caller to release.
  unsigned generation = m_host->Link()->generation;
  if (!m_pDocument || m_documentMadeFor != generation) {
    if (m_pDocument) m_pDocument->Release();
    m_pDocument = ktn::webview::HtmlDocument::Make(m_host->Link());
    m_documentMadeFor = generation;
  }
  m_pDocument->AddRef();
  return m_pDocument;
}

void CHtmlView::OnBeforeNavigate2(LPCWSTR, BOOL, BOOL*) {}
void CHtmlView::OnDocumentComplete(LPCWSTR) {}
void CHtmlView::OnNavigateError(LPCWSTR, int, BOOL*) {}

HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }

HRESULT CHtmlView::OnGetHostInfo(DOCHOSTUIINFO*) { return S_OK; }

HRESULT CHtmlView::OnShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                            IOleInPlaceUIWindow*) {
  return S_FALSE;
}
HRESULT CHtmlView::OnHideUI() { return S_OK; }
HRESULT CHtmlView::OnUpdateUI() { return S_OK; }
HRESULT CHtmlView::OnEnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT CHtmlView::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CHtmlView::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CHtmlView::OnResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
HRESULT CHtmlView::OnTranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
HRESULT CHtmlView::OnGetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
HRESULT CHtmlView::OnGetDropTarget(LPDROPTARGET, LPDROPTARGET*) { return E_NOTIMPL; }
HRESULT CHtmlView::OnGetExternal(LPDISPATCH* out) {
  if (out) *out = nullptr;
  return S_FALSE;
}
HRESULT CHtmlView::OnTranslateUrl(DWORD, OLECHAR*, OLECHAR** translated) {
  if (translated) *translated = nullptr;
  return S_FALSE;
}
HRESULT CHtmlView::OnFilterDataObject(LPDATAOBJECT, LPDATAOBJECT* out) {
  if (out) *out = nullptr;
  return S_FALSE;
}

// FALSE makes OnCreate use a plain COleControlSite; a derived view can return its own site here.
BOOL CHtmlView::CreateControlSite(COleControlContainer*, COleControlSite**, UINT, REFCLSID) { return FALSE; }

// The view's own drop handlers refuse every drop. Drags over the window are handled by the target
// that AskForDropTarget registers.
DROPEFFECT CHtmlView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT CHtmlView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CHtmlView::OnDragLeave() {}
BOOL CHtmlView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

BOOL CHtmlView::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

int CHtmlView::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The browser control and the site it is hosted in.
  m_pSite.reset();
  m_pContainer = std::make_unique<COleControlContainer>(this);
  COleControlSite* site = nullptr;
  if (!CreateControlSite(m_pContainer.get(), &site, kBrowserControlId, CLSID_WebBrowser) || !site)
    site = new COleControlSite(m_pContainer.get());
  m_pSite.reset(site);
  // Returning -1 from WM_CREATE makes window creation fail.
  m_pBrowserApp = ktn::web::MakeBrowser();
  if (!m_pBrowserApp) return -1;
  m_host->Link()->browser = m_pBrowserApp.get();
  // The bump keeps document objects made for an earlier browser from being reused by
  // GetHtmlDocument.
  ++m_host->Link()->generation;
  m_pBrowserApp->SetEvents(m_host.get());
  HWND self = m_hWnd;
  // The wake-up only posts a message, so events are pumped later in WindowProc. The window handle
  // is captured by value, not the view pointer.
  m_pBrowserApp->SetWakeUp([self] { ::PostMessageW(self, BrowserEventsMessage(), 0, 0); });
  CRect client;
  GetClientRect(&client);
  MoveBrowser(client);
  AskForHostInfo();
  return 0;
}

void CHtmlView::AskForHostInfo() {
  CComPtr<IDocHostUIHandler> handler = m_host->SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler);
  if (!handler) return;
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof(DOCHOSTUIINFO);
  // The flags are stored only when GetHostInfo succeeds; otherwise the earlier flags stay.
  if (SUCCEEDED(handler->GetHostInfo(&info))) m_hostFlagsInUse = info.dwFlags;
}

// As the browser does for each document it shows: it offers its own drop
// target to the host, which may give another one to use in its place.
void CHtmlView::AskForDropTarget() {
  if (!m_hWnd) return;
  if (!m_pBrowserTarget) m_pBrowserTarget = new BrowserDropTarget(this);
  IDropTarget* use = m_pBrowserTarget;
  CComPtr<IDropTarget> given;
  if (CComPtr<IDocHostUIHandler> handler = m_host->SiteInterface<IDocHostUIHandler>(IID_IDocHostUIHandler)) {
    // Only S_OK with a non-null target replaces the browser's own. The given pointer is released
    // when this method returns, after RegisterDragDrop has taken its own reference.
    if (handler->GetDropTarget(m_pBrowserTarget, &given) == S_OK && given) use = given;
  }
  RegisterDragDrop(m_hWnd, use);
}

void CHtmlView::ReleaseBrowser() {
  if (m_hWnd) RevokeDragDrop(m_hWnd);
  if (m_pBrowserApp) {
    // The wake-up and event sink are cleared before the browser is destroyed, so nothing calls
    // back into the view while it goes.
    m_pBrowserApp->SetWakeUp(nullptr);
    m_pBrowserApp->SetEvents(nullptr);
  }
  // From here on every document, element and style object sharing the link fails with E_FAIL.
  m_host->Link()->browser = nullptr;
  m_pBrowserApp.reset();
}

void CHtmlView::OnDestroy() {
  ReleaseBrowser();
  CWnd::OnDestroy();
}

void CHtmlView::MoveBrowser(const CRect& rect) {
  m_browserRect = rect;
  if (m_pBrowserApp) m_pBrowserApp->Resize(rect.Width(), rect.Height());
  // Any resize makes the next paint capture a new picture.
  m_pictureStale = true;
}

void CHtmlView::RefreshPicture() {
  if (!m_pictureStale || !m_pBrowserApp) return;
  // The flag is cleared before the capture, so a change reported during the capture marks the
  // picture stale again for the next paint.
  m_pictureStale = false;
  // Before a document there is nothing to draw; a failed capture keeps the
  // last picture until the page changes again.
  if (m_pBrowserApp->HasDocument()) m_pBrowserApp->UpdatePicture();
}

void CHtmlView::PumpBrowserEvents() {
  // Runs on the posted wake-up message, so browser events are handled on the window's thread.
  if (m_pBrowserApp) m_pBrowserApp->PumpEvents();
}

void CHtmlView::ReloadAfterFailureLater() {
  // (not from within the browser's event handling, which the failure is reported from)
  if (!GetSafeHwnd() || m_documentUrl.empty()) return;
  // A value of 0 means no reload yet. Otherwise at most one reload a minute is posted; for
  // example, a failure 30 s after the last reload is ignored.
  if (m_reloadedAt != 0 && GetTickCount64() - m_reloadedAt < kLeastBetweenReloadsMs) return;
  ::PostMessageW(GetSafeHwnd(), ReloadAfterFailureMessage(), 0, 0);
}

void CHtmlView::ReloadAfterFailure(bool retry) {
  // A page completed since (the program navigated, say): nothing is to be brought back.
  if (m_engineFailure.IsEmpty() || !m_pBrowserApp || m_documentUrl.empty()) return;
  if (!retry) {
    // The limit is checked again because several posted messages can arrive before the first of
    // them runs and sets m_reloadedAt.
    if (m_reloadedAt != 0 && GetTickCount64() - m_reloadedAt < kLeastBetweenReloadsMs) return;
    m_reloadedAt = GetTickCount64();
    // 0 is reserved for "never reloaded", so a tick count of 0 is stored as 1.
    if (m_reloadedAt == 0) m_reloadedAt = 1;
    m_reloadTries = 0;
    ktn::diag::Warn("htmlview", L"the page is loaded again after its browser failed: %s", m_documentUrl.c_str());
  }
  // Each refused navigation counts one try. Timer retries call this with retry set, which skips
  // the minute limit and the reset of the count.
  if (m_pBrowserApp->Navigate(m_documentUrl) == WebStatus::Ok) return;
  if (++m_reloadTries < kReloadTries && GetSafeHwnd()) SetTimer(kReloadTimer, kReloadRetryMs);
}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BrowserEventsMessage()) {
    PumpBrowserEvents();
    return 0;
  }
  if (message == ReloadAfterFailureMessage()) {
    ReloadAfterFailure(false);
    return 0;
  }
  if (message == WM_TIMER && wParam == kReloadTimer) {
    // The timer is killed at once so each retry fires once; ReloadAfterFailure sets it again if
    // the browser refuses once more.
    KillTimer(kReloadTimer);
    ReloadAfterFailure(true);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CHtmlView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The browser always fills the whole client area from its top-left corner.
  MoveBrowser(CRect(0, 0, cx, cy));
}

// TRUE skips the erase, since OnPaint fills every part of the client area that the picture leaves
// uncovered.
BOOL CHtmlView::OnEraseBkgnd(CDC*) { return TRUE; }

void CHtmlView::OnPaint() {
  // The capture is done at paint time, so any number of changes before a paint cost one picture.
  RefreshPicture();
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const ktn::web::PagePicture* picture = m_pBrowserApp ? &m_pBrowserApp->Picture() : nullptr;
  // With no picture, a white page is drawn, with the failure text on it when the engine has
  // failed.
  if (!picture || picture->empty()) {
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    if (!m_engineFailure.IsEmpty()) {
      CRect text = client;
      text.DeflateRect(8, 8);
      dc.SetBkMode(TRANSPARENT);
      dc.DrawText(m_engineFailure, &text, DT_LEFT | DT_TOP | DT_WORDBREAK);
    }
    return;
  }
  CBitmap bitmap;
  // The picture is read as width by height pixels of 32 bits; if the bitmap cannot be made,
  // nothing is drawn.
  if (!bitmap.CreateBitmap(picture->width, picture->height, 1, 32, picture->pixels.data())) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  // White is filled only when the picture is smaller than the client. For example, an 800x600
  // picture in a 1000x600 client would otherwise leave a 200-pixel strip of old content.
  if (picture->width < client.Width() || picture->height < client.Height())
    dc.FillSolidRect(&client, RGB(255, 255, 255));
  dc.BitBlt(m_browserRect.left, m_browserRect.top, picture->width, picture->height, &memory, 0, 0, SRCCOPY);
  // The old bitmap is put back before the memory DC and the bitmap are destroyed at the end of
  // scope.
  memory.SelectObject(old);
}

void CHtmlView::SendMouse(MouseInput::Action action, MouseInput::Button button, UINT flags, CPoint point,
                          int clickCount, int wheel) {
  if (!m_pBrowserApp) return;
  MouseInput input;
  input.action = action;
  input.button = button;
  // Client coordinates become browser coordinates by subtracting the browser rectangle's top-left
  // corner.
  input.x = point.x - m_browserRect.left;
  input.y = point.y - m_browserRect.top;
  input.clickCount = clickCount;
  input.wheelDelta = wheel;
  input.modifiers = Modifiers(flags);
  m_pBrowserApp->SendMouse(input);
}

void CHtmlView::OnMouseMove(UINT flags, CPoint point) {
  SendMouse(MouseInput::Action::Move, MouseInput::Button::None, flags, point);
}
void CHtmlView::OnLButtonDown(UINT flags, CPoint point) {
  // A click takes the keyboard focus, so later key messages reach the view.
  SetFocus();
  SendMouse(MouseInput::Action::Down, MouseInput::Button::Left, flags, point);
}
void CHtmlView::OnLButtonUp(UINT flags, CPoint point) {
  SendMouse(MouseInput::Action::Up, MouseInput::Button::Left, flags, point);
}
void CHtmlView::OnLButtonDblClk(UINT flags, CPoint point) {
  // Windows sends the first click as its own down and up before this message, so the second click
  // is sent as a down and an up with a click count of 2.
  SendMouse(MouseInput::Action::Down, MouseInput::Button::Left, flags, point, 2);
  SendMouse(MouseInput::Action::Up, MouseInput::Button::Left, flags, point, 2);
}
void CHtmlView::OnRButtonDown(UINT flags, CPoint point) {
  SendMouse(MouseInput::Action::Down, MouseInput::Button::Right, flags, point);
}
void CHtmlView::OnRButtonUp(UINT flags, CPoint point) {
  SendMouse(MouseInput::Action::Up, MouseInput::Button::Right, flags, point);
}
BOOL CHtmlView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  POINT client = point;
  // Wheel messages carry screen coordinates, unlike other mouse messages, so they are converted to
  // client coordinates first.
  ScreenToClient(&client);
  SendMouse(MouseInput::Action::Wheel, MouseInput::Button::None, flags, CPoint(client.x, client.y), 1, delta);
  // TRUE marks the wheel message as handled.
  return TRUE;
}

void CHtmlView::OnKeyDown(UINT ch, UINT, UINT) {
  if (!m_pBrowserApp) return;
  ktn::web::KeyInput input;
  input.action = ktn::web::KeyInput::Action::Down;
  input.virtualKey = ch;
  input.modifiers = KeyModifiers();
  m_pBrowserApp->SendKey(input);
}
void CHtmlView::OnKeyUp(UINT ch, UINT, UINT) {
  if (!m_pBrowserApp) return;
  ktn::web::KeyInput input;
  input.action = ktn::web::KeyInput::Action::Up;
  input.virtualKey = ch;
  input.modifiers = KeyModifiers();
  m_pBrowserApp->SendKey(input);
}
void CHtmlView::OnChar(UINT ch, UINT, UINT) {
  if (!m_pBrowserApp || ch < 0x20) return;  // control characters come as their keys
  ktn::web::KeyInput input;
  input.action = ktn::web::KeyInput::Action::Char;
  input.text = std::wstring(1, static_cast<wchar_t>(ch));
  input.modifiers = KeyModifiers();
  m_pBrowserApp->SendKey(input);
}
// The view asks for every key, including Tab, Enter and the arrows, so a dialog does not take them
// for its own navigation.
UINT CHtmlView::OnGetDlgCode() { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS; }
