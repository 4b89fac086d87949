/*
 * Drives one headless Chromium child per browser through a DevToolsConnection, either started here
 * or taken from a prestarted spare. StartEngine attaches to the engine's page target and enables
 * the protocol domains. After that, each Browser method becomes a command sent by Call, which
 * waits for its reply while passing arriving events to HandleEvent. Those events keep Impl's copy
 * of frames, execution contexts, history and loading state. Most hooks are queued and delivered by
 * PumpEvents, but dialogs, navigation approval and window.external calls ask the hook at once
 * while the engine holds the page. Any time-out or death goes through Fail, which clears all
 * copied state and queues OnEngineFailure; the next Navigate starts a new engine.
 */
#include <web/ChromiumBrowser.h>
#include <web/ResourcePages.h>
#include <web/UrlPolicy.h>

#include <win/Diagnostics.h>
#include <win/String.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "DevToolsConnection.h"
#include "PagePayloads.h"
#include "PageScripts.h"
#include "PngPicture.h"

using nlohmann::json;

namespace ktn::web {
namespace {

// The suite's own pages travel under a host name that no network has; the
// engine's requests for it are answered from the module resources.
const std::string kResourceOrigin = "https://res.ktn.invalid/";

std::string Utf8(const std::wstring& text) { return CString(text.c_str()).ToUtf8(); }
std::wstring Wide(const std::string& text) { return CString(text).str(); }

// Turns "%XX" escapes back into bytes: "a%41b" becomes "aAb". A '%' without two hex digits after
// it is kept as it is, so "a%2" stays "a%2".
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The address the engine loads for an address of the suite.
std::string EngineUrl(const std::wstring& url) {
  if (IsResourceUrl(url)) return kResourceOrigin + Utf8(url.substr(6));
  bool path =
      !url.empty() && (url[0] == L'/' || (url.size() > 2 && url[1] == L':' && (url[2] == L'\\' || url[2] == L'/')));
  if (path) {
    std::wstring p = url;
    for (wchar_t& c : p)
      if (c == L'\\') c = L'/';
    if (p[0] != L'/') p = L"/" + p;
    return "file://" + Utf8(p);
  }
  // Web addresses, "file:" addresses and anything else go to the engine unchanged.
  return Utf8(url);
}

// The suite's address for an address the engine reports.
std::wstring SuiteUrl(const std::string& url) {
  // Reverses EngineUrl for resource pages; the engine reports their path percent-encoded, hence
  // the decoding. Any other address comes back in the form the engine reports it.
  if (url.rfind(kResourceOrigin, 0) == 0) return L"res://" + Wide(PercentDecode(url.substr(kResourceOrigin.size())));
  return Wide(url);
}

std::string WithoutTrailingSlash(std::string s) {
  if (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Reads the tagged form the page-side scripts return, {t, v}, where t is "n", "b", "d" or "s". A
// non-object, a missing t, or "u" gives Undefined.
PageValue FromPlain(const json& v) {
  if (!v.is_object()) return {};
  std::string t = v.value("t", "u");
  if (t == "n") return PageValue::Null();
  if (t == "b") return PageValue::Boolean(v.value("v", false));
  if (t == "d") return PageValue::Number(v.value("v", 0.0));
  if (t == "s") return PageValue::Text(Wide(v.value("v", std::string())));
  return {};
}

// Undefined and Null both become JSON null, so an Undefined argument reaches the page as null.
json ToJson(const PageValue& v) {
  switch (v.type) {
    case PageValue::Type::Boolean:
      return v.boolean;
    case PageValue::Type::Number:
      return v.number;
    case PageValue::Type::Text:
      return Utf8(v.text);
    default:
      return nullptr;
  }
}

// A JavaScript expression for a value (JSON is one).
std::string Js(const json& v) { return v.dump(-1, ' ', true, json::error_handler_t::replace); }

// Maps the mouse-message key flags to the protocol's modifier bits (Ctrl 2, Shift 8); every other
// flag is dropped. MK_SHIFT|MK_CONTROL (0x000C) gives 10.
unsigned EngineModifiers(unsigned keys) {
  unsigned m = 0;
  if (keys & 0x0004) m |= 8;  // MK_SHIFT
  if (keys & 0x0008) m |= 2;  // MK_CONTROL
  return m;
}

// Maps drop effects to the protocol's drag-operation mask, where Copy is 1, Link 2 and Move 16.
// For example, kDropCopy|kDropMove (3) gives 17.
int DragMask(DWORD effects) {
  int mask = 0;
  if (effects & kDropCopy) mask |= 1;
  if (effects & kDropLink) mask |= 2;
  if (effects & kDropMove) mask |= 16;
  return mask;
}

}  // namespace

ChromiumOptions DefaultChromiumOptions() {
  ChromiumOptions options;
  // An empty KTN_CHROMIUM counts as unset.
  const char* program = std::getenv("KTN_CHROMIUM");
  if (program && *program) options.executable = program;
  // Debian's /usr/bin/chromium is a shell script in front of this program.
  else if (access("/usr/lib/chromium/chromium", X_OK) == 0)
    options.executable = "/usr/lib/chromium/chromium";
  else
    options.executable = "/usr/bin/chromium";
  options.trust = CurrentTrustSettings();
  return options;
}

// Only checks that the file is executable; nothing is started.
bool ChromiumAvailable(const ChromiumOptions& options) { return access(options.executable.c_str(), X_OK) == 0; }

namespace {

// Starts the engine program with a fresh profile folder.
bool LaunchEngine(const ChromiumOptions& options, DevToolsConnection* connection, std::string* profile,
                  std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the XXXXXX in place, so pattern ends up as
  // the folder's real name.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ktn-web-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    *error = "mkdtemp: " + pattern;
    return false;
  }
  *profile = pattern;
  // Every engine gets its own fresh profile through --user-data-dir. Shut, or the spare's
  // destructor, removes that folder.
  std::vector<std::string> args{"--headless",
                                "--no-first-run",
                                "--no-default-browser-check",
                                "--user-data-dir=" + *profile,
                                "--disable-gpu",
                                "--hide-scrollbars",
                                "--mute-audio",
                                "--disable-extensions",
                                "--disable-background-networking",
                                "--disable-sync",
                                "--disable-component-update",
                                "--disable-default-apps",
                                "--disable-breakpad",
                                "--force-color-profile=srgb",
                                "--disable-features=BackForwardCache,Translate,MediaRouter,OptimizationHints"};
  // The engine's sandbox needs an unprivileged user; as root it refuses to start with it.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), options.extraArguments.begin(), options.extraArguments.end());
  // The start page gives the engine a page target, which StartEngine looks for and attaches to.
  args.push_back("about:blank");
  if (connection->Launch(options.executable, args, error)) return true;
  std::error_code ignored;
  // On failure the folder is removed and *profile cleared, so the caller has nothing to clean up.
  std::filesystem::remove_all(*profile, ignored);
  profile->clear();
  return false;
}

// An engine started ahead of need, for the next browser of the same options.
struct SpareEngine {
  std::string executable;
  std::vector<std::string> extraArguments;
  std::unique_ptr<DevToolsConnection> connection;
  std::string profile;
  ~SpareEngine() {
    connection.reset();
    std::error_code ignored;
    if (!profile.empty()) std::filesystem::remove_all(profile, ignored);
  }
};

std::mutex g_spareLock;
// A function-local static guarded by g_spareLock; it holds at most one spare for the whole
// process.
std::unique_ptr<SpareEngine>& Spare() {
  static std::unique_ptr<SpareEngine> spare;
  return spare;
}

bool TakeSpareEngine(const ChromiumOptions& options, std::unique_ptr<DevToolsConnection>* connection,
                     std::string* profile) {
  std::unique_ptr<SpareEngine> spare;
  {
    std::lock_guard<std::mutex> guard(g_spareLock);
    // The slot is emptied whether or not the spare fits, so a spare that does not match, or has
    // died, is destroyed when this function returns.
    spare = std::move(Spare());
  }
  if (!spare) return false;
  if (spare->executable != options.executable || spare->extraArguments != options.extraArguments ||
      spare->connection->Dead())
    return false;  // the spare goes with its owner
  *connection = std::move(spare->connection);
  spare->connection = std::make_unique<DevToolsConnection>();
  *profile = spare->profile;
  // The folder now belongs to the browser; clearing it here keeps the spare's destructor from
  // deleting it.
  spare->profile.clear();
  return true;
}

}  // namespace

void PrestartEngine(const ChromiumOptions& options) {
  {
    std::lock_guard<std::mutex> guard(g_spareLock);
    // A spare that is still alive makes this a no-op; a dead one is replaced.
    if (Spare() && !Spare()->connection->Dead()) return;
  }
  if (!ChromiumAvailable(options)) return;
  auto spare = std::make_unique<SpareEngine>();
  spare->executable = options.executable;
  spare->extraArguments = options.extraArguments;
  spare->connection = std::make_unique<DevToolsConnection>();
  std::string error;
  // Launching happens without the lock, so a browser taking a spare meanwhile is not held up. A
  // failed launch leaves no spare, and the next browser launches its own engine.
  if (!LaunchEngine(options, spare->connection.get(), &spare->profile, &error)) return;
  std::lock_guard<std::mutex> guard(g_spareLock);
  Spare() = std::move(spare);
}

// The engine state behind one ChromiumBrowser. It holds the connection, Impl's copy of the page's
// frames, contexts and history, and the notifications waiting for PumpEvents. Everything here is
// used on the owning thread.
class ChromiumBrowser::Impl {
 public:
  Impl(ChromiumBrowser& owner, ChromiumOptions o) : m_owner(owner), m_options(std::move(o)) {}
  ~Impl() { Shut(); }

  BrowserEvents* Events() { return m_owner.Events(); }

  ChromiumBrowser& m_owner;
  ChromiumOptions m_options;
  std::unique_ptr<DevToolsConnection> m_connection = std::make_unique<DevToolsConnection>();
  std::function<void()> m_wakeUp;
  bool m_started = false;  // an engine was started and has not failed since
  // How many Waits are in progress. An event handled inside a Wait can issue a Call of its own, so
  // the depth can exceed 1.
  int m_waitDepth = 0;
  // The page's script stands still until the host answers it (a call to window.external, a
  // message box of the page): the engine draws no picture meanwhile.
  int m_pageWaitsForHost = 0;
  // Raises the count for the duration of a hook and lowers it on scope exit, even when the hook
  // throws.
  struct PageWaitsForHost {
    explicit PageWaitsForHost(int& depth) : m_depth(depth) { ++m_depth; }
    ~PageWaitsForHost() { --m_depth; }
    int& m_depth;
  };
  // The profile folder of the running engine; empty when none.
  std::string m_profile;
  // The flat session from attachToTarget. OnEvent ignores events tagged with any other session.
  std::string m_session;
  // The page target's id; frame ids in events are compared with it to tell the main frame apart.
  std::string m_mainFrame;
  // Frame id to the last address the frame committed, in engine form. It is used for frame
  // completion reports and to find the calling page in HandlePause.
  std::map<std::string, std::string> m_frameUrls;
  // Execution context id to the frame it belongs to.
  std::map<int, std::string> m_contextFrames;
  std::set<int> m_hostWorlds;  // the host world of every frame: the only callers of the binding
  // Script id to the execution context it was parsed in, taken from Debugger.scriptParsed.
  // Together with the two maps above, it resolves which page's script hit the bridge.
  std::map<std::string, int> m_scriptContexts;
  // The main frame's default world, where the page's own globals live, and its host world, where
  // __ktnHost runs. Each is 0 while it does not exist, and NeedDocument then refuses.
  int m_mainWorld = 0;
  int m_hostWorld = 0;
  bool m_hasDocument = false;
  bool m_loading = false;
  bool m_committed = false;  // the main frame committed a document not reported complete yet
  std::wstring m_url;
  std::wstring m_title;
  // The history entry ids and the current position, as of the last completed document; -1 means no
  // history.
  int m_historyIndex = -1;
  std::vector<int> m_historyIds;
  // The engine address of the navigation the view started through Navigate. OnBeforeNavigate has
  // already allowed it, so HandleRequest lets that one request through without asking the hook
  // again.
  std::string m_approved;
  // Kept across restarts, because Shut does not reset it, so that a new engine gets the view's
  // size at set-up.
  int m_width = 800, m_height = 600;
  PagePicture m_picture;
  // Hooks that must not run inside a Call, in arrival order; only PumpEvents delivers them. Shut
  // leaves them in place, so a failure report queued after it survives.
  std::deque<std::function<void()>> m_notifications;
  // DragOver takes no data, so the data from DragEnter is kept for it.
  DragData m_drag;
  bool m_dragging = false;
  // Dies with the Impl. PumpEvents watches it through a weak_ptr to learn whether a hook destroyed
  // the browser.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

  // Engine lifetime.
  WebStatus EnsureStarted();
  WebStatus StartEngine();
  void Shut();
  void Fail(WebStatus status, const std::wstring& reason);
  void Queue(std::function<void()> notification);

  // The conversation.
  WebStatus Call(const std::string& method, const json& params, json* result = nullptr, bool inSession = true,
                 int timeoutMs = 0);
  // Handles one event; whatever it throws (a message the reader did not
  // expect, a hook's exception) stops here and is reported.
  void HandleEvent(const json& event);
  void OnEvent(const json& event);
  void OnBindingCalled(const json& params);
  void HandlePause(const json& params);
  void HandleRequest(const json& params);
  void HandleDialog(const json& params);
  void DocumentCompleted();

  // The page.
  WebStatus Evaluate(int context, const std::string& expression, json* value);
  WebStatus Host(const std::string& function, const std::vector<json>& args, json* value);
  WebStatus NeedDocument() const;
  bool ParseRef(const ElementRef& ref, std::string* index) const;
  ElementRef MakeRef(const std::string& index) const;
  WebStatus RefCall(const std::string& function, const ElementRef& element, std::vector<json> args, json* value);
  WebStatus DispatchDrag(const std::string& type, POINT point, DWORD keyState, DWORD* effect);
};

void ChromiumBrowser::Impl::Queue(std::function<void()> notification) {
  m_notifications.push_back(std::move(notification));
}

// A restart happens only here, when the last engine failed or none was ever started.
WebStatus ChromiumBrowser::Impl::EnsureStarted() {
  if (m_started && !m_connection->Dead()) return WebStatus::Ok;
  // A restart inside a call that waits on the old engine would strand that call.
  if (m_waitDepth > 0) return WebStatus::EngineFailed;
  return StartEngine();
}

// Shut first, so nothing from an earlier engine remains. Until m_started is set, failures are
// queued directly, because Fail does nothing for an engine that never started. After that, Call
// reports its own failures through Fail.
WebStatus ChromiumBrowser::Impl::StartEngine() {
  Shut();
  if (!ChromiumAvailable(m_options)) {
    Queue([this, program = m_options.executable] {
      Events()->OnEngineFailure(WebStatus::EngineFailed, L"找不到浏览器程序 " + Wide(program));
    });
    return WebStatus::EngineFailed;
  }
  if (!TakeSpareEngine(m_options, &m_connection, &m_profile)) {
    std::string error;
    if (!LaunchEngine(m_options, m_connection.get(), &m_profile, &error)) {
      Queue([this, error] { Events()->OnEngineFailure(WebStatus::EngineFailed, Wide(error)); });
      return WebStatus::EngineFailed;
    }
  }
  // m_connection may be a different object now, for example a spare's, so the stored wake-up is
  // installed again.
  if (m_wakeUp) m_connection->SetWakeUp(m_wakeUp);
  m_started = true;

  json targets;
  // Browser-level commands go outside any session and get the longer start time-out.
  WebStatus s = Call("Target.getTargets", json::object(), &targets, false, m_options.startTimeoutMs);
  if (s != WebStatus::Ok) return s;
  std::string target;
  // Takes the first page target, which is the start page LaunchEngine opened.
  for (const json& t : targets.value("targetInfos", json::array()))
    if (t.value("type", "") == "page") {
      target = t.value("targetId", "");
      break;
    }
  if (target.empty()) {
    Fail(WebStatus::EngineFailed, L"浏览器没有页面");
    return WebStatus::EngineFailed;
  }
  json attached;
  // flatten makes the session's messages travel on the same pipe, tagged with sessionId.
  s = Call("Target.attachToTarget", json{{"targetId", target}, {"flatten", true}}, &attached, false,
           m_options.startTimeoutMs);
  if (s != WebStatus::Ok) return s;
  m_session = attached.value("sessionId", "");
  m_mainFrame = target;
  // A view shows pages; what it would download goes nowhere.
  s = Call("Browser.setDownloadBehavior", json{{"behavior", "deny"}}, nullptr, false, m_options.startTimeoutMs);
  if (s != WebStatus::Ok) {
    Fail(WebStatus::EngineFailed, L"浏览器拒绝设置");
    return WebStatus::EngineFailed;
  }

  // The set-up commands go out together and are answered in turn.
  std::vector<std::pair<std::string, json>> setup{
      {"Page.enable", json::object()},
      {"Runtime.enable", json::object()},
      {"Debugger.enable", json::object()},
      {"Fetch.enable",
       json{{"patterns",
             json::array({json{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}},
                          json{{"urlPattern", kResourceOrigin + "*"}, {"requestStage", "Request"}}})}}},
      // The binding lives in the host's world only: no page's script reaches it.
      {"Runtime.addBinding", json{{"name", kMenuBinding}, {"executionContextName", kHostWorldName}}},
      {"Page.addScriptToEvaluateOnNewDocument", json{{"source", kBridgeScript}}},
      {"Page.addScriptToEvaluateOnNewDocument", json{{"source", kHostWorldScript}, {"worldName", kHostWorldName}}},
      {"Emulation.setDeviceMetricsOverride",
       json{{"width", m_width}, {"height", m_height}, {"deviceScaleFactor", 1}, {"mobile", false}}},
  };
  std::vector<int> ids;
  // Fetch.enable pauses every document request, so OnBeforeNavigate can be asked, and every
  // request to the resource origin, so it can be served from the module table. Debugger.enable is
  // needed for the bridge's pauses and for scriptParsed.
  for (const auto& [method, params] : setup) ids.push_back(m_connection->Send(method, params, m_session));
  for (size_t i = 0; i < ids.size(); ++i) {
    // A negative id means the command could not be sent.
    if (ids[i] < 0) {
      Fail(WebStatus::EngineFailed, L"浏览器不接受命令");
      return WebStatus::EngineFailed;
    }
    ++m_waitDepth;
    // Events that arrive meanwhile, such as the contexts Runtime.enable reports, are handled at
    // once. The worlds are therefore known before the first navigation.
    auto reply = m_connection->Wait(ids[i], m_options.startTimeoutMs, [this](json e) { HandleEvent(e); });
    --m_waitDepth;
    if (!reply) {
      Fail(m_connection->Dead() ? WebStatus::EngineFailed : WebStatus::TimedOut, L"浏览器启动时无响应");
      return m_connection->Dead() ? WebStatus::EngineFailed : WebStatus::TimedOut;
    }
    if (reply->contains("error")) {
      Fail(WebStatus::EngineFailed, L"浏览器拒绝 " + Wide(setup[i].first));
      return WebStatus::EngineFailed;
    }
  }
  return WebStatus::Ok;
}

// Returns Impl to the state of a browser with no engine. The size, the wake-up and the queued
// notifications stay, so a restart and a pending failure report keep working.
void ChromiumBrowser::Impl::Shut() {
  // The reader's last wake-up (the engine going away) is no news to anyone:
  // a failure wakes the view itself, and a browser being destroyed has no view.
  m_connection->SetWakeUp(nullptr);
  m_connection->Close();
  m_started = false;
  if (!m_profile.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_profile, ignored);
    m_profile.clear();
  }
  m_session.clear();
  m_mainFrame.clear();
  m_frameUrls.clear();
  m_contextFrames.clear();
  m_hostWorlds.clear();
  m_scriptContexts.clear();
  m_mainWorld = m_hostWorld = 0;
  m_hasDocument = m_loading = m_committed = false;
  m_url.clear();
  m_title.clear();
  m_historyIndex = -1;
  m_historyIds.clear();
  m_approved.clear();
  m_picture = {};
  m_dragging = false;
}

// m_started guards the report, so each engine reports at most one failure. The explicit wake-up is
// needed because Shut removed the connection's own wake-up, and the view must still pump to see
// the report.
void ChromiumBrowser::Impl::Fail(WebStatus status, const std::wstring& reason) {
  if (!m_started) return;  // reported already
  Shut();
  Queue([this, status, reason] { Events()->OnEngineFailure(status, reason); });
  if (m_wakeUp) m_wakeUp();
}

// A zero time-out means the configured call time-out. A send that is refused counts as a hung
// engine. While waiting, events go to HandleEvent, which may call Call again or fail the engine. A
// protocol error reply becomes ScriptError with the error object in *result; callers give that
// their own meaning (Evaluate turns it into NoDocument, Navigate into a navigation error,
// DispatchDrag into Ok).
WebStatus ChromiumBrowser::Impl::Call(const std::string& method, const json& params, json* result, bool inSession,
                                      int timeoutMs) {
  if (!m_started) return WebStatus::EngineFailed;
  if (m_connection->Dead()) {
    Fail(WebStatus::EngineFailed, L"浏览器进程已退出");
    return WebStatus::EngineFailed;
  }
  if (timeoutMs <= 0) timeoutMs = m_options.callTimeoutMs;
  int id = m_connection->Send(method, params, inSession ? m_session : std::string(), timeoutMs);
  if (id < 0) {
    Fail(WebStatus::TimedOut, L"浏览器不接受命令 " + Wide(method));
    return WebStatus::TimedOut;
  }
  ++m_waitDepth;
  auto reply = m_connection->Wait(id, timeoutMs, [this](json e) { HandleEvent(e); });
  --m_waitDepth;
  if (!reply) {
    // An event handled during the wait already failed and reported the engine, so nothing is
    // reported twice.
    if (!m_started) return WebStatus::EngineFailed;  // failed while handling an event
    bool dead = m_connection->Dead();
    Fail(dead ? WebStatus::EngineFailed : WebStatus::TimedOut,
         (dead ? L"浏览器进程已退出: " : L"浏览器无响应: ") + Wide(method));
    return dead ? WebStatus::EngineFailed : WebStatus::TimedOut;
  }
  auto error = reply->find("error");
  if (error != reply->end()) {
    if (result) *result = *error;
    return WebStatus::ScriptError;
  }
  // A reply without a result gives an empty object.
  if (result) *result = reply->value("result", json::object());
  return WebStatus::Ok;
}

void ChromiumBrowser::Impl::OnEvent(const json& event) {
  const std::string method = event.value("method", "");
  const json params = event.value("params", json::object());
  // Events without a sessionId are browser-level events and are handled too.
  if (event.contains("sessionId") && event.value("sessionId", "") != m_session) return;

  if (method == "Runtime.executionContextCreated") {
    const json& context = params.value("context", json::object());
    int id = context.value("id", 0);
    const json aux = context.value("auxData", json::object());
    std::string frame = aux.value("frameId", "");
    m_contextFrames[id] = frame;
    // Host worlds of every frame are collected here; OnBindingCalled accepts calls only from
    // these.
    if (!aux.value("isDefault", false) && context.value("name", "") == kHostWorldName) m_hostWorlds.insert(id);
    // Only the main frame's worlds are used by Evaluate and Host.
    if (frame == m_mainFrame) {
      if (aux.value("isDefault", false))
        m_mainWorld = id;
      else if (context.value("name", "") == kHostWorldName)
        m_hostWorld = id;
    }
  } else if (method == "Runtime.executionContextDestroyed") {
    int id = params.value("executionContextId", 0);
    m_contextFrames.erase(id);
    m_hostWorlds.erase(id);
    // A destroyed world is forgotten, so NeedDocument reports NoDocument instead of evaluating in
    // a context that is gone.
    if (id == m_mainWorld) m_mainWorld = 0;
    if (id == m_hostWorld) m_hostWorld = 0;
  } else if (method == "Runtime.executionContextsCleared") {
    // The engine clears every context when the main frame gets a new document, so all
    // context-based maps start over.
    m_contextFrames.clear();
    m_hostWorlds.clear();
    m_scriptContexts.clear();
    m_mainWorld = m_hostWorld = 0;
  } else if (method == "Debugger.scriptParsed") {
    m_scriptContexts[params.value("scriptId", "")] = params.value("executionContextId", 0);
  } else if (method == "Page.frameNavigated") {
    const json frame = params.value("frame", json::object());
    std::string id = frame.value("id", "");
    // Adding the fragment keeps "page.html#part" whole.
    std::string url = frame.value("url", "") + frame.value("urlFragment", "");
    m_frameUrls[id] = url;
    // A new main document is not usable until it stops loading, so HasDocument turns false here
    // and completion comes on frameStoppedLoading.
    if (id == m_mainFrame) {
      m_approved.clear();  // what the view asked for has arrived (or was never asked of the hook)
      m_hasDocument = false;
      m_loading = true;
      // An error page is no document of the view's.
      m_committed = url.rfind("chrome-error:", 0) != 0;
      m_url = m_committed ? SuiteUrl(url) : L"";
    }
  } else if (method == "Page.navigatedWithinDocument") {
    std::string id = params.value("frameId", "");
    m_frameUrls[id] = params.value("url", "");
    // A change of fragment or history state changes only the address; no completion follows.
    if (id == m_mainFrame) m_url = SuiteUrl(params.value("url", ""));
  } else if (method == "Page.frameStartedLoading") {
    if (params.value("frameId", "") == m_mainFrame) m_loading = true;
  } else if (method == "Page.frameStoppedLoading") {
    std::string id = params.value("frameId", "");
    if (id == m_mainFrame) {
      m_loading = false;
      // Completion is reported only for a committed, non-error document, and only once, because
      // DocumentCompleted clears m_committed.
      if (m_committed) DocumentCompleted();
    } else {
      auto url = m_frameUrls.find(id);
      if (url != m_frameUrls.end()) {
        std::wstring frameUrl = SuiteUrl(url->second);
        // Each time a known frame stops loading, it is reported as a frame's completion.
        Queue([this, frameUrl] { Events()->OnDocumentComplete(frameUrl, false); });
      }
    }
  } else if (method == "Page.frameDetached") {
    m_frameUrls.erase(params.value("frameId", ""));
  } else if (method == "Page.javascriptDialogOpening") {
    // The next three are held by the engine until they are answered, so their handlers always send
    // an answer.
    HandleDialog(params);
  } else if (method == "Debugger.paused") {
    HandlePause(params);
  } else if (method == "Fetch.requestPaused") {
    HandleRequest(params);
  } else if (method == "Runtime.bindingCalled") {
    OnBindingCalled(params);
  } else if (method == "Inspector.targetCrashed" || method == "Target.targetCrashed") {
    // A crash or a lost connection fails the engine; the next Navigate starts a new one.
    Fail(WebStatus::EngineFailed, L"页面进程崩溃");
  } else if (method == "Inspector.detached" || method == "Target.detachedFromTarget") {
    Fail(WebStatus::EngineFailed, L"浏览器断开了连接");
  }
}

void ChromiumBrowser::Impl::HandleEvent(const json& event) {
  try {
    OnEvent(event);
    return;
  } catch (const std::exception& e) {
    const json method = event.is_object() ? event.value("method", json()) : json();
    ktn::diag::Warn("web", L"the browser could not handle %s: %s",
                    Wide(method.dump(-1, ' ', false, json::error_handler_t::replace)).c_str(), Wide(e.what()).c_str());
  }
  // What the engine holds back for an answer is let go, so that the page does
  // not wait for the time-out.
  try {
    // If handling failed the engine, there is nothing left to answer.
    if (!m_started) return;
    // The event may be malformed, so method and params are read without assuming their types. This
    // try has its own catch, so nothing escapes into Wait.
    const std::string method = event.value("method", json()).is_string() ? event["method"].get<std::string>() : "";
    const json params = event.value("params", json::object());
    if (method == "Debugger.paused") {
      Call("Debugger.resume", json::object());
    } else if (method == "Page.javascriptDialogOpening") {
      Call("Page.handleJavaScriptDialog", json{{"accept", false}});
    } else if (method == "Fetch.requestPaused" && params.is_object() && params.value("requestId", json()).is_string()) {
      Call("Fetch.failRequest", json{{"requestId", params["requestId"]}, {"errorReason", "Failed"}});
    }
  } catch (const std::exception& e) {
    ktn::diag::Warn("web", L"the browser could not answer the engine: %s", Wide(e.what()).c_str());
  }
}

// The user's context-menu request, from the host's world of a frame; calls
// from any other world, and reports the host's script would not send, are
// refused.
void ChromiumBrowser::Impl::OnBindingCalled(const json& params) {
  // Calls of other bindings are ignored without a warning.
  if (params.value("name", json()) != kMenuBinding) return;
  const json context = params.value("executionContextId", json());
  // m_hostWorlds holds only non-default contexts with the host world's name, so a page's own world
  // never matches it.
  if (!context.is_number_integer() || !m_hostWorlds.count(context.get<int>())) {
    ktn::diag::Warn("web", L"a call of the menu binding from a page's world was refused");
    return;
  }
  const json payload = params.value("payload", json());
  auto report = payload.is_string() ? ReadMenuReport(payload.get<std::string>()) : std::nullopt;
  if (!report) {
    ktn::diag::Warn("web", L"a context-menu report that is not one was refused");
    return;
  }
  // The element is found only when PumpEvents delivers the report, so it reflects the document at
  // that time; if no document is usable, it is empty.
  Queue([this, point = report->point, kind = report->kind] {
    ElementRef element;
    m_owner.ElementAt(point, &element);
    Events()->OnContextMenu(kind, point, element);
  });
}

void ChromiumBrowser::Impl::DocumentCompleted() {
  m_committed = false;
  m_hasDocument = true;
  json history;
  // If the history cannot be read, the previous history is kept.
  if (Call("Page.getNavigationHistory", json::object(), &history) == WebStatus::Ok) {
    m_historyIds.clear();
    for (const json& entry : history.value("entries", json::array())) m_historyIds.push_back(entry.value("id", 0));
    m_historyIndex = history.value("currentIndex", -1);
  }
  json title;
  m_title.clear();
  // The title is empty when the main world is missing or the evaluation fails.
  if (m_mainWorld && Evaluate(m_mainWorld, "document.title", &title) == WebStatus::Ok && title.is_string())
    m_title = Wide(title.get<std::string>());
  std::wstring url = m_url;
  Queue([this, url] { Events()->OnDocumentComplete(url, true); });
  Queue([this] { Events()->OnPictureChanged(); });
}

// Asks the hook at once, while the engine holds the page until Page.handleJavaScriptDialog.
// Meanwhile m_pageWaitsForHost makes UpdatePicture give up immediately. An alert is always
// accepted, a confirmation only when the hook answers IDOK, and a prompt is declined. Any other
// dialog type, such as beforeunload, is accepted without asking the hook.
void ChromiumBrowser::Impl::HandleDialog(const json& params) {
  std::string type = params.value("type", "alert");
  std::wstring text = Wide(params.value("message", ""));
  bool accept = true;
  {
    PageWaitsForHost waits(m_pageWaitsForHost);
    if (type == "alert") {
      Events()->OnShowMessage(MessageKind::Alert, text, DefaultMessageCaption());
    } else if (type == "confirm") {
      accept = Events()->OnShowMessage(MessageKind::Confirm, text, DefaultMessageCaption()) == 1;  // IDOK
    } else if (type == "prompt") {
      accept = false;  // no prompt box: the page's prompt() gives null
    }
  }
  // The dialog is gone after the answer, so the view is told to repaint.
  if (type == "alert" || type == "confirm") Queue([this] { Events()->OnPictureChanged(); });
  Call("Page.handleJavaScriptDialog", json{{"accept", accept}});
}

// The bridge pauses the page in kBridgeFunction. Its local `call` is read through
// evaluateOnCallFrame, the host's answer is written back into `call`, and the page then resumes.
// Every path that leaves the engine running resumes it; otherwise the page would stay frozen.
void ChromiumBrowser::Impl::HandlePause(const json& params) {
  const json frames = params.value("callFrames", json::array());
  if (frames.empty() || frames[0].value("functionName", "") != kBridgeFunction) {
    // The page's own debugger statement, or anything else: carry on.
    Call("Debugger.resume", json::object());
    return;
  }
  const json& top = frames[0];
  std::string callFrame = top.value("callFrameId", "");
  auto onFrame = [&](const std::string& expression, json* value) {
    json result;
    WebStatus s = Call("Debugger.evaluateOnCallFrame",
                       json{{"callFrameId", callFrame}, {"expression", expression}, {"returnByValue", true}}, &result);
    if (s == WebStatus::Ok && value) *value = result.value("result", json::object()).value("value", json());
    return s;
  };
  // Who calls: the page of the frame the bridge runs in, as the engine reports it.
  std::string scriptId = top.value("location", json::object()).value("scriptId", "");
  // The caller's page is found through script id, then context, then frame, then address. If any
  // step is unknown, pageUrl stays empty and the call is refused.
  std::wstring pageUrl;
  auto context = m_scriptContexts.find(scriptId);
  if (context != m_scriptContexts.end()) {
    auto frame = m_contextFrames.find(context->second);
    if (frame != m_contextFrames.end()) {
      auto url = m_frameUrls.find(frame->second);
      if (url != m_frameUrls.end()) pageUrl = SuiteUrl(url->second);
    }
  }
  json call;
  if (onFrame("JSON.stringify({m: call.method, a: call.args})", &call) != WebStatus::Ok) {
    if (m_started) Call("Debugger.resume", json::object());
    return;
  }
  std::optional<ExternalCall> parsed;
  // The decision uses the browser's own trust settings, which a view may have narrowed.
  if (!pageUrl.empty() && MayUseExternal(pageUrl, m_owner.Trust())) parsed = ReadExternalCall(call);
  std::string answer;
  if (!parsed) {
    answer = "call.error = 'window.external is not available to this page'";
  } else {
    const std::wstring& name = parsed->method;
    const std::vector<PageValue>& args = parsed->args;
    PageValue result;
    HRESULT hr;
    {
      PageWaitsForHost waits(m_pageWaitsForHost);
      hr = Events()->OnExternalCall(name, args, &result);
    }
    // No resume: the engine that was paused is gone.
    if (!m_started) return;  // the engine went while the host answered
    // An Undefined result is written as the literal undefined, because ToJson would give null. A
    // Text result "ok" becomes call.result = "ok"; call.done = true.
    if (hr == S_OK)
      answer = "call.result = " +
               (result.type == PageValue::Type::Undefined ? std::string("undefined") : Js(ToJson(result))) +
               "; call.done = true";
    else if (hr == DISP_E_UNKNOWNNAME)
      answer = "call.error = " + Js(json("window.external." + Utf8(name) + " is not a function"));
    else
      answer = "call.error = " + Js(json("window.external." + Utf8(name) + " failed"));
    Queue([this] { Events()->OnPictureChanged(); });
  }
  onFrame(answer, nullptr);
  if (m_started) Call("Debugger.resume", json::object());
}

// A document request that matches the view's own pending Navigate passes once. Every other
// document request, whether started by the page, a frame, history or a reload, is put to
// OnBeforeNavigate, and true aborts it. Resource-origin requests are answered from the module
// table; everything else continues unchanged.
void ChromiumBrowser::Impl::HandleRequest(const json& params) {
  const std::string requestId = params.value("requestId", "");
  const json request = params.value("request", json::object());
  const std::string url = request.value("url", "");
  if (params.value("resourceType", "") == "Document") {
    bool topLevel = params.value("frameId", "") == m_mainFrame;
    bool approved = topLevel && !m_approved.empty() && WithoutTrailingSlash(url) == WithoutTrailingSlash(m_approved);
    if (approved) {
      m_approved.clear();
    } else if (Events()->OnBeforeNavigate(SuiteUrl(url), topLevel)) {
      Call("Fetch.failRequest", json{{"requestId", requestId}, {"errorReason", "Aborted"}});
      return;
    }
    // The hook may call back into the browser; if the engine failed meanwhile, there is no request
    // left to answer.
    if (!m_started) return;
  }
  if (url.rfind(kResourceOrigin, 0) == 0) {
    auto page = ResourcePage(SuiteUrl(url));
    // An unknown resource page gets a small 404 page, so the frame shows something rather than an
    // engine error.
    std::string body = page ? *page : std::string("<html><body>404</body></html>");
    json headers = json::array({json{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}},
                                json{{"name", "Cache-Control"}, {"value", "no-store"}}});
    Call("Fetch.fulfillRequest", json{{"requestId", requestId},
                                      {"responseCode", page ? 200 : 404},
                                      {"responseHeaders", headers},
                                      {"body", EncodeBase64(body)}});
    return;
  }
  Call("Fetch.continueRequest", json{{"requestId", requestId}});
}

// returnByValue makes the engine send the result as JSON rather than as an object handle.
WebStatus ChromiumBrowser::Impl::Evaluate(int context, const std::string& expression, json* value) {
  json result;
  WebStatus s = Call("Runtime.evaluate",
                     json{{"expression", expression}, {"contextId", context}, {"returnByValue", true}}, &result);
  // The engine refuses an evaluation when the document's world is gone.
  if (s == WebStatus::ScriptError) return WebStatus::NoDocument;
  if (s != WebStatus::Ok) return s;
  // The script threw; its details are not passed on.
  if (result.contains("exceptionDetails")) return WebStatus::ScriptError;
  if (value) *value = result.value("result", json::object()).value("value", json());
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::Impl::NeedDocument() const {
  if (!m_started) return WebStatus::NoDocument;
  // Both worlds are required: element calls run in the host world, and functions and the title in
  // the main world.
  if (!m_hasDocument || !m_hostWorld || !m_mainWorld) return WebStatus::NoDocument;
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::Impl::Host(const std::string& function, const std::vector<json>& args, json* value) {
  if (auto s = NeedDocument(); s != WebStatus::Ok) return s;
  // Arguments become JSON literals: Host("at", {10, 20}) evaluates "__ktnHost.at(10,20)".
  std::string expression = "__ktnHost." + function + "(";
  for (size_t i = 0; i < args.size(); ++i) expression += (i ? "," : "") + Js(args[i]);
  expression += ")";
  return Evaluate(m_hostWorld, expression, value);
}

// References name the host world they were made in: a later document's
// world makes them stale.
bool ChromiumBrowser::Impl::ParseRef(const ElementRef& ref, std::string* index) const {
  // A key has the form "<host world id>:<index>". With host world 7, "7:12" gives index "12";
  // after a new document in world 9, the same key no longer parses, so RefCall answers NotFound.
  size_t colon = ref.key.find(':');
  if (colon == std::string::npos || ref.key.substr(0, colon) != std::to_string(m_hostWorld)) return false;
  *index = ref.key.substr(colon + 1);
  return !index->empty();
}

ElementRef ChromiumBrowser::Impl::MakeRef(const std::string& index) const {
  // An empty index gives an empty reference, not "7:".
  if (index.empty()) return {};
  return ElementRef{std::to_string(m_hostWorld) + ":" + index};
}

WebStatus ChromiumBrowser::Impl::RefCall(const std::string& function, const ElementRef& element, std::vector<json> args,
                                         json* value) {
  if (auto s = NeedDocument(); s != WebStatus::Ok) return s;
  std::string index;
  if (!ParseRef(element, &index)) return WebStatus::NotFound;
  // The element's index becomes the first argument. The page side answers {missing: true} or
  // {unsupported: true} when it cannot act.
  args.insert(args.begin(), index);
  json v;
  WebStatus s = Host(function, args, &v);
  if (s != WebStatus::Ok) return s;
  if (v.is_object() && v.value("missing", false)) return WebStatus::NotFound;
  if (v.is_object() && v.value("unsupported", false)) return WebStatus::NotSupported;
  if (value) *value = v;
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::Impl::DispatchDrag(const std::string& type, POINT point, DWORD keyState, DWORD* effect) {
  // With no effect pointer, every effect is allowed.
  DWORD allowed = effect ? *effect : (kDropCopy | kDropMove | kDropLink);
  json items = json::array();
  if (!m_drag.text.empty()) items.push_back(json{{"mimeType", "text/plain"}, {"data", Utf8(m_drag.text)}});
  json files = json::array();
  for (const std::wstring& f : m_drag.files) files.push_back(Utf8(f));
  json data{{"items", items}, {"dragOperationsMask", DragMask(allowed)}};
  if (!files.empty()) data["files"] = files;
  WebStatus s = Call(
      "Input.dispatchDragEvent",
      json{{"type", type}, {"x", point.x}, {"y", point.y}, {"data", data}, {"modifiers", EngineModifiers(keyState)}});
  if (s == WebStatus::ScriptError) s = WebStatus::Ok;  // the page would not take it
  // The engine does not say which operation the page chose: the first the
  // source allows, when there is something to drop.
  if (effect) {
    DWORD chosen = kDropNone;
    if (!m_drag.files.empty() || !m_drag.text.empty())
      chosen = (allowed & kDropCopy) ? kDropCopy : (allowed & kDropMove) ? kDropMove : (allowed & kDropLink);
    *effect = chosen;
  }
  return s;
}

ChromiumBrowser::ChromiumBrowser(ChromiumOptions options) {
  // Set before Impl exists, so the options' trust replaces the one the base constructor copied.
  SetTrust(options.trust);
  m_impl = std::make_unique<Impl>(*this, std::move(options));
}
ChromiumBrowser::~ChromiumBrowser() = default;

WebStatus ChromiumBrowser::Start() { return m_impl->EnsureStarted(); }
bool ChromiumBrowser::Running() const { return m_impl->m_started && !m_impl->m_connection->Dead(); }
int ChromiumBrowser::ProcessId() const { return m_impl->m_started ? m_impl->m_connection->Pid() : 0; }

void ChromiumBrowser::SetWakeUp(std::function<void()> wakeUp) {
  // Stored as well, so that StartEngine can install it on a connection made later.
  m_impl->m_wakeUp = wakeUp;
  m_impl->m_connection->SetWakeUp(std::move(wakeUp));
}

void ChromiumBrowser::PumpEvents() {
  Impl& d = *m_impl;
  if (d.m_started) {
    // Events come first, so the notifications they queue go out in the same pump. Once the engine
    // has failed, the remaining events belong to the closed connection and are not read.
    while (auto event = d.m_connection->TakeEvent()) {
      d.HandleEvent(*event);
      if (!d.m_started) break;
    }
    // Catches an engine that exited without sending any event.
    if (d.m_started && d.m_connection->Dead()) d.Fail(WebStatus::EngineFailed, L"浏览器进程已退出");
  }
  // A hook may close the view and with it this browser.
  std::weak_ptr<bool> alive = d.m_alive;
  while (!d.m_notifications.empty()) {
    auto notification = std::move(d.m_notifications.front());
    d.m_notifications.pop_front();
    try {
      notification();
    } catch (const std::exception& e) {
      // A hook's exception ends at the engine's edge, as the engine's own would.
      ktn::diag::Warn("web", L"a hook of the browser failed: %s", Wide(e.what()).c_str());
    }
    // The browser, and with it d, no longer exists; nothing more may be touched.
    if (alive.expired()) return;
  }
}

WebStatus ChromiumBrowser::Navigate(const std::wstring& url) {
  Impl& d = *m_impl;
  if (WebStatus s = d.EnsureStarted(); s != WebStatus::Ok) return s;
  // A navigation the hook cancels is not an error.
  if (Events()->OnBeforeNavigate(url, true)) return WebStatus::Ok;
  std::string engineUrl = EngineUrl(url);
  // Set before the command, because the request's Fetch pause can arrive while Call is still
  // waiting for Page.navigate's reply.
  d.m_approved = engineUrl;
  json result;
  WebStatus s = d.Call("Page.navigate", json{{"url", engineUrl}}, &result);
  // The engine refused the address itself. This is reported as a navigation error, so the call
  // still returns Ok.
  if (s == WebStatus::ScriptError) {
    d.m_approved.clear();
    d.Queue([this, url, reason = Wide(result.value("message", ""))] { Events()->OnNavigateError(url, 0, reason); });
    return WebStatus::Ok;
  }
  if (s != WebStatus::Ok) return s;
  std::string error = result.value("errorText", "");
  // A net error text such as "net::ERR_NAME_NOT_RESOLVED" is reported with status 0.
  if (!error.empty()) {
    d.m_approved.clear();
    d.Queue([this, url, error] { Events()->OnNavigateError(url, 0, Wide(error)); });
  } else {
    // Set at once, so Busy is true before the engine's loading events arrive.
    d.m_loading = true;
  }
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::GoBack() {
  Impl& d = *m_impl;
  // NotFound when there is no earlier entry; NoDocument when no engine runs. The history-based
  // navigation is not pre-approved, so HandleRequest asks OnBeforeNavigate for it.
  if (!CanGoBack()) return d.m_started ? WebStatus::NotFound : WebStatus::NoDocument;
  return d.Call("Page.navigateToHistoryEntry", json{{"entryId", d.m_historyIds[d.m_historyIndex - 1]}});
}

WebStatus ChromiumBrowser::GoForward() {
  Impl& d = *m_impl;
  if (!CanGoForward()) return d.m_started ? WebStatus::NotFound : WebStatus::NoDocument;
  return d.Call("Page.navigateToHistoryEntry", json{{"entryId", d.m_historyIds[d.m_historyIndex + 1]}});
}

WebStatus ChromiumBrowser::Reload() {
  Impl& d = *m_impl;
  if (!d.m_hasDocument) return WebStatus::NoDocument;
  // Cleared so that the reloaded document's request goes to OnBeforeNavigate.
  d.m_approved.clear();
  return d.Call("Page.reload", json::object());
}

WebStatus ChromiumBrowser::Stop() {
  // With no engine, there is nothing loading, so stopping succeeds.
  if (!m_impl->m_started) return WebStatus::Ok;
  return m_impl->Call("Page.stopLoading", json::object());
}

bool ChromiumBrowser::CanGoBack() const { return m_impl->m_started && m_impl->m_historyIndex > 0; }
bool ChromiumBrowser::CanGoForward() const {
  return m_impl->m_started && m_impl->m_historyIndex >= 0 &&
         m_impl->m_historyIndex + 1 < static_cast<int>(m_impl->m_historyIds.size());
}
// Both are empty from the moment a new main document commits until it completes.
std::wstring ChromiumBrowser::LocationUrl() const { return m_impl->m_hasDocument ? m_impl->m_url : L""; }
std::wstring ChromiumBrowser::Title() const { return m_impl->m_hasDocument ? m_impl->m_title : L""; }
bool ChromiumBrowser::HasDocument() const { return m_impl->m_hasDocument; }
bool ChromiumBrowser::Busy() const { return m_impl->m_started && m_impl->m_loading; }

WebStatus ChromiumBrowser::ElementsByIdOrName(const std::wstring& idOrName, std::vector<ElementRef>* found) {
  // Cleared first, so the list is empty on any failure; non-text entries in the reply are skipped.
  found->clear();
  json v;
  WebStatus s = m_impl->Host("byIdOrName", {Utf8(idOrName)}, &v);
  if (s != WebStatus::Ok) return s;
  for (const json& k : v.is_array() ? v : json::array())
    if (k.is_string()) found->push_back(m_impl->MakeRef(k.get<std::string>()));
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::ElementsByTag(const std::wstring& tag, std::vector<ElementRef>* found) {
  found->clear();
  json v;
  WebStatus s = m_impl->Host("byTag", {Utf8(tag)}, &v);
  if (s != WebStatus::Ok) return s;
  for (const json& k : v.is_array() ? v : json::array())
    if (k.is_string()) found->push_back(m_impl->MakeRef(k.get<std::string>()));
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::ElementAt(POINT point, ElementRef* element) {
  *element = {};
  json v;
  WebStatus s = m_impl->Host("at", {point.x, point.y}, &v);
  // A null reply, meaning nothing under the point, gives an empty reference with Ok.
  if (s == WebStatus::Ok && v.is_string()) *element = m_impl->MakeRef(v.get<std::string>());
  return s;
}

WebStatus ChromiumBrowser::ParentOf(const ElementRef& element, ElementRef* parent) {
  *parent = {};
  json v;
  WebStatus s = m_impl->RefCall("parent", element, {}, &v);
  if (s == WebStatus::Ok && v.is_object()) *parent = m_impl->MakeRef(v.value("v", ""));
  // A null reply means the element has no parent: NotFound, with an empty parent.
  if (s == WebStatus::Ok && v.is_null()) return WebStatus::NotFound;
  return s;
}

WebStatus ChromiumBrowser::GetProperty(const ElementRef& element, const std::wstring& name, PageValue* value) {
  *value = {};
  json v;
  WebStatus s = m_impl->RefCall("get", element, {Utf8(name)}, &v);
  if (s == WebStatus::Ok) *value = FromPlain(v);
  return s;
}

WebStatus ChromiumBrowser::SetProperty(const ElementRef& element, const std::wstring& name, const PageValue& value) {
  WebStatus s = m_impl->RefCall("set", element, {Utf8(name), ToJson(value)}, nullptr);
  // A changed property may change what the page shows, so a repaint is queued.
  if (s == WebStatus::Ok) m_impl->Queue([this] { Events()->OnPictureChanged(); });
  return s;
}

WebStatus ChromiumBrowser::GetAttribute(const ElementRef& element, const std::wstring& name, PageValue* value) {
  *value = {};
  json v;
  WebStatus s = m_impl->RefCall("attr", element, {Utf8(name)}, &v);
  if (s == WebStatus::Ok) *value = FromPlain(v);
  return s;
}

WebStatus ChromiumBrowser::GetStyle(const ElementRef& element, const std::wstring& property, std::wstring* value) {
  value->clear();
  json v;
  WebStatus s = m_impl->RefCall("style", element, {Utf8(property)}, &v);
  // A reply that is not text gives an empty value.
  if (s == WebStatus::Ok) *value = FromPlain(v).text;
  return s;
}

WebStatus ChromiumBrowser::SetStyle(const ElementRef& element, const std::wstring& property,
                                    const std::wstring& value) {
  WebStatus s = m_impl->RefCall("setStyle", element, {Utf8(property), Utf8(value)}, nullptr);
  if (s == WebStatus::Ok) m_impl->Queue([this] { Events()->OnPictureChanged(); });
  return s;
}

WebStatus ChromiumBrowser::Focus(const ElementRef& element) { return m_impl->RefCall("focus", element, {}, nullptr); }

// Runs in the main world, where the page's globals are. The wrapper tags the result; non-finite
// numbers go as text, because JSON cannot carry them, so 1/0 returns Text "Infinity". Objects come
// back through String(). A throw surfaces from Evaluate as ScriptError. The name is looked up as a
// key, not evaluated as code.
WebStatus ChromiumBrowser::CallFunction(const std::wstring& name, const std::vector<PageValue>& args,
                                        PageValue* result) {
  if (result) *result = {};
  Impl& d = *m_impl;
  if (auto s = d.NeedDocument(); s != WebStatus::Ok) return s;
  json list = json::array();
  for (const PageValue& a : args) list.push_back(ToJson(a));
  std::string expression =
      "(function (n, a) {"
      "  const f = globalThis[n];"
      "  if (typeof f !== 'function') return {missing: true};"
      "  const v = f.apply(globalThis, a);"
      "  if (v === undefined) return {t: 'u'};"
      "  if (v === null) return {t: 'n'};"
      "  if (typeof v === 'boolean') return {t: 'b', v: v};"
      "  if (typeof v === 'number') return isFinite(v) ? {t: 'd', v: v} : {t: 's', v: String(v)};"
      "  return {t: 's', v: String(v)};"
      "})(" +
      Js(Utf8(name)) + ", " + Js(list) + ")";
  json v;
  WebStatus s = d.Evaluate(d.m_mainWorld, expression, &v);
  if (s != WebStatus::Ok) return s;
  if (v.is_object() && v.value("missing", false)) return WebStatus::NotFound;
  if (result) *result = FromPlain(v);
  d.Queue([this] { Events()->OnPictureChanged(); });
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::FunctionNames(std::vector<std::wstring>* names) {
  names->clear();
  Impl& d = *m_impl;
  if (auto s = d.NeedDocument(); s != WebStatus::Ok) return s;
  json v;
  // Object.keys lists only enumerable globals, which is how the page's declarations appear.
  // Functions whose source shows [native code], built-ins and bound functions among them, are left
  // out, and a getter that throws is skipped.
  WebStatus s =
      d.Evaluate(d.m_mainWorld,
                 "Object.keys(globalThis).filter(function (k) {"
                 "  try {"
                 "    const f = globalThis[k];"
                 "    return typeof f === 'function' && !/\\[native code\\]/.test(Function.prototype.toString.call(f));"
                 "  } catch (e) { return false; }"
                 "})",
                 &v);
  if (s != WebStatus::Ok) return s;
  for (const json& n : v.is_array() ? v : json::array())
    if (n.is_string()) names->push_back(Wide(n.get<std::string>()));
  return WebStatus::Ok;
}

void ChromiumBrowser::Resize(int width, int height) {
  Impl& d = *m_impl;
  // The size is stored even with no engine running, and StartEngine applies it when it sets up the
  // next one.
  if (width <= 0 || height <= 0 || (width == d.m_width && height == d.m_height)) return;
  d.m_width = width;
  d.m_height = height;
  if (d.m_started)
    d.Call("Emulation.setDeviceMetricsOverride",
           json{{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

const PagePicture& ChromiumBrowser::Picture() const { return m_impl->m_picture; }

WebStatus ChromiumBrowser::UpdatePicture() {
  Impl& d = *m_impl;
  if (!d.m_hasDocument) return WebStatus::NoDocument;
  // A page held until the host answers it draws nothing: asked for a picture, the engine would
  // not answer, and be shut as hung. The last picture stays; the page's next one comes once the
  // host has answered (OnPictureChanged).
  if (d.m_pageWaitsForHost > 0) return WebStatus::TimedOut;
  json result;
  // The engine returns a base64 PNG of the viewport. On any failure the previous picture stays as
  // it was.
  WebStatus s = d.Call("Page.captureScreenshot", json{{"format", "png"}}, &result);
  if (s != WebStatus::Ok) return s;
  auto bytes = DecodeBase64(result.value("data", ""));
  PagePicture picture;
  if (!bytes || !DecodePng(*bytes, &picture)) return WebStatus::ScriptError;
  d.m_picture = std::move(picture);
  return WebStatus::Ok;
}

WebStatus ChromiumBrowser::SendMouse(const MouseInput& input) {
  Impl& d = *m_impl;
  if (!d.m_started) return WebStatus::NoDocument;
  // Indexed by the enumerators' order, which must match these tables.
  static const char* types[] = {"mouseMoved", "mousePressed", "mouseReleased", "mouseWheel"};
  static const char* buttons[] = {"none", "left", "middle", "right"};
  json params{{"type", types[static_cast<int>(input.action)]},
              {"x", input.x},
              {"y", input.y},
              {"button", buttons[static_cast<int>(input.button)]},
              {"clickCount", input.action == MouseInput::Action::Move ? 0 : input.clickCount},
              {"modifiers", EngineModifiers(input.modifiers)}};
  if (input.action == MouseInput::Action::Wheel) {
    params["deltaX"] = 0;
    // One notch (120) away from the user gives deltaY -100, which scrolls up.
    params["deltaY"] = -input.wheelDelta * 100 / 120;
  }
  WebStatus s = d.Call("Input.dispatchMouseEvent", params);
  if (s == WebStatus::Ok) d.Queue([this] { Events()->OnPictureChanged(); });
  return s;
}

WebStatus ChromiumBrowser::SendKey(const KeyInput& input) {
  Impl& d = *m_impl;
  if (!d.m_started) return WebStatus::NoDocument;
  json params{{"modifiers", EngineModifiers(input.modifiers)}};
  switch (input.action) {
    case KeyInput::Action::Down:
      // A raw key down produces no text; typed characters reach the page only through Char.
      params["type"] = "rawKeyDown";
      params["windowsVirtualKeyCode"] = input.virtualKey;
      params["nativeVirtualKeyCode"] = input.virtualKey;
      break;
    case KeyInput::Action::Up:
      params["type"] = "keyUp";
      params["windowsVirtualKeyCode"] = input.virtualKey;
      params["nativeVirtualKeyCode"] = input.virtualKey;
      break;
    case KeyInput::Action::Char:
      params["type"] = "char";
      params["text"] = Utf8(input.text);
      params["unmodifiedText"] = Utf8(input.text);
      break;
  }
  WebStatus s = d.Call("Input.dispatchKeyEvent", params);
  if (s == WebStatus::Ok) d.Queue([this] { Events()->OnPictureChanged(); });
  return s;
}

WebStatus ChromiumBrowser::DragEnter(const DragData& data, POINT point, DWORD keyState, DWORD* effect) {
  Impl& d = *m_impl;
  if (!d.m_hasDocument) return WebStatus::NoDocument;
  // Kept for the DragOver calls that follow, since they carry no data.
  d.m_drag = data;
  d.m_dragging = true;
  return d.DispatchDrag("dragEnter", point, keyState, effect);
}

WebStatus ChromiumBrowser::DragOver(POINT point, DWORD keyState, DWORD* effect) {
  Impl& d = *m_impl;
  if (!d.m_hasDocument) return WebStatus::NoDocument;
  if (!d.m_dragging) {
    // No drag was entered, so nothing is sent and the page takes nothing.
    if (effect) *effect = kDropNone;
    return WebStatus::Ok;
  }
  return d.DispatchDrag("dragOver", point, keyState, effect);
}

WebStatus ChromiumBrowser::DragLeave() {
  Impl& d = *m_impl;
  if (!d.m_hasDocument || !d.m_dragging) return d.m_hasDocument ? WebStatus::Ok : WebStatus::NoDocument;
  d.m_dragging = false;
  DWORD effect = kDropNone;
  // The effect of a cancel is of no use to the caller and is discarded.
  return d.DispatchDrag("dragCancel", POINT{0, 0}, 0, &effect);
}

WebStatus ChromiumBrowser::Drop(const DragData& data, POINT point, DWORD keyState, DWORD* effect) {
  Impl& d = *m_impl;
  if (!d.m_hasDocument) return WebStatus::NoDocument;
  if (!d.m_dragging) {
    // A drop without a drag before it: the page sees the drag arrive first.
    DWORD allowed = effect ? *effect : (kDropCopy | kDropMove | kDropLink);
    d.m_drag = data;
    d.m_dragging = true;
    DWORD e = allowed;
    if (WebStatus s = d.DispatchDrag("dragEnter", point, keyState, &e); s != WebStatus::Ok) return s;
    // DispatchDrag replaced e with its choice, so the source's allowed effects are given again.
    e = allowed;
    if (WebStatus s = d.DispatchDrag("dragOver", point, keyState, &e); s != WebStatus::Ok) return s;
  }
  d.m_drag = data;
  WebStatus s = d.DispatchDrag("drop", point, keyState, effect);
  // The drag ends whatever the drop's outcome.
  d.m_dragging = false;
  if (s == WebStatus::Ok) d.Queue([this] { Events()->OnPictureChanged(); });
  return s;
}

}  // namespace ktn::web
