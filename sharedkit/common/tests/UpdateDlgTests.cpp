// The installer download dialog against the local web service: the shown and
// silent roads to the question, an installer already downloaded, the checks
// that keep a wrong or untrusted installer from running, names that would
// leave the download folder, the progress texts (64-bit sizes included), no
// connection, and the cancel question answered both ways.
#include "UpdateTestSupport.h"

#include "ScriptedHttpServer.h"

#include <ui/CommCtrl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

using namespace updatetest;
using nettest::ScriptedHttpServer;

CString Text(HWND dlg, int id) {
  wchar_t buffer[512] = {0};
  GetDlgItemTextW(dlg, id, buffer, 512);
  return buffer;
}

int Progress(HWND dlg) {
  return static_cast<int>(SendMessageW(GetDlgItem(dlg, CUpdateDlg::IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

std::string Utf8(const CString& s) { return CodePage::ToUtf8(s.GetString()); }

struct Box {
  CString text, caption;
  UINT style;
  CString status;  // the dialog's status line when the box came
  bool visible;    // whether the dialog showed then
};

class UpdateDlgTest : public UpdateTest {
 protected:
  void TearDown() override {
    // A dialog a test left open closes its download before the service stops.
    if (m_hDlg && IsWindow(m_hDlg)) DestroyWindow(m_hDlg);
    UpdateTest::TearDown();
  }
  // Starts the dialog as the on-demand road does (or silent); its window, or
  // null when none was made (the dialog is then deleted here).
  HWND Begin(const CUpdateXMLReader& reader, bool silent = false, bool* began = nullptr) {
    auto* dlg = new CUpdateDlg(nullptr);
    dlg->m_bSilent = silent;
    dlg->SetUpdateInfo(reader);
    const bool ok = dlg->BeginUpdate();
    if (began) *began = ok;
    m_hDlg = dlg->GetSafeHwnd();
    if (!m_hDlg) delete dlg;
    return m_hDlg;
  }
  CUpdateDlg* Dialog() const { return dynamic_cast<CUpdateDlg*>(CWnd::FromHandlePermanent(m_hDlg)); }
  // Answers every box with answer, noting it with the dialog's state then.
  std::unique_ptr<ktn::ScopedMessageBoxResponder> Answer(int answer) {
    return std::make_unique<ktn::ScopedMessageBoxResponder>([this, answer](const ktn::MessageBoxRequest& r) {
      const bool open = m_hDlg && IsWindow(m_hDlg);
      m_boxes.push_back({r.text, r.caption, r.style, open ? Text(m_hDlg, CUpdateDlg::IDC_STATUS) : CString(),
                         open && IsWindowVisible(m_hDlg)});
      return answer;
    });
  }
  bool WaitClosed(int seconds = 10) {
    return PumpUntil([&] { return !IsWindow(m_hDlg); }, seconds);
  }
  size_t Launched(const fs::path& file) {
    const std::string name = file.filename().string();
    size_t n = 0;
    for (const auto& l : Launches()) {
      std::string all = CodePage::ToUtf8(l.program);
      for (const auto& a : l.arguments) all += " " + CodePage::ToUtf8(a);
      if (l.verb == L"open" && all.find(name) != std::string::npos) ++n;
    }
    return n;
  }

  HWND m_hDlg = nullptr;
  std::vector<Box> m_boxes;
};

const wchar_t kQuestion[] = L"最新版本(v2.2.0)的更新程序已下载完成，是否立即安装？";

// Shown: the window appears with the version line, the installer comes down
// whole, its MD5 (given in capitals) matches, the question names the version
// under the product's name; Yes opens the installer through the shell, No
// does not; either way the window closes a second later.
TEST_F(UpdateDlgTest, ShownDownloadAsksAndOpensTheInstallerOnYes) {
  const std::string bytes = ServeInstaller();
  std::string md5 = Md5Of(bytes);
  std::transform(md5.begin(), md5.end(), md5.begin(), ::toupper);
  Describe(md5);
  for (int answer : {IDYES, IDNO}) {
    fs::remove_all(DownloadFolder());
    m_boxes.clear();
    auto responder = Answer(answer);
    const size_t before = Launched(InstallerFile());
    ASSERT_TRUE(Begin(Read()));
    EXPECT_TRUE(IsWindowVisible(m_hDlg));
    EXPECT_EQ(Text(m_hDlg, CUpdateDlg::IDC_VERSION), L"从旧版本(2.1.0)升级到新版本(2.2.0)");
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(Progress(m_hDlg), 100);
    ASSERT_TRUE(WaitClosed());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, kQuestion);
    EXPECT_EQ(m_boxes[0].caption, L"Kestran Benchset");
    EXPECT_EQ(m_boxes[0].style & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(m_boxes[0].status, L"下载更新 Kestran Benchset 2.2 v2.2.0 文件 成功");
    EXPECT_TRUE(m_boxes[0].visible);
    EXPECT_EQ(nettest::ReadAll(InstallerFile()), bytes);
    EXPECT_EQ(Launched(InstallerFile()) - before, answer == IDYES ? 1u : 0u) << answer;
  }
}

// Silent: the window is made but never shows, not even when something shows
// it; the question still comes and Yes opens the installer.
TEST_F(UpdateDlgTest, SilentDownloadNeverShowsTheWindow) {
  Describe(Md5Of(ServeInstaller()));
  auto responder = Answer(IDYES);
  ASSERT_TRUE(Begin(Read(), true));
  EXPECT_FALSE(IsWindowVisible(m_hDlg));
  ShowWindow(m_hDlg, SW_SHOW);
  PumpUntil([&] { return !IsWindowVisible(m_hDlg); }, 1);
  EXPECT_FALSE(IsWindowVisible(m_hDlg)) << "hidden again when its frame would be painted";
  ASSERT_TRUE(WaitClosed());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, kQuestion);
  EXPECT_FALSE(m_boxes[0].visible);
  EXPECT_EQ(Launched(InstallerFile()), 1u);
}

// An installer already in the download folder with the right MD5 leads
// straight to the question: no window, nothing downloaded. A wrong one there
// is downloaded again and replaced.
TEST_F(UpdateDlgTest, AnInstallerAlreadyDownloadedIsOfferedAtOnce) {
  const std::string bytes = ServeInstaller();
  Describe(Md5Of(bytes));
  nettest::WriteAll(InstallerFile(), bytes);
  auto responder = Answer(IDYES);
  bool began = false;
  EXPECT_EQ(Begin(Read(), false, &began), nullptr);
  EXPECT_TRUE(began);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, kQuestion);
  EXPECT_EQ(Launched(InstallerFile()), 1u);
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 0);

  nettest::WriteAll(InstallerFile(), "damaged");
  m_boxes.clear();
  ASSERT_TRUE(Begin(Read(), false, &began));
  ASSERT_TRUE(WaitClosed());
  EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 1);
  EXPECT_EQ(nettest::ReadAll(InstallerFile()), bytes);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(Launched(InstallerFile()), 2u);
}

// What must never run: a download whose MD5 differs (a 404 page included).
// The status line says the check failed, no question comes, the window
// closes a second later.
TEST_F(UpdateDlgTest, AWrongInstallerIsNeverRun) {
  const std::string bytes = ServeInstaller();
  struct Case {
    const char* what;
    std::function<CUpdateXMLReader()> reader;
  } cases[] = {
      {"md5 mismatch",
       [&] {
         Describe(Md5Of(bytes + "x"));
         return Read();
       }},
      {"404 page",
       [&] {
         Describe(Md5Of(bytes), m_web->Url("/update/missing.exe"));
         return Read();
       }},
  };
  for (auto& c : cases) {
    fs::remove_all(DownloadFolder());
    m_boxes.clear();
    auto responder = Answer(IDYES);
    ASSERT_TRUE(Begin(c.reader())) << c.what;
    CString status;
    ASSERT_TRUE(PumpUntil([&] {
      status = IsWindow(m_hDlg) ? Text(m_hDlg, CUpdateDlg::IDC_STATUS) : status;
      return !IsWindow(m_hDlg);
    })) << c.what;
    EXPECT_EQ(status, L"校验更新 Kestran Benchset 2.2 v2.2.0 文件 失败") << c.what;
    EXPECT_TRUE(m_boxes.empty()) << c.what;
    EXPECT_TRUE(Launches().empty()) << c.what;
  }
}

// A description that did not come from a trusted address (here one read from
// a local file) names nothing worth fetching: the installer is not asked
// for, not even when a right one lies in the download folder already, and the
// status line says why before the window closes.
TEST_F(UpdateDlgTest, AnUntrustedDescriptionFetchesNothingAndSaysWhy) {
  const std::string bytes = ServeInstaller();
  Describe(Md5Of(bytes));
  CUpdateXMLReader reader;
  TCHAR error[260] = {0};
  ASSERT_TRUE(reader.ReadFile(CString((m_content / "update" / "UpdateInfo.xml").c_str()), error));
  for (bool alreadyThere : {false, true}) {
    fs::remove_all(DownloadFolder());
    if (alreadyThere) nettest::WriteAll(InstallerFile(), bytes);
    auto responder = Answer(IDYES);
    ASSERT_TRUE(Begin(reader)) << alreadyThere;
    CString status;
    ASSERT_TRUE(PumpUntil([&] {
      status = IsWindow(m_hDlg) ? Text(m_hDlg, CUpdateDlg::IDC_STATUS) : status;
      return !IsWindow(m_hDlg);
    }));
    EXPECT_EQ(status, L"升级信息的来源 (未知) 不是可信的地址，不下载更新 Kestran Benchset 2.2 v2.2.0") << alreadyThere;
    EXPECT_EQ(m_web->CountRequests("/update/setup.exe"), 0) << alreadyThere;
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Launches().empty());
  }
  EXPECT_TRUE(Traced("不是安全地址"));
}

// The installer may not pass the size its description gives, or without one
// the ceiling of ProductReg.ini: announced past it, it is not read at all;
// without a length, the download stops at the limit. Nothing is kept, nothing
// runs, and the status line says so.
TEST_F(UpdateDlgTest, AnInstallerPastItsLimitIsNotKept) {
  const std::string bytes = ServeInstaller(100000);
  ScriptedHttpServer noLength;
  noLength.Reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + bytes);
  struct {
    const char* what;
    std::string url;
    std::string attributes;
    std::string ceiling;  // MaxInstallerSize of ProductReg.ini
    const wchar_t* status;
  } cases[] = {
      {"the description's size", "", " Size=\"60000\"", "",
       L"更新 Kestran Benchset 2.2 v2.2.0 文件 98 KB 超过上限 59 KB，不下载"},
      {"the configured ceiling", "", "", "50000", L"更新 Kestran Benchset 2.2 v2.2.0 文件 98 KB 超过上限 49 KB，不下载"},
      {"no length", CodePage::ToUtf8(noLength.Url("/setup.exe")), "", "50000",
       L"更新 Kestran Benchset 2.2 v2.2.0 文件超过上限 49 KB，已停止下载"},
  };
  for (auto& c : cases) {
    fs::remove_all(DownloadFolder());
    Describe(Md5Of(bytes), c.url, "Kestran Benchset 2.2", "2.2.0", c.attributes);
    if (!c.ceiling.empty()) {
      const std::string ini = nettest::ReadAll(m_install / "sys" / "ProductReg.ini");
      nettest::WriteAll(m_install / "sys" / "ProductReg.ini", ini + "MaxInstallerSize=" + c.ceiling + "\r\n");
    }
    auto responder = Answer(IDYES);
    ASSERT_TRUE(Begin(Read())) << c.what;
    CString status;
    ASSERT_TRUE(PumpUntil([&] {
      status = IsWindow(m_hDlg) ? Text(m_hDlg, CUpdateDlg::IDC_STATUS) : status;
      return !IsWindow(m_hDlg);
    })) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_FALSE(fs::exists(InstallerFile())) << c.what;
    EXPECT_FALSE(fs::exists(InstallerFile().string() + ".part")) << c.what;
    EXPECT_TRUE(m_boxes.empty()) << c.what;
    EXPECT_TRUE(Launches().empty()) << c.what;
  }
}

// The installer goes to disk as it arrives ("<installer>.part"), and takes
// its name only once it is complete; a download given up leaves nothing.
TEST_F(UpdateDlgTest, TheInstallerIsWrittenToDiskAsItArrives) {
  const std::string bytes = ServeInstaller(300000);
  m_web->SetFault("/update/setup.exe", {ktn::Fault::StallAt, 200000, -1});
  Describe(Md5Of(bytes));
  ASSERT_TRUE(Begin(Read()));
  const fs::path partial = InstallerFile().string() + ".part";
  std::error_code ec;
  ASSERT_TRUE(PumpUntil([&] { return fs::file_size(partial, ec) == 200000; })) << fs::file_size(partial, ec);
  EXPECT_EQ(nettest::ReadAll(partial), bytes.substr(0, 200000));
  EXPECT_FALSE(fs::exists(InstallerFile()));
  DestroyWindow(m_hDlg);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(InstallerFile()));
}

// Which description addresses are trusted to name the installer to run:
// HTTPS (its certificate is checked by the transfer) and loopback hosts.
TEST(UpdateDlgSource, OnlyHttpsAndLoopbackDescriptionsAreTrusted) {
  struct {
    const wchar_t* url;
    bool trusted;
  } cases[] = {
      {L"https://update.kestran.cn/UpdateInfo.xml", true},
      {L"HTTPS://update.kestran.cn:8443/x", true},
      {L"http://127.0.0.1:8080/UpdateInfo.xml", true},
      {L"http://127.1.2.3/x", true},
      {L"http://localhost/x", true},
      {L"http://[::1]:9000/x", true},
      {L"http://update.kestran.cn/UpdateInfo.xml", false},
      {L"http://10.0.0.5/x", false},
      {L"http://127.0.0.1.evil.com/x", false},
      {L"http://evil.com/127.0.0.1", false},
      {L"http://127.0.0.1@evil.com/x", false},
      {L"http://evil.com\\@127.0.0.1/x", false},
      {L"http://evil.com#@127.0.0.1", false},
      {L"http://127.0.0.256/x", false},
      {L"http://127.0.0/x", false},
      {L"ftp://127.0.0.1/x", false},
      {L"file:///tmp/UpdateInfo.xml", false},
      {L"https://", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CUpdateDlg::IsTrustedSource(c.url), c.trusted) << Utf8(c.url);
}

// Whether a sanitizer keeps freed memory (its quarantine) and shadows what is
// used: the resident size then says nothing about what the code holds.
constexpr bool kSanitizedMemory =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// The resident memory of this process, in bytes (0 when unknown).
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

// A large installer passes through a few pieces of memory on its way to disk:
// the process does not grow with it (measured in the plain build only).
TEST_F(UpdateDlgTest, ALargeInstallerDoesNotGrowTheProcess) {
  if (kSanitizedMemory) GTEST_SKIP() << "the sanitizer's quarantine grows the resident size";
  const size_t size = 64u << 20;
  const std::string bytes = ServeInstaller(size, 7);
  Describe(Md5Of(bytes));
  auto responder = Answer(IDNO);
  const size_t before = ResidentBytes();
  if (before == 0) GTEST_SKIP() << "no resident size to read";
  size_t peak = before;
  ASSERT_TRUE(Begin(Read()));
  ASSERT_TRUE(PumpUntil(
      [&] {
        peak = std::max(peak, ResidentBytes());
        return !m_boxes.empty();
      },
      60));
  EXPECT_EQ(fs::file_size(InstallerFile()), size);
  EXPECT_LT(peak - before, size / 2) << "grew by " << (peak - before) / 1024 << " KiB";
}

// A name or version from the description that holds separators, drive colons
// or parent steps gives one plain file inside the download folder.
TEST_F(UpdateDlgTest, HostileNamesStayInsideTheDownloadFolder) {
  const std::string bytes = ServeInstaller();
  Describe(Md5Of(bytes), "", "..\\..\\..\\evil", "2.2.0/../../../x");
  auto responder = Answer(IDNO);
  ASSERT_TRUE(Begin(Read()));
  ASSERT_TRUE(WaitClosed());
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(m_temp)) names.push_back(fs::relative(e.path(), m_temp).string());
  ASSERT_EQ(names.size(), 2u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names[0], "Kestran");
  EXPECT_EQ(names[1], "Kestran/.._.._.._evil v2.2.0_.._.._.._x.exe");
  EXPECT_EQ(nettest::ReadAll(m_temp / names[1]), bytes);
  EXPECT_EQ(m_boxes.size(), 1u) << "the file checks out: the question still comes";
  struct {
    const wchar_t* name;
    const wchar_t* safe;
  } cases[] = {{L"a/b\\c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
               {L"..", L"_.."},
               {L".", L"_."},
               {L"", L"_"},
               {L"tab\there", L"tab_here"}};
  for (const auto& c : cases) EXPECT_EQ(CUpdateDlg::MakeSafeFileName(c.name), c.safe) << Utf8(c.name);
  EXPECT_EQ(CUpdateDlg::MakeSafeFileName(CString(L'x', 300)).GetLength(), 255);
}

// The amounts are worked out in 64 bits: past 2 and 4 GiB the percentage and
// the kilobyte texts stay right.
TEST(UpdateDlgProgress, AmountsPastFourGigabytes) {
  const LONGLONG GiB = 1024LL * 1024 * 1024;
  struct {
    LONGLONG received, length;
    int percent;
    const wchar_t* amount;
  } cases[] = {
      {0, 0, 0, L"0 KB"},
      {5000, 0, 0, L"5 KB"},
      {5120, 10240, 50, L"5 KB/10 KB (50%)"},
      {30 * 1024 * 1024, 40 * 1024 * 1024, 75, L"30,720 KB/40,960 KB (75%)"},
      {3 * GiB, 6 * GiB, 50, L"3,145,728 KB/6,291,456 KB (50%)"},
      {9 * GiB / 2, 5 * GiB, 90, L"4,718,592 KB/5,242,880 KB (90%)"},
      {5 * GiB - 1, 5 * GiB, 99, L"5,242,880 KB/5,242,880 KB (99%)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CUpdateDlg::ProgressPercent(c.received, c.length), c.percent) << c.received << "/" << c.length;
    EXPECT_EQ(CUpdateDlg::ProgressAmountText(c.received, c.length), c.amount) << c.received << "/" << c.length;
  }
}

// While the installer comes in: with a length the status line shows the
// amount out of it with the percentage and the bar follows; without one it
// says "Unknow" at first, then the amount alone, and the bar stays at 0. The
// request carries the referrer and accept lines.
TEST_F(UpdateDlgTest, ProgressWithAndWithoutALength) {
  const std::string bytes = ServeInstaller(10240);
  m_web->SetFault("/update/setup.exe", {ktn::Fault::StallAt, 5120, -1});
  ScriptedHttpServer noLength;
  noLength.Reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + bytes.substr(0, 3000), ScriptedHttpServer::Hold);
  struct {
    std::string url;
    const wchar_t* header;
    const wchar_t* progress;
    int bar;
  } cases[] = {
      {"", L"读取更新 Kestran Benchset 2.2 v2.2.0 文件 10 KB",
       L"下载更新 Kestran Benchset 2.2 v2.2.0 文件 5 KB/10 KB (50%)", 50},
      {CodePage::ToUtf8(noLength.Url("/setup.exe")), L"读取更新 Kestran Benchset 2.2 v2.2.0 文件 Unknow",
       L"下载更新 Kestran Benchset 2.2 v2.2.0 文件 3 KB", 0},
  };
  for (auto& c : cases) {
    Describe(Md5Of(bytes), c.url);
    ASSERT_TRUE(Begin(Read()));
    ASSERT_TRUE(PumpUntil([&] { return Text(m_hDlg, CUpdateDlg::IDC_STATUS) == c.header; }))
        << Utf8(Text(m_hDlg, CUpdateDlg::IDC_STATUS));
    ASSERT_TRUE(PumpUntil([&] { return Text(m_hDlg, CUpdateDlg::IDC_STATUS) == c.progress; }))
        << Utf8(Text(m_hDlg, CUpdateDlg::IDC_STATUS));
    EXPECT_EQ(Progress(m_hDlg), c.bar);
    DestroyWindow(m_hDlg);
  }
  // The download names the product's web site as its referrer and takes any type.
  const auto heads = noLength.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].rfind("GET /setup.exe ", 0), 0u) << heads[0];
  EXPECT_NE(heads[0].find("\r\nReferer: http://www.kestran.cn/\r\n"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("\r\nAccept: */*"), std::string::npos) << heads[0];
}

// Nobody listening: "Can't Connect to server", then the window closes itself.
TEST_F(UpdateDlgTest, NoConnectionClosesAfterASecond) {
  ktn::WebService probe(".");
  ASSERT_TRUE(probe.Start());
  const int closedPort = probe.Port();
  probe.Stop();
  Describe("0", "http://127.0.0.1:" + std::to_string(closedPort) + "/setup.exe");
  ASSERT_TRUE(Begin(Read()));
  ASSERT_TRUE(PumpUntil([&] { return Text(m_hDlg, CUpdateDlg::IDC_STATUS) == L"Can't Connect to server"; }));
  ASSERT_TRUE(WaitClosed());
  EXPECT_TRUE(Launches().empty());
}

// The stop button, Escape and the close box all ask first: No lets the
// download go on, Yes closes it and the window. The dialog keeps the focus
// the host asks for.
TEST_F(UpdateDlgTest, StoppingAsksAndNoLetsTheDownloadGoOn) {
  const std::string bytes = ServeInstaller(10240);
  m_web->SetFault("/update/setup.exe", {ktn::Fault::StallAt, 4096, -1});
  Describe(Md5Of(bytes));
  const std::function<void(HWND)> ways[] = {
      [](HWND h) { SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
      [](HWND h) { SendMessageW(h, WM_CLOSE, 0, 0); },
      [](HWND h) {
        // as the thread's message loop hands the key to the dialog
        MSG m{h, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
        if (!IsDialogMessageW(h, &m)) DispatchMessageW(&m);
      },
  };
  for (const auto& stop : ways) {
    m_boxes.clear();
    ASSERT_TRUE(Begin(Read()));
    EXPECT_NE(SendMessageW(m_hDlg, WM_ACAD_KEEPFOCUS, 0, 0), 0);
    const int id = Dialog()->GetCurrentRequestId();
    ASSERT_TRUE(PumpUntil([&] { return Progress(m_hDlg) == 40; }));
    {
      auto responder = Answer(IDNO);
      stop(m_hDlg);
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, L"您确认取消升级吗？");
    EXPECT_EQ(m_boxes[0].caption, L"升级进行中...");
    EXPECT_EQ(m_boxes[0].style & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    ASSERT_TRUE(IsWindow(m_hDlg));
    EXPECT_NE(Dialog()->FindRequest(id), nullptr) << "the download goes on";
    {
      auto responder = Answer(IDYES);
      stop(m_hDlg);
    }
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_FALSE(IsWindow(m_hDlg));
  }
  EXPECT_FALSE(fs::exists(InstallerFile()));
  EXPECT_FALSE(fs::exists(InstallerFile().string() + ".part"));
  EXPECT_TRUE(Launches().empty());
}

}  // namespace
