// An extension library for the client's tests. Its pages report what happens
// to them, and answer as the test says, through two functions the test
// program exports; each copy of the library names its pages "A", "B" and "C"
// (unless the test names them otherwise) and its events after its own file
// title.
#include <IUIExtension.h>
#include <PageMessages.h>

#include <ui/Wnd.h>
#include <win/Module.h>

#include <string>

extern "C" {
// The test program's side; absent when the library is loaded elsewhere.
__attribute__((weak)) void DeskhubTestPageEvent(const wchar_t* event);
// What a page does: the sum of the flags below.
__attribute__((weak)) int DeskhubTestPageBehaviour(const wchar_t* page);
// Another name for a page, or null for its own.
__attribute__((weak)) const wchar_t* DeskhubTestPageName(const wchar_t* page);
}

namespace {

// These are the flags a test sums in its behaviour answer. Each is tested on its own with &, so an
// answer of 3 makes the page refuse both activation and closing.
constexpr int kRefuseActivate = 1;
constexpr int kRefuseClose = 2;
constexpr int kCloseAtOnce = 4;
constexpr int kFailCreate = 8;

std::wstring Title() {
  wchar_t path[4096] = {};
  ::GetModuleFileNameW(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Title)), path, 4096);
  std::wstring p(path);
  p = p.substr(p.find_last_of(L"/\\") + 1);
  return p.substr(0, p.find(L'.'));
}

// Each event reaches the test as title:page:what, for example Pages2:A:query. When the test
// program exports no hook, the weak symbol is null and the event is dropped.
void Event(const std::wstring& page, const std::wstring& what) {
  if (DeskhubTestPageEvent) DeskhubTestPageEvent((Title() + L":" + page + L":" + what).c_str());
}

// The test is asked with title:page. Without the hook every page gets flags 0, so it activates,
// closes and creates normally.
int Behaviour(const std::wstring& page) {
  return DeskhubTestPageBehaviour ? DeskhubTestPageBehaviour((Title() + L":" + page).c_str()) : 0;
}

class CTestPageWnd : public CWnd {
 public:
  explicit CTestPageWnd(std::wstring name) : m_name(std::move(name)) {}

 protected:
  // Handles the page messages that reach the window. Anything else goes on to CWnd, and so does
  // the test message once it has been reported.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAGE_ACTIVATE) {
      Event(m_name, wParam ? L"shown" : L"left");
      return 7;
    }
    // wParam points at the caller's allow flag, which QueryClose starts at TRUE, and lParam is
    // QueryClose's param passed straight through. The flags only ever clear these BOOLs: flag 2
    // clears the first, flag 4 the second, and 0 leaves both as they were.
    if (message == WM_PAGE_QUERYCLOSE) {
      Event(m_name, L"query");
      int b = Behaviour(m_name);
      if (b & kRefuseClose) *reinterpret_cast<BOOL*>(wParam) = FALSE;
      if (b & kCloseAtOnce) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      return 0;
    }
    // There is no return here, so after the event the message still falls through to
    // CWnd::WindowProc. wParam prints in decimal, so 42 logs value 42.
    if (message == WM_OPEN_PAGE_TEST) Event(m_name, L"value " + std::to_wstring(wParam));
    if (message == WM_SKIN_CHANGED) {
      Event(m_name, L"repaint for the skin");
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  // This message number is private to these pages and is not one of the shared page messages.
  static constexpr UINT WM_OPEN_PAGE_TEST = WM_APP + 501;
  std::wstring m_name;
};

class CTestPage : public IUIExtensionWindow {
 public:
  // The icon path is relative, one file per page name; page B gives 图标\B.png.
  explicit CTestPage(std::wstring name) : m_name(std::move(name)), m_icon(L"图标\\" + m_name + L".png") {}

  // Flag 8 fails the page before any event or window, so a refused page logs no create. The window
  // is made with WS_CHILD but not WS_VISIBLE, so it stays hidden until Show, sized to the given
  // area, with id 7001.
  BOOL Create(HWND parent, const SIZE* size) override {
    if (Behaviour(m_name) & kFailCreate) return FALSE;
    Event(m_name, L"create " + std::to_wstring(size->cx) + L"x" + std::to_wstring(size->cy));
    m_wnd = new CTestPageWnd(m_name);
    CRect r(0, 0, size->cx, size->cy);
    m_wnd->Create(nullptr, nullptr, WS_CHILD, r, CWnd::FromHandle(parent), 7001);
    return TRUE;
  }
  // Null before Create succeeds and again after DestroyWindow.
  HWND GetHwnd() override { return m_wnd ? m_wnd->GetSafeHwnd() : nullptr; }
  // The event is logged before the answer is worked out, so a refused activation still shows in
  // the log.
  BOOL Activate(BOOL activate) override {
    Event(m_name, activate ? L"activate" : L"deactivate");
    return (Behaviour(m_name) & kRefuseActivate) ? FALSE : TRUE;
  }
  BOOL Show(BOOL show) override {
    if (m_wnd) m_wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  void Resize(const SIZE* size) override {
    Event(m_name, L"resize " + std::to_wstring(size->cx) + L"x" + std::to_wstring(size->cy));
    if (m_wnd) m_wnd->MoveWindow(0, 0, size->cx, size->cy, FALSE);
  }
  // The client's notice goes to the window as WM_PAGE_ACTIVATE, and the window logs shown or left.
  // The call returns the window's answer, which is 7, or 0 when there is no window.
  LRESULT Notify(BOOL active) override { return m_wnd ? m_wnd->SendMessage(WM_PAGE_ACTIVATE, active, 0) : 0; }
  // With no window, closing is always allowed. Otherwise allow starts as TRUE and only flag 2,
  // written through the pointer, turns it to FALSE.
  BOOL QueryClose(LPARAM param) override {
    if (!m_wnd) return TRUE;
    BOOL allow = TRUE;
    m_wnd->SendMessage(WM_PAGE_QUERYCLOSE, reinterpret_cast<WPARAM>(&allow), param);
    return allow;
  }
  // Once the window is gone this does nothing and logs nothing, so Release after an explicit
  // DestroyWindow logs destroy only once.
  void DestroyWindow() override {
    if (!m_wnd) return;
    Event(m_name, L"destroy");
    m_wnd->DestroyWindow();
    delete m_wnd;
    m_wnd = nullptr;
  }
  // Destroys the window, logs release, then deletes itself. The destructor is private, so this is
  // the only way to free a page, and nothing may touch the page afterwards.
  void Release() override {
    DestroyWindow();
    Event(m_name, L"release");
    delete this;
  }
  const wchar_t* GetName() override { return m_name.c_str(); }
  const wchar_t* GetIconFile() override { return m_icon.c_str(); }

 private:
  ~CTestPage() = default;
  std::wstring m_name;
  std::wstring m_icon;
  CTestPageWnd* m_wnd = nullptr;
};

class CTestExtension : public IUIExtension {
 public:
  void Release() override {
    Event(L"-", L"extension release");
    delete this;
  }
  // Always three, matching the three names CreateWindow can hand out.
  int GetWindowCount() override { return 3; }
  void OnSkinChanged(const wchar_t* skin) override { Event(L"-", std::wstring(L"skin ") + skin); }
  // Indices outside 0..2 give null. When the test returns another name, the page is built with a
  // copy of it in place of the letter, and that name is then used in its events, behaviour queries
  // and icon path.
  IUIExtensionWindow* CreateWindow(int index) override {
    static const wchar_t* names[] = {L"A", L"B", L"C"};
    if (index < 0 || index >= 3) return nullptr;
    const wchar_t* other = DeskhubTestPageName ? DeskhubTestPageName(names[index]) : nullptr;
    return new CTestPage(other ? other : names[index]);
  }

 private:
  ~CTestExtension() = default;
};

}  // namespace

extern "C" {

#if !defined(TEST_PAGES_KIND_NoFactory)
// With NoFactory this export is left out, and with NoExtension it returns null. This lets tests
// load libraries that lack the factory or give no extension.
KTN_API IUIExtension* CreateUIExtensionInterface() {
#if defined(TEST_PAGES_KIND_NoExtension)
  return nullptr;
#else
  return new CTestExtension;
#endif
}
#endif

// Always reports interface version 0.
KTN_API int GetInterfaceVersion() { return 0; }
}
