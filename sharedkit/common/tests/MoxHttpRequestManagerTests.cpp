// The HTTP request engine against the local web service and scripted replies:
// ids, hooks on the owner's thread, range requests and the result texts,
// replies without a length, verbs, bodies and proxies, HTTPS on its own port,
// time-outs on the stand-in clock, closing, and destruction during a transfer
// with no worker left behind.
#include "MoxHttpRequestManager.h"

#include "NetTestSupport.h"
#include "ScriptedHttpServer.h"

#include <ui/WinThread.h>
#include <win/Clock.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using nettest::ScriptedHttpServer;
using nettest::ThreadCount;
using nettest::ThreadsBackTo;

struct HookCall {
  char kind;  // 'R' response, 'C' complete, 'T' time-out
  int id;
  int status;
  CString text;      // the status text, at completion
  std::string data;  // the bytes received, at completion and time-out
  std::thread::id thread;
};

class RecordingManager : public CMoxHttpRequestManager {
 public:
  using CMoxHttpRequestManager::m_hEventWnd;
  using CMoxHttpRequestManager::m_nWaitTime;

  std::vector<HookCall> calls;
  std::function<void(CMoxHttpRequest*)> onResponse;

  size_t Pending() const { return m_runningRequests.size() + m_closingRequests.size(); }
  const HookCall* Find(char kind, int id) const {
    for (const auto& c : calls)
      if (c.kind == kind && c.id == id) return &c;
    return nullptr;
  }

 protected:
  void OnResponse(CMoxHttpRequest* r) override {
    calls.push_back({'R', r->m_nRequestId, r->m_response.m_nStatusCode, {}, {}, std::this_thread::get_id()});
    if (onResponse) onResponse(r);
  }
  void OnComplete(CMoxHttpRequest* r) override {
    calls.push_back({'C', r->m_nRequestId, r->m_response.m_nStatusCode, r->GetStatusText(), r->GetReceivedData(),
                     std::this_thread::get_id()});
  }
  void OnTimeout(CMoxHttpRequest* r) override {
    calls.push_back(
        {'T', r->m_nRequestId, r->m_response.m_nStatusCode, {}, r->GetReceivedData(), std::this_thread::get_id()});
  }
};

// Runs this thread's messages until pred holds (false after 10 s).
bool PumpUntil(const std::function<bool()>& pred) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void PumpFor(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

CMoxHttpRequestParams Get(const std::wstring& url, int rangeStart = 0) {
  CMoxHttpRequestParams p;
  p.m_strUrl = url.c_str();
  p.m_nRangeStart = rangeStart;
  return p;
}

class MoxHttpRequestManagerTest : public nettest::ServedFolder {
 protected:
  // The threads of the process once the web service has answered a request
  // (its own threads are all there then).
  int SettledThreadCount() {
    Serve("warm.bin", 10);
    RunOne(Get(Url("/warm.bin")));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ThreadCount();
  }
  // Runs one request to its end; the completion call.
  HookCall RunOne(const CMoxHttpRequestParams& params) {
    RecordingManager manager;
    int id = manager.SendRequest(params);
    EXPECT_TRUE(PumpUntil([&] { return manager.Find('C', id) != nullptr; })) << CodePage::ToUtf8(params.m_strUrl.str());
    const HookCall* done = manager.Find('C', id);
    return done ? *done : HookCall{};
  }
};

// Ids start at 100 and go up; each request's hooks run on the owner's thread,
// the response before the completion; the bytes arrive unchanged (GBK text
// included); a request that completed is no longer found, closing it again does
// nothing, and the collecting timer stops once everything is deleted.
TEST_F(MoxHttpRequestManagerTest, RequestsRunToCompletionOnTheOwnersThread) {
  std::string gbk = "\xD6\xD0\xCE\xC4\xCE\xC4\xB1\xBE";  // "中文文本" in GBK
  nettest::WriteAll(m_content / "gbk.txt", gbk);
  std::string big = Serve("setup.exe", 100000);
  RecordingManager manager;
  int first = manager.SendRequest(Get(Url("/gbk.txt")));
  int second = manager.SendRequest(Get(Url("/setup.exe")));
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, 101);
  ASSERT_TRUE(PumpUntil([&] { return manager.Find('C', first) && manager.Find('C', second); }));
  for (int id : {first, second}) {
    const HookCall* response = manager.Find('R', id);
    const HookCall* done = manager.Find('C', id);
    ASSERT_TRUE(response && done);
    EXPECT_LT(response, done);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(done->thread, std::this_thread::get_id());
    EXPECT_EQ(done->text, CString(L"成功"));
    EXPECT_EQ(manager.FindRequest(id), nullptr);
    manager.CloseRequest(id);  // already completed: nothing happens
  }
  EXPECT_EQ(manager.Find('C', first)->data, gbk);
  EXPECT_EQ(manager.Find('C', second)->data, big);
  ASSERT_TRUE(PumpUntil([&] { return manager.Pending() == 0; }));
  EXPECT_EQ(manager.SendRequest(Get(Url("/gbk.txt"))), 102) << "ids are never reused";
}

// The result texts: complete and cut-short bodies with and without a length,
// range requests answered in part or in whole, and the status codes.
TEST_F(MoxHttpRequestManagerTest, StatusTextsTellHowTheRequestEnded) {
  std::string data = Serve("pack.zip", 50000);
  Serve("cut.bin", 40000);
  m_web->SetFault("/cut.bin", {ktn::Fault::DropAt, 10000, -1});
  m_web->SetFault("/broken", {ktn::Fault::ServerError, 0, -1});
  ScriptedHttpServer scripted;
  struct Case {
    const char* what;
    std::string reply;  // scripted; empty: the web service
    std::wstring url;
    int rangeStart;
    const wchar_t* text;
  };
  std::wstring closed = L"http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/x";
  const Case cases[] = {
      {"range answered in part", "", Url("/pack.zip"), 1000, L"成功"},
      {"body cut short", "", Url("/cut.bin"), 0, L"读取失败"},
      {"not found", "", Url("/none.bin"), 0, L"404 error : Not Found"},
      {"server error", "", Url("/broken"), 0, L"下载失败, status code : 500"},
      {"no server", "", closed, 0, L"下载失败, status code : 0"},
      {"range answered in whole", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwhole", scripted.Url("/r"), 1000,
       L"成功 ( not support range )"},
      {"no length, ends well", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end", scripted.Url("/n"), 0,
       L"成功"},
      {"no length, read fails", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\npart", scripted.Url("/c"),
       0, L"读取失败"},
      {"forbidden", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", scripted.Url("/f"), 0,
       L"403 error : Forbidden"},
      {"proxy login", "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n", scripted.Url("/p"), 0,
       L"407 error : Proxy Authentication Required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.reply.empty()) scripted.Reply(c.reply);
    HookCall done = RunOne(Get(c.url, c.rangeStart));
    EXPECT_EQ(done.text, CString(c.text));
  }
  EXPECT_EQ(m_web->Requests().front().range, "bytes=1000-");
  EXPECT_NE(scripted.Heads().front().find("\r\nRange: bytes=1000-"), std::string::npos);
  HookCall part = RunOne(Get(Url("/pack.zip"), 1000));
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.data, data.substr(1000));
}

// The request type picks the verb; the body, the extra header lines and the
// platform's agent go out with the request.
TEST_F(MoxHttpRequestManagerTest, VerbsBodiesAndHeadersGoOut) {
  ScriptedHttpServer scripted;
  scripted.Reply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  const std::pair<int, const char*> verbs[] = {{0, "GET"}, {1, "POST"}, {2, "POST"}, {3, "DELETE"}, {7, "GET"}};
  for (auto [type, verb] : verbs) {
    CMoxHttpRequestParams p = Get(scripted.Url("/api/item"));
    p.m_nRequestType = type;
    p.m_strHeaders = L"X-Ktn-Client: 图库\r\n";
    RunOne(p);
    std::string head = scripted.Heads().back();
    EXPECT_EQ(head.substr(0, head.find(' ')), verb) << type;
    EXPECT_NE(head.find("X-Ktn-Client: \xE5\x9B\xBE\xE5\xBA\x93"), std::string::npos);
    EXPECT_NE(head.find("User-Agent: Mozilla/"), std::string::npos);
  }
  CMoxHttpRequestParams post = Get(m_web->Url(std::wstring(L"/upload/报告")));
  post.m_nRequestType = 1;
  post.m_strBody = "{\"版本\":\"2.1\"}";
  post.m_strHeaders = L"Content-Type: application/json\r\n";
  EXPECT_EQ(RunOne(post).status, 200);
  std::string received;
  ASSERT_TRUE(m_web->Upload("/upload/报告", received));
  EXPECT_EQ(received, post.m_strBody);
}

// Through a proxy with its credentials: the proxy is asked for the whole address.
TEST_F(MoxHttpRequestManagerTest, ProxiesAreUsedWithTheirCredentials) {
  ScriptedHttpServer proxy;
  proxy.Reply("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  CMoxHttpRequestParams p = Get(L"http://updates.example.test/setup.exe");
  p.m_strProxyHost = L"127.0.0.1";
  p.m_nProxyPort = proxy.Port();
  p.m_strProxyUser = L"user";
  p.m_strProxyPassword = L"pw";
  HookCall done = RunOne(p);
  EXPECT_EQ(done.data, "ok");
  std::string head = proxy.Heads().back();
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET http://updates.example.test/setup.exe HTTP/1.1");
  EXPECT_NE(head.find("Proxy-Authorization: Basic dXNlcjpwdw=="), std::string::npos) << head;
}

// An HTTPS address with a port of its own is fetched from that port.
TEST_F(MoxHttpRequestManagerTest, HttpsHonoursTheAddressesPort) {
  std::filesystem::path cert = m_dir / "cert.pem", key = m_dir / "key.pem";
  std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no openssl to make a certificate";
  std::string data = Serve("secure.bin", 20000);
  ktn::WebService tls(m_content.string(), cert.string(), key.string());
  ASSERT_TRUE(tls.Start());
  ASSERT_NE(tls.Port(), 443);
  ::setenv("KTN_HTTP_CA_FILE", cert.c_str(), 1);
  HookCall done = RunOne(Get(tls.Url(std::wstring(L"/secure.bin"))));
  ::unsetenv("KTN_HTTP_CA_FILE");
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.data, data);
  EXPECT_EQ(tls.CountRequests("/secure.bin"), 1);
}

// Time-outs follow the stand-in clock: a stalled request times out once (no
// completion follows) and its worker ends; a request that completed before its
// time-out never times out.
TEST_F(MoxHttpRequestManagerTest, TimeOutsGiveUpStalledRequestsOnly) {
  Serve("slow.bin", 40000);
  Serve("quick.bin", 3000);
  m_web->SetFault("/slow.bin", {ktn::Fault::StallAt, 5000, -1});
  int threads = SettledThreadCount();
  ktn::clock::SetManual(true);
  {
    RecordingManager manager;
    CMoxHttpRequestParams slow = Get(Url("/slow.bin")), quick = Get(Url("/quick.bin"));
    slow.m_nTimeout = quick.m_nTimeout = 1000;
    int stalled = manager.SendRequest(slow);
    int done = manager.SendRequest(quick);
    ASSERT_TRUE(PumpUntil([&] {
      CMoxHttpRequest* r = manager.FindRequest(stalled);
      return r && r->GetReceivedBytes() == 5000 && manager.Find('C', done);
    }));
    PumpFor(50);
    EXPECT_EQ(manager.Find('T', stalled), nullptr) << "the clock has not moved";
    ktn::clock::Advance(999);
    PumpFor(50);
    EXPECT_EQ(manager.Find('T', stalled), nullptr);
    ktn::clock::Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return manager.Find('T', stalled) != nullptr; }));
    EXPECT_EQ(manager.Find('T', stalled)->data.size(), 5000u);
    EXPECT_EQ(manager.FindRequest(stalled), nullptr);
    ktn::clock::Advance(5000);
    ASSERT_TRUE(PumpUntil([&] {
      ktn::clock::Advance(100);
      return manager.Pending() == 0;
    }));
    EXPECT_EQ(manager.Find('T', done), nullptr);
    EXPECT_EQ(manager.Find('C', stalled), nullptr);
    size_t count = manager.calls.size();
    ktn::clock::Advance(5000);
    PumpFor(50);
    EXPECT_EQ(manager.calls.size(), count);
  }
  ktn::clock::SetManual(false);
  EXPECT_TRUE(ThreadsBackTo(threads));
}

// A hook may close its own request: nothing more is heard of it, and it is
// deleted once its worker has ended.
TEST_F(MoxHttpRequestManagerTest, AHookMayCloseItsRequest) {
  Serve("big.bin", 400000);
  RecordingManager manager;
  manager.onResponse = [&](CMoxHttpRequest* r) { manager.CloseRequest(r->m_nRequestId); };
  int id = manager.SendRequest(Get(Url("/big.bin")));
  ASSERT_TRUE(PumpUntil([&] { return manager.Pending() == 0; }));
  EXPECT_NE(manager.Find('R', id), nullptr);
  EXPECT_EQ(manager.Find('C', id), nullptr);
}

// Destroying the manager during transfers closes them, waits for the workers
// and frees everything: no worker is left behind and no hook runs afterwards.
// With no time to wait, the workers end on their own and free their requests.
TEST_F(MoxHttpRequestManagerTest, DestructionDuringTransfersLeavesNoWorkerBehind) {
  Serve("slow.bin", 40000);
  m_web->SetFault("/slow.bin", {ktn::Fault::StallAt, 5000, -1});
  ScriptedHttpServer silent;
  silent.Reply("", ScriptedHttpServer::Hold);
  int threads = SettledThreadCount();
  for (int wait : {3000, 0}) {
    SCOPED_TRACE(wait);
    auto manager = std::make_unique<RecordingManager>();
    manager->m_nWaitTime = wait;
    HWND window = manager->m_hEventWnd;
    int reading = manager->SendRequest(Get(Url("/slow.bin")));
    int waiting = manager->SendRequest(Get(silent.Url("/never")));
    int closing = manager->SendRequest(Get(Url("/slow.bin")));
    ASSERT_TRUE(PumpUntil([&] {
      CMoxHttpRequest* r = manager->FindRequest(reading);
      CMoxHttpRequest* c = manager->FindRequest(closing);
      return r && r->GetReceivedBytes() == 5000 && c && c->GetReceivedBytes() == 5000 &&
             silent.Heads().size() >= static_cast<size_t>(wait ? 1 : 2);
    }));
    manager->CloseRequest(closing);
    EXPECT_NE(manager->FindRequest(waiting), nullptr);
    manager.reset();
    EXPECT_FALSE(IsWindow(window));
    PumpFor(50);  // notifications still on their way reach nobody
    EXPECT_TRUE(ThreadsBackTo(threads));
  }
}

}  // namespace

// A manager owned by a user-interface thread: its hooks run on that thread's
// loop, which ends when the download is complete.
class CDownloadThread : public CWinThread {
  DECLARE_DYNCREATE(CDownloadThread)

 public:
  class Manager : public CMoxHttpRequestManager {
   protected:
    void OnComplete(CMoxHttpRequest* r) override {
      s_data = r->GetReceivedData();
      s_hookThread = std::this_thread::get_id();
      PostQuitMessage(0);
    }
  };

  BOOL InitInstance() override {
    s_ownThread = std::this_thread::get_id();
    m_manager = std::make_unique<Manager>();
    m_manager->SendRequest(Get(s_url));
    return TRUE;
  }
  int ExitInstance() override {
    m_manager.reset();
    return CWinThread::ExitInstance();
  }

  std::unique_ptr<Manager> m_manager;
  static inline std::wstring s_url;
  static inline std::string s_data;
  static inline std::thread::id s_ownThread, s_hookThread;
};
IMPLEMENT_DYNCREATE(CDownloadThread, CWinThread)

namespace {

TEST_F(MoxHttpRequestManagerTest, AUserInterfaceThreadOwnsItsRequests) {
  std::string data = Serve("setup.exe", 30000);
  CDownloadThread::s_url = Url("/setup.exe");
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CDownloadThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(CDownloadThread::s_data, data);
  EXPECT_EQ(CDownloadThread::s_hookThread, CDownloadThread::s_ownThread);
  EXPECT_NE(CDownloadThread::s_hookThread, std::this_thread::get_id());
  delete thread;
}

}  // namespace
