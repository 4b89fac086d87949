// What the HTML view's browser makes of its engine's events and of its
// replies: page bindings, dialogs, paused requests (the navigation hook and
// the suite's own pages), the bridge of window.external, frames and worlds,
// and the navigation history. The input is what the engine sends: JSON texts
// ended by NUL, events and replies in their order.
//
// The target stands in for the engine: its connection (the one piece of the
// browser that needs a process) is the script of the input. A browser is
// started against answers of a well-behaved engine, then takes the input's
// events; each command it sends takes the next reply of the input, or that
// engine's answer when the input has none left. The browser's own calls
// (navigation, history, the page's functions, elements, the picture) follow.
#include "FuzzSupport.h"

#include "DevToolsConnection.h"
#include "DevToolsMessageReader.h"

#include <web/BrowserEvents.h>
#include <web/ChromiumBrowser.h>

#include <deque>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The input's messages not taken yet.
std::deque<json> g_script;

bool IsEvent(const json& m) { return m.is_object() && m.contains("method") && !m.contains("id"); }
bool IsReply(const json& m) { return m.is_object() && m.contains("id"); }

// What a well-behaved engine answers to a command.
json Answer(const std::string& method) {
  if (method == "Target.getTargets")
    return json{{"targetInfos", json::array({json{{"type", "page"}, {"targetId", "F"}}})}};
  if (method == "Target.attachToTarget") return json{{"sessionId", "S"}};
  if (method == "Page.getNavigationHistory")
    return json{{"currentIndex", 1}, {"entries", json::array({json{{"id", 1}}, json{{"id", 2}}, json{{"id", 3}}})}};
  if (method == "Runtime.evaluate") return json{{"result", json{{"type", "string"}, {"value", "1:0"}}}};
  if (method == "Debugger.evaluateOnCallFrame")
    return json{{"result", json{{"value", R"({"m":"Go","a":[1,"x",true,null,{}]})"}}}};
  return json::object();
}

class QuietEvents : public ktn::web::BrowserEvents {
 public:
  bool OnBeforeNavigate(const std::wstring& url, bool) override { return url.find(L"block") != std::wstring::npos; }
  int OnShowMessage(ktn::web::MessageKind, const std::wstring&, const std::wstring&) override { return 1; }
  bool OnContextMenu(ktn::web::MenuKind, POINT, const ktn::web::ElementRef&) override { return true; }
  HRESULT OnExternalCall(const std::wstring& method, const std::vector<ktn::web::PageValue>&,
                         ktn::web::PageValue* result) override {
    if (method != L"Go") return DISP_E_UNKNOWNNAME;
    *result = ktn::web::PageValue::Number(1);
    return S_OK;
  }
};

}  // namespace

// The connection of the stand-in engine.
namespace ktn::web {

DevToolsConnection::~DevToolsConnection() = default;

bool DevToolsConnection::Launch(const std::string&, const std::vector<std::string>&, std::string*) {
  m_dead = false;
  m_fd = 0;
  return true;
}

void DevToolsConnection::Close() { m_dead = true; }

bool DevToolsConnection::Dead() const { return m_dead; }

int DevToolsConnection::Send(const std::string& method, const nlohmann::json&, const std::string&, int) {
  if (m_dead) return -1;
  int id = m_nextId++;
  m_replies[id] = method;  // what was asked, for the answer the input does not give
  return id;
}

std::optional<nlohmann::json> DevToolsConnection::Wait(int id, int, const std::function<void(nlohmann::json)>& onEvent) {
  for (;;) {
    if (m_dead) return std::nullopt;
    if (g_script.empty()) {
      auto asked = m_replies.find(id);
      std::string method = asked != m_replies.end() ? asked->second.get<std::string>() : "";
      if (asked != m_replies.end()) m_replies.erase(asked);
      return json{{"id", id}, {"result", Answer(method)}};
    }
    json next = std::move(g_script.front());
    g_script.pop_front();
    if (IsEvent(next)) {
      if (onEvent) onEvent(std::move(next));
    } else if (IsReply(next)) {
      m_replies.erase(id);
      next["id"] = id;
      return next;
    }
  }
}

std::optional<nlohmann::json> DevToolsConnection::TakeEvent() {
  while (!g_script.empty()) {
    json next = std::move(g_script.front());
    g_script.pop_front();
    if (IsEvent(next)) return next;
  }
  return std::nullopt;
}

bool DevToolsConnection::HasEvents() const {
  for (const json& m : g_script)
    if (IsEvent(m)) return true;
  return false;
}

void DevToolsConnection::SetWakeUp(std::function<void()>) {}

}  // namespace ktn::web

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ktn::web::ChromiumOptions options;
  options.executable = "/proc/self/exe";
  options.trust.installFolder = L"/opt/ktn";
  options.trust.allowedHosts = {L"ask.example.com", L"127.0.0.1:8080"};
  QuietEvents events;
  ktn::web::ChromiumBrowser browser(options);
  browser.SetEvents(&events);
  browser.SetTrust(options.trust);
  g_script.clear();
  if (browser.Start() != ktn::web::WebStatus::Ok) std::abort();  // the well-behaved engine starts

  ktn::web::DevToolsMessageReader reader(1 << 20);
  for (json& m : reader.Feed(reinterpret_cast<const char*>(data), size)) g_script.push_back(std::move(m));
  for (json& m : reader.Feed("", 1)) g_script.push_back(std::move(m));  // the last text, unended

  browser.PumpEvents();
  browser.Navigate(L"https://ask.example.com/q?id=1");
  browser.PumpEvents();
  ktn::web::PageValue result;
  browser.CallFunction(L"f", {ktn::web::PageValue::Number(2), ktn::web::PageValue::Text(L"文字")}, &result);
  std::vector<std::wstring> names;
  browser.FunctionNames(&names);
  ktn::web::ElementRef element;
  browser.ElementAt(POINT{3, 4}, &element);
  if (element) {
    ktn::web::PageValue value;
    browser.GetProperty(element, L"value", &value);
    ktn::web::ElementRef parent;
    browser.ParentOf(element, &parent);
  }
  if (browser.CanGoBack()) browser.GoBack();
  if (browser.CanGoForward()) browser.GoForward();
  browser.UpdatePicture();
  browser.LocationUrl();
  browser.Title();
  browser.PumpEvents();
  g_script.clear();
  return 0;
}
