/*
 * Gives each update test its own scratch tree: content served by a local web service, a temporary
 * folder that TMPDIR points to, a registry folder, and a copied install folder registered under
 * the product key. SetUp builds all of it and installs a launch recorder and a trace hook, both
 * appending under one mutex because they may fire on other threads. Tests publish with
 * ServeInstaller and then Describe, and read results back through Launches, Trace and Traced.
 */
#pragma once
// The host with a registered install folder whose ProductReg.ini points at
// the local web service, a temporary folder of the test's own, launches
// recorded instead of run, and helpers to publish an update description and
// its installer.
#include "CadHostFixture.h"
#include "NetTestSupport.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TestPaths.h"
#include "UpdateDlg.h"
#include "UpdateXMLReader.h"

#include <win/Process.h>
#include <win/Trace.h>

#include <MD5.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace updatetest {

namespace fs = std::filesystem;

using nettest::ThreadCount;
using nettest::ThreadsBackTo;

// Runs this thread's messages until pred holds (false after 10 s).
inline bool PumpUntil(const std::function<bool()>& pred, int seconds = 10) {
  // The deadline is fixed once, and pred is checked before each round, so a predicate that already
  // holds returns true without pumping.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    // A short sleep between rounds keeps the loop from spinning at full speed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline void PumpFor(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The predicate turns true once the deadline passes, but PumpUntil's own 10 s limit still
  // applies, so PumpFor(20000) returns after about 10 s.
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

// Gives the digest string that Describe writes into the MD5 attribute.
inline std::string Md5Of(const std::string& bytes) { return CMD5(bytes.data(), bytes.size()).ToString(); }

class UpdateTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    m_dir = ktntest::ScratchPath("ktn-update");
    // Clears what an earlier run left behind, so the copy of the install folder below does not run
    // into existing files.
    fs::remove_all(m_dir);
    m_content = m_dir / "content";
    m_temp = m_dir / "tmp";
    fs::create_directories(m_content / "update");
    fs::create_directories(m_temp);
    fs::create_directories(m_dir / "registry");
    const char* tmp = std::getenv("TMPDIR");
    // Keeps the caller's TMPDIR so TearDown can restore it; nullopt makes TearDown unset the
    // variable instead.
    m_oldTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    ::setenv("TMPDIR", m_temp.c_str(), 1);
    ::setenv("KTN_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
    m_install = m_dir / "install";
    fs::copy(fs::path(KTN_SOURCE_DIR) / "samples" / "install", m_install, fs::copy_options::recursive);
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    // DisplayPath is written with a trailing slash.
    std::string root = m_install.string() + "/";
    const std::pair<const wchar_t*, CString> values[] = {{L"ProductName", L"Kestran Benchset"},
                                                         {L"DisplayPath", CString(root.c_str())},
                                                         {L"DisplayVersion", L"2.1"},
                                                         {L"BuildVersion", L"0"},
                                                         {L"Publisher", L"Kestran"}};
    // The first failing write aborts SetUp.
    for (const auto& v : values) ASSERT_TRUE(reg.WriteString(v.first, v.second));
    m_web = std::make_unique<ktn::WebService>(m_content.string());
    ASSERT_TRUE(m_web->Start());
    m_recorder = std::make_unique<ktn::process::ScopedLaunchRecorder>(
        [this](const ktn::process::Launch& l) -> std::optional<DWORD> {
          std::lock_guard<std::mutex> guard(m_mutex);
          m_launches.push_back(l);
          return 0;
        });
    // Payloads are converted from the ANSI code page to UTF-8, so Traced can match the UTF-8
    // literals used in the tests.
    ktn::trace::SetCaptureHook([this](DWORD, const std::string& payload) {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_trace.push_back(CodePage::ToUtf8(CodePage::FromAnsi(payload)));
    });
  }
  void TearDown() override {
    // The hook and the recorder go before anything else, because their lambdas use this object's
    // mutex and vectors.
    ktn::trace::SetCaptureHook(nullptr);
    m_recorder.reset();
    m_web->Stop();
    if (m_oldTmp)
      ::setenv("TMPDIR", m_oldTmp->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    CadHostTest::TearDown();
    fs::remove_all(m_dir);
  }

  // The installer bytes served at /update/setup.exe.
  std::string ServeInstaller(size_t size = 100000, unsigned seed = 1) {
    std::string bytes = nettest::Bytes(size, seed);
    nettest::WriteAll(m_content / "update" / "setup.exe", bytes);
    return bytes;
  }
  // Publishes the update description and points ProductReg.ini at it.
  // attributes: more of the entry's attributes (" Size=\"100\"").
  void Describe(const std::string& md5, const std::string& url = "", const std::string& name = "Kestran Benchset 2.2",
                const std::string& version = "2.2.0", const std::string& attributes = "") {
    // An empty url means the installer served by the local web service.
    std::string address = url.empty() ? m_web->Url("/update/setup.exe") : url;
    nettest::WriteAll(m_content / "update" / "UpdateInfo.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<UpdateInfo><Product Code=\"Benchset\" Name=\"" +
                          name + "\" Version=\"" + version + "\" URL=\"" + address + "\" MD5=\"" + md5 + "\"" +
                          attributes + "/></UpdateInfo>");
    // The [Update] section sends the update check to the published description.
    nettest::WriteAll(
        m_install / "sys" / "ProductReg.ini",
        "[Update]\r\nUpdateURL=" + m_web->Url("/update/UpdateInfo.xml") + "\r\nLocalFileName=UpdateInfo.xml\r\n");
  }
  // The description as the update check reads it.
  CUpdateXMLReader Read() {
    CUpdateXMLReader reader;
    // On failure, Init fills the 260-character buffer, and the reader is still returned.
    TCHAR error[260] = {0};
    EXPECT_TRUE(reader.Init(error)) << CodePage::ToUtf8(error);
    return reader;
  }
  // The download folder of the test's temporary folder.
  fs::path DownloadFolder() const { return m_temp / "Kestran"; }
  fs::path InstallerFile(const std::string& name = "Kestran Benchset 2.2 v2.2.0.exe") const {
    // u8path reads the name as UTF-8.
    return DownloadFolder() / fs::u8path(name);
  }
  std::vector<ktn::process::Launch> Launches() {
    // Returns a copy taken under the lock, so callers can iterate while the hooks keep appending.
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_launches;
  }
  std::vector<std::string> Trace() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_trace;
  }
  // Matches a substring of any captured line, and gives false when nothing was traced.
  bool Traced(const std::string& part) {
    for (const std::string& line : Trace())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // m_content, m_temp and m_install all lie under m_dir, which TearDown deletes.
  fs::path m_dir, m_content, m_temp, m_install;
  std::unique_ptr<ktn::WebService> m_web;

 private:
  std::optional<std::string> m_oldTmp;
  std::unique_ptr<ktn::process::ScopedLaunchRecorder> m_recorder;
  std::mutex m_mutex;
  std::vector<ktn::process::Launch> m_launches;
  std::vector<std::string> m_trace;
};

}  // namespace updatetest
