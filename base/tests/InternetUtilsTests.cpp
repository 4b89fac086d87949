/*
 * Checks InternetUtils downloads and uploads against a local web server from the ServedFolder
 * fixture, whose files live under m_content and whose targets go under m_local. Faults set on the
 * server per path (missing, error, empty, cut or stalled bodies, redirects) drive each failure
 * branch. Each branch is checked for the exact error text and for leaving any existing local file
 * untouched, with no temporary file behind. Other tests cover retries, redirect trust, size
 * limits, concurrent use, the network-state singleton, opening web addresses, and the XLEngine
 * task interface.
 */
#include "InternetStateQuery.h"
#include "InternetUtils.h"
#include "XLEngine.h"

#include "NetTestSupport.h"
#include "ScriptedHttpServer.h"
#include "TestFiles.h"

#include <net/WinInet.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

using ktntest::ReadAll;
using ktntest::WriteAll;

CString Wide(const fs::path& path) { return CString(path.string()); }

class InternetUtilsTest : public nettest::ServedFolder {
 protected:
  // Full server URL for a path, as the CString the tested functions take.
  CString Url(const std::string& path) const { return CString(m_web->Url(path)); }
  fs::path Local(const std::string& name) const { return m_local / name; }
};

TEST_F(InternetUtilsTest, DownloadGetsTheFileThroughATemporaryFile) {
  std::string data(30000, 'x');
  // Bytes vary with position, so a misplaced or repeated block would show in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  WriteAll(m_content / "icons" / "图标.png", data);
  wchar_t error[260] = L"";
  fs::path target = Local("新建/图标.png");
  // The path is the percent-encoded UTF-8 form of the Chinese file name, and the target folder
  // does not exist yet.
  EXPECT_EQ(InternetUtils::Download(Url("/icons/%E5%9B%BE%E6%A0%87.png"), Wide(target), error), 1) << error;
  EXPECT_EQ(ReadAll(target), data);
  // The download goes to target.tmp first, and that file must be gone afterwards.
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  // The folder form: trailing backslashes of the folder are cut.
  CString folder = Wide(m_local / "二") + L"\\\\";
  // The folder form joins folder and name after cutting the trailing backslashes.
  EXPECT_EQ(InternetUtils::Download(Url("/icons/%E5%9B%BE%E6%A0%87.png"), folder, L"a.png", error), 1) << error;
  EXPECT_EQ(ReadAll(m_local / "二" / "a.png"), data);
}

// Every failure leaves an existing local file as it was, and no temporary file.
TEST_F(InternetUtilsTest, FailedDownloadsKeepTheLocalFile) {
  WriteAll(m_content / "list.xml", std::string(50000, 'n'));
  fs::path target = Local("list.xml");
  struct Case {
    const char* what;
    std::string url;
    ktn::Fault fault;
    std::wstring expected;
  };
  const std::wstring url = CString(m_web->Url("/list.xml")).GetString();
  const Case cases[] = {
      {"404", m_web->Url("/list.xml"), {ktn::Fault::NotFound, 0, 1}, L"URL地址 " + url + L" 没有找到。"},
      {"500", m_web->Url("/list.xml"), {ktn::Fault::ServerError, 0, 1}, L"URL地址 " + url + L" 没有找到。"},
      {"empty",
       m_web->Url("/list.xml"),
       {ktn::Fault::EmptyBody, 0, 1},
       L"从服务器下载到的文件 " + std::wstring(Wide(target)) + L".tmp 长度为0。"},
      {"cut short", m_web->Url("/list.xml"), {ktn::Fault::DropAt, 20000, 1}, L"未知错误，可能网络连接不正确。"},
      {"stalled", m_web->Url("/list.xml"), {ktn::Fault::StallAt, 20000, 1}, L"未知错误，可能网络连接不正确。"},
      {"bad address", "127.0.0.1/list.xml", {}, L"URL地址 127.0.0.1/list.xml 解析失败。"},
      {"no server", "http://127.0.0.1:1/list.xml", {}, L"未知错误，可能网络连接不正确。"},
  };
  for (const Case& c : cases) {
    // The good copy is rewritten on each pass, so every case starts from the same file.
    WriteAll(target, "good local copy");
    // The variable keeps the server's stall to one second, so the stalled case does not hang the
    // test.
    if (c.fault.kind == ktn::Fault::StallAt) ::setenv("KTN_HTTP_STALL_SECONDS", "1", 1);
    m_web->SetFault("/list.xml", c.fault);
    wchar_t error[260] = L"";
    EXPECT_EQ(InternetUtils::Download(CString(c.url), Wide(target), error), 0) << c.what;
    EXPECT_EQ(std::wstring(error), c.expected) << c.what;
    EXPECT_EQ(ReadAll(target), "good local copy") << c.what;
    EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << c.what;
    // Releasing stalls before the next case frees the server thread held by a stalled request.
    m_web->ReleaseStalls();
    ::unsetenv("KTN_HTTP_STALL_SECONDS");
  }
  // A missing file is not created by a failure.
  fs::remove(target);
  m_web->SetFault("/list.xml", {ktn::Fault::NotFound, 0, 1});
  // A null error buffer is accepted.
  EXPECT_EQ(InternetUtils::Download(Url("/list.xml"), Wide(target), nullptr), 0);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(InternetUtilsTest, RepeatDownloadTriesAndReportsEachFailure) {
  fs::path target = Local("missing.xml");
  wchar_t error[260] = L"";
  // A count of 0 still makes one try.
  EXPECT_EQ(InternetUtils::RepeatDownload(Url("/missing.xml"), Wide(target), 0, error), 0);
  EXPECT_EQ(m_web->CountRequests("/missing.xml"), 1);
  // A count of 3 makes three more tries, and the error text names the last try by number.
  EXPECT_EQ(InternetUtils::RepeatDownload(Url("/missing.xml"), Wide(target), 3, error), 0);
  EXPECT_EQ(m_web->CountRequests("/missing.xml"), 4);
  CString expected;
  expected.Format(L"第 3 次下载文件失败。File=%s，Error=URL地址 %s 没有找到。", static_cast<LPCTSTR>(Wide(target)),
                  static_cast<LPCTSTR>(Url("/missing.xml")));
  EXPECT_EQ(CString(error), expected);
  // A later success still leaves the text of the failed try.
  WriteAll(m_content / "flaky.xml", "data");
  m_web->SetFault("/flaky.xml", {ktn::Fault::ServerError, 0, 1});
  // The server fault applies once, so the second try succeeds. The error buffer still starts with
  // the report of try 1.
  EXPECT_EQ(InternetUtils::RepeatDownload(Url("/flaky.xml"), Wide(Local("flaky.xml")), 3, error), 1);
  EXPECT_EQ(std::wstring(error).rfind(L"第 1 次下载文件失败。", 0), 0u);
  EXPECT_EQ(ReadAll(Local("flaky.xml")), "data");
}

// Redirects are followed, relative ones included, but one from a trusted
// address (HTTPS, loopback) to one that is not is refused before the new
// address is asked anything; the address the bytes came from is reported.
// "127.1" reaches this machine too, but is no loopback host by its name: it
// stands for a foreign host here.
TEST_F(InternetUtilsTest, RedirectsNeverLeaveTrustedGround) {
  WriteAll(m_content / "list.xml", "list");
  WriteAll(m_content / "sub" / "list.xml", "sub list");
  ktn::WebService other(m_content.string());
  ASSERT_TRUE(other.Start());
  // "127.1" uses a second server's port, so redirects to it can be counted.
  const std::string foreign = "http://127.1:" + std::to_string(other.Port());
  struct Case {
    const char* what;
    std::string target;  // the Location of /moved.xml
    const char* body;    // null: refused
    std::string final;
  } cases[] = {
      {"relative", "sub/list.xml", "sub list", m_web->Url("/sub/list.xml")},
      {"from the root", "/list.xml", "list", m_web->Url("/list.xml")},
      {"another loopback server", other.Url("/list.xml"), "list", other.Url("/list.xml")},
      {"a foreign host over plain HTTP", foreign + "/far.xml", nullptr, ""},
      {"another scheme", "ftp://127.0.0.1/list.xml", nullptr, ""},
  };
  for (const Case& c : cases) {
    fs::path target = Local("list.xml");
    WriteAll(target, "good local copy");
    // A count of -1 keeps the redirect for every request, and its last field is the Location sent.
    m_web->SetFault("/moved.xml", {ktn::Fault::Redirect, 0, -1, c.target});
    wchar_t error[260] = L"";
    CString final;
    const int got = InternetUtils::Download(Url("/moved.xml"), Wide(target), error, 0, &final);
    if (c.body) {
      EXPECT_EQ(got, 1) << c.what << ": " << CodePage::ToUtf8(error);
      EXPECT_EQ(ReadAll(target), c.body) << c.what;
      EXPECT_EQ(final, CString(c.final)) << c.what;
    } else {
      EXPECT_EQ(got, 0) << c.what;
      EXPECT_EQ(ReadAll(target), "good local copy") << c.what;
      // A refused redirect leaves the final address empty.
      EXPECT_TRUE(final.IsEmpty()) << c.what;
    }
  }
  // Refusal must happen before any request reaches the foreign server.
  EXPECT_EQ(other.CountRequests("/far.xml"), 0) << "the foreign host was never asked";
  wchar_t error[260] = L"";
  m_web->SetFault("/moved.xml", {ktn::Fault::Redirect, 0, -1, foreign + "/far.xml"});
  EXPECT_EQ(InternetUtils::Download(Url("/moved.xml"), Wide(Local("x.xml")), error), 0);
  EXPECT_EQ(std::wstring(error), L"URL地址 " + std::wstring(Url("/moved.xml")) + L" 转向了不可信的地址 " +
                                     std::wstring(CString(foreign + "/far.xml")) + L"，已拒绝。");
  // What starts on untrusted ground may move on it.
  other.SetFault("/moved.xml", {ktn::Fault::Redirect, 0, -1, foreign + "/list.xml"});
  CString final;
  // A download that starts on the foreign host may follow a redirect on that same host.
  EXPECT_EQ(InternetUtils::Download(CString(foreign + "/moved.xml"), Wide(Local("y.xml")), error, 0, &final), 1)
      << CodePage::ToUtf8(error);
  EXPECT_EQ(final, CString(foreign + "/list.xml"));
  // A redirect that never ends stops.
  m_web->SetFault("/loop.xml", {ktn::Fault::Redirect, 0, -1, "/loop.xml"});
  EXPECT_EQ(InternetUtils::Download(Url("/loop.xml"), Wide(Local("z.xml")), error), 0);
  EXPECT_NE(std::wstring(error).find(L"转向次数过多"), std::wstring::npos) << CodePage::ToUtf8(error);
  // The loop is given up after six requests.
  EXPECT_EQ(m_web->CountRequests("/loop.xml"), 6);
}

// A body may not pass the download's limit: one announced past it is not
// read at all, one without a length stops at the limit; neither leaves a file.
TEST_F(InternetUtilsTest, ABodyPastTheLimitIsRefused) {
  WriteAll(m_content / "big.bin", std::string(5000, 'b'));
  fs::path target = Local("big.bin");
  wchar_t error[260] = L"";
  // The announced length of 5000 is past the limit of 4999, so nothing is written. The same limit
  // set to 5000 is accepted.
  EXPECT_EQ(InternetUtils::Download(Url("/big.bin"), Wide(target), error, 4999, nullptr), 0);
  EXPECT_EQ(std::wstring(error), L"URL地址 " + std::wstring(Url("/big.bin")) +
                                     L" 的文件大小 5000 字节超过上限 4999 字节。");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
  EXPECT_EQ(InternetUtils::Download(Url("/big.bin"), Wide(target), error, 5000, nullptr), 1);
  EXPECT_EQ(ReadAll(target).size(), 5000u);

  nettest::ScriptedHttpServer unsized;
  // The reply has no Content-Length and closes the connection, so only counting the bytes read can
  // stop it.
  unsized.Reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(300000, 'u'));
  fs::remove(target);
  EXPECT_EQ(InternetUtils::Download(CString(unsized.Url("/big.bin").c_str()), Wide(target), error, 100000, nullptr), 0);
  EXPECT_NE(std::wstring(error).find(L"超过上限 100000 字节，已停止下载"), std::wstring::npos) << CodePage::ToUtf8(error);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

// The catalogue's icon workers download from several threads at once; the
// first download of the process also makes the network-state object.
TEST_F(InternetUtilsTest, DownloadsFromSeveralThreads) {
  // Releasing the singleton makes the first download of this test create the network-state object,
  // here from several threads at once.
  CSingleton<CInternetStateQuery>::GetSingleton().Release();
  const int kThreads = 6;
  for (int i = 0; i < kThreads; ++i) WriteAll(m_content / ("i" + std::to_string(i)), std::string(20000 + i, 'a' + i));
  std::vector<std::thread> threads;
  std::vector<int> results(kThreads, -1);
  for (int i = 0; i < kThreads; ++i) {
    // Each thread writes only its own result slot, so the shared vector needs no lock.
    threads.emplace_back([&, i] {
      wchar_t error[260];
      std::string name = "i" + std::to_string(i);
      results[i] = InternetUtils::RepeatDownload(Url("/" + name), Wide(Local(name)), 2, error);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], 1) << i;
    EXPECT_EQ(ReadAll(Local("i" + std::to_string(i))), std::string(20000 + i, 'a' + i)) << i;
  }
}

TEST_F(InternetUtilsTest, UploadSendsTheWholeFile) {
  fs::path file = Local("报告.txt");
  WriteAll(file, "line 1\nline 2\n");
  wchar_t error[260] = L"";
  EXPECT_EQ(InternetUtils::UploadFile(Url("/upload.aspx"), Wide(file), error), 1) << error;
  std::string body;
  // The server keeps the last body uploaded to the path.
  EXPECT_TRUE(m_web->Upload("/upload.aspx", body));
  EXPECT_EQ(body, "line 1\nline 2\n");

  m_web->SetFault("/upload.aspx", {ktn::Fault::ServerError, 0, 1});
  EXPECT_EQ(InternetUtils::UploadFile(Url("/upload.aspx"), Wide(file), error), 0);

  // An empty file sends nothing.
  fs::path empty = Local("empty.txt");
  WriteAll(empty, "");
  // The request count before and after shows that an empty file sends nothing.
  int before = m_web->CountRequests("/upload.aspx");
  EXPECT_EQ(InternetUtils::UploadFile(Url("/upload.aspx"), Wide(empty), error), 0);
  EXPECT_EQ(std::wstring(error), L"本地文件 " + std::wstring(Wide(empty)) + L" 长度为0，取消上传。");
  EXPECT_EQ(m_web->CountRequests("/upload.aspx"), before);
  EXPECT_EQ(InternetUtils::UploadFile(Url("/upload.aspx"), Wide(Local("none.txt")), error), 0);
  EXPECT_EQ(std::wstring(error), L"本地文件 " + std::wstring(Wide(Local("none.txt"))) + L" 打开失败。");
  // A server that cannot be reached gives the transport's text.
  EXPECT_EQ(InternetUtils::UploadFile(L"http://127.0.0.1:1/upload.aspx", Wide(file), error), 0);
  // The unreachable case is checked only by its prefix, since the rest comes from the transport.
  EXPECT_EQ(std::wstring(error).rfind(L"Error:", 0), 0u);
}

TEST_F(InternetUtilsTest, OfflineMachineRefusesTransfers) {
  CSingleton<CInternetStateQuery>::GetSingleton().Release();
  ::setenv("KTN_NETWORK_CHECK_URL", "http://127.0.0.1:1/", 1);
  CInternetStateQuery& state = CSingleton<CInternetStateQuery>::GetSingleton();
  ASSERT_TRUE(state.WaitForFirstState(INFINITE));
  EXPECT_FALSE(state.GetOnlineFlag());
  EXPECT_EQ(state.GetConnectedState(), static_cast<DWORD>(INTERNET_CONNECTION_OFFLINE));
  wchar_t error[260] = L"";
  EXPECT_EQ(InternetUtils::Download(Url("/x"), Wide(Local("x")), error), 0);
  EXPECT_STREQ(error, L"网络连接不可用。");
  EXPECT_EQ(InternetUtils::UploadFile(Url("/x"), Wide(Local("x")), error), 0);
  EXPECT_STREQ(error, L"网络连接不可用。");
  // Refusals happen before any request reaches the server.
  EXPECT_EQ(m_web->Requests().size(), 0u);
  // Back on line with a fresh state object.
  ::setenv("KTN_NETWORK_CHECK_URL", m_web->Url("/").c_str(), 1);
  // Release drops the offline object, so the next GetSingleton builds one that checks the new
  // address.
  state.Release();
  CInternetStateQuery& again = CSingleton<CInternetStateQuery>::GetSingleton();
  ASSERT_TRUE(again.WaitForFirstState(INFINITE));
  EXPECT_TRUE(again.GetOnlineFlag());
  ::unsetenv("KTN_NETWORK_CHECK_URL");
}

TEST_F(InternetUtilsTest, GotoUrlOpensOnlyWebAddresses) {
  std::vector<ktn::process::Launch> launches;
  // The recorder returns 0 for each launch instead of starting a process, and keeps the request
  // for checking.
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
    launches.push_back(l);
    return 0;
  });
  // Null, empty, file: URLs and local paths are refused without launching anything. The https
  // address is opened with the "open" verb.
  EXPECT_FALSE(InternetUtils::GotoURL(nullptr, SW_SHOWNORMAL));
  EXPECT_FALSE(InternetUtils::GotoURL(L"", SW_SHOWNORMAL));
  EXPECT_FALSE(InternetUtils::GotoURL(L"file:///etc/passwd", SW_SHOWNORMAL));
  EXPECT_FALSE(InternetUtils::GotoURL(L"C:\\Windows\\calc.exe", SW_SHOWNORMAL));
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(InternetUtils::GotoURL(L"https://127.0.0.1/help.html", SW_SHOWNORMAL));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].verb, L"open");
}

TEST_F(InternetUtilsTest, DownloadEngineThroughXLEngine) {
  WriteAll(m_content / "setup.exe", std::string(120000, 's'));
  ASSERT_TRUE(XLEngine::InitDownloadEngine());
  long id = 0;
  CString target = Wide(Local("setup.exe"));
  ASSERT_EQ(XLEngine::URLDownloadToFileW(target, Url("/setup.exe"), L"", id), 0u);
  long status = -1;
  ULONGLONG total = 0, done = 0;
  // Polls every 10 ms, up to 3000 times, until the status is 11 or 12; 11 is the one expected.
  for (int i = 0; i < 3000 && status != 11 && status != 12; ++i) {
    status = -1;
    ASSERT_EQ(XLEngine::QueryTaskInfo(id, status, total, done), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XLEngine::StopTask(id);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(ReadAll(Local("setup.exe")), std::string(120000, 's'));
  wchar_t text[512];
  DWORD length = 0;
  // The first call, with length 0, returns a nonzero code. The repeat, with length as the first
  // call left it, returns 0.
  EXPECT_EQ(XLEngine::GetErrorMsg(0x10000006, text, length), 0x10000016u);
  EXPECT_EQ(XLEngine::GetErrorMsg(0x10000006, text, length), 0u);
  XLEngine::UninitDownloadEngine();
}

}  // namespace
