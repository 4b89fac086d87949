/*
 * Holds the parts of the browser layer that do not depend on an engine: the user-facing status
 * texts, the text form of page values, the default hooks, the base browser's trust snapshot and
 * hook fallback, and the process-wide maker. MakeBrowser asks the installed maker first and makes
 * a ChromiumBrowser only when none is installed.
 */
#include <web/Browser.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <mutex>

#include <web/ChromiumBrowser.h>

namespace ktn::web {

const wchar_t* StatusText(WebStatus status) {
  switch (status) {
    case WebStatus::Ok:
      return L"成功";
    case WebStatus::NoDocument:
      return L"页面尚未载入";
    case WebStatus::NotFound:
      return L"页面中没有该元素或函数";
    case WebStatus::NotSupported:
      return L"该元素不支持此属性";
    case WebStatus::ScriptError:
      return L"页面脚本出错";
    case WebStatus::Refused:
      return L"页面无权执行此操作";
    case WebStatus::TimedOut:
      return L"浏览器无响应";
    case WebStatus::EngineFailed:
      return L"浏览器无法启动或已退出";
  }
  // Reached only for a value outside the enumeration, such as an integer cast to WebStatus; it
  // gives an empty text.
  return L"";
}

std::wstring PageValue::ToText() const {
  switch (type) {
    case Type::Undefined:
      return L"undefined";
    case Type::Null:
      return L"null";
    case Type::Boolean:
      return boolean ? L"true" : L"false";
    case Type::Text:
      return text;
    case Type::Number: {
      if (std::isnan(number)) return L"NaN";
      if (std::isinf(number)) return number > 0 ? L"Infinity" : L"-Infinity";
      if (number == 0) return L"0";  // -0 as well
      // Integers below 1e15 print whole, with no fraction or exponent: -3.0 gives "-3". Fractions
      // and larger magnitudes fall through to the digit search below.
      if (number == std::floor(number) && std::fabs(number) < 1e15) {
        wchar_t buf[32];
        std::swprintf(buf, 32, L"%.0f", number);
        return buf;
      }
      // The shortest text that reads back as the same number.
      char buf[40];
      // Tries 1 to 17 significant digits and stops at the first that parses back to the same
      // double. 0.1 stops at one digit ("0.1") and 1.0/3 at sixteen. Seventeen digits always
      // round-trip a double, so buf is filled when the loop ends.
      for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, number);
        if (std::strtod(buf, nullptr) == number) break;
      }
      return std::wstring(buf, buf + std::strlen(buf));
    }
  }
  return L"";
}

BrowserEvents::~BrowserEvents() = default;
bool BrowserEvents::OnBeforeNavigate(const std::wstring&, bool) { return false; }
void BrowserEvents::OnDocumentComplete(const std::wstring&, bool) {}
void BrowserEvents::OnNavigateError(const std::wstring&, int, const std::wstring&) {}
void BrowserEvents::OnEngineFailure(WebStatus, const std::wstring&) {}
// 1 is IDOK, so with no view's hooks a confirmation counts as accepted.
int BrowserEvents::OnShowMessage(MessageKind, const std::wstring&, const std::wstring&) { return 1; }
bool BrowserEvents::OnContextMenu(MenuKind, POINT, const ElementRef&) { return false; }
HRESULT BrowserEvents::OnExternalCall(const std::wstring&, const std::vector<PageValue>&, PageValue*) {
  // With no host, every window.external method is unknown, and the page's call throws.
  return DISP_E_UNKNOWNNAME;
}
void BrowserEvents::OnPictureChanged() {}

// The trust settings are copied when the browser is made, so a later SetTrustSettings leaves
// existing browsers as they are.
Browser::Browser() : m_trust(CurrentTrustSettings()) {}
Browser::~Browser() = default;

BrowserEvents* Browser::Events() const {
  // A shared default instance means Events never returns null, and a browser with no hooks set
  // behaves as one without a host.
  static BrowserEvents defaults;
  return m_events ? m_events : &defaults;
}

const std::wstring& DefaultMessageCaption() {
  static const std::wstring caption = L"来自网页的消息";
  return caption;
}

namespace {
std::mutex g_makerLock;
BrowserMaker g_maker;
}  // namespace

void SetBrowserMaker(BrowserMaker maker) {
  std::lock_guard<std::mutex> guard(g_makerLock);
  g_maker = std::move(maker);
}

std::unique_ptr<Browser> MakeBrowser() {
  BrowserMaker maker;
  {
    std::lock_guard<std::mutex> guard(g_makerLock);
    // The maker is copied under the lock and called outside it. A maker that itself calls
    // SetBrowserMaker does not deadlock, and replacing the maker meanwhile does not destroy the
    // one being run.
    maker = g_maker;
  }
  if (maker) return maker();
  return std::make_unique<ChromiumBrowser>();
}

}  // namespace ktn::web
