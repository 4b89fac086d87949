// What the panel's tests share: an application object, a scratch install
// folder registered as the product's in a registry store of its own, the
// product's web service on loopback with catalogues and packs the tests
// write, the specialty list and the installed-pack list loaded from them,
// fake browsers for the online pages, and a stand-in skin.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <win/CodePage.h>
#include <win/Process.h>

#include <FakeBrowser.h>
#include <MessageBoxExpectations.h>
#include <TestPaths.h>
#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <web/Browser.h>
#include <web/TrustSettings.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KitPackCfgData.h"
#include "KitPackUtils.h"
#include "LocalKitPackNode.h"
#include "SpecKitPackNode.h"
#include "SpecKitPackNodeFactory.h"
#include "MD5.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "SkinInfoHolder.h"
#include "SpecialtyInfoData.h"
#include "WebService.h"
#include "XLEngine.h"

namespace paneltest {

namespace fs = std::filesystem;
using ktn::web::PageValue;
using ktn::web::testing::FakeBrowser;
using ktn::web::testing::FakeDocument;

// Builds a fresh world for each panel test in a temp folder named by process, suite and test.
// SetUp copies the sample install tree, points the registry store and trash at folders inside it
// through environment variables, records the install folder under the product key, writes an empty
// installed-pack list, starts the web service over dir/web, loads the specialty and pack-list
// singletons, and installs the browser maker and trust settings. Tests then add specialties, whose
// catalogues Catalogue builds, record installed packs and register pages for the fake browsers.
// TearDown removes the window and the global hooks before deleting the folder. App is the
// process's single CWinApp.
struct App : CWinApp {
  App() : CWinApp(L"PanelhostTests") {}
};

// A file that cannot be opened gives an empty string, since nothing is inserted into the stream.
inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parent folders are made first, so writes into folders not yet present, such as web/packs,
// succeed. Binary mode keeps the catalogues' \r\n line ends as written.
inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Turns forward slashes into backslashes for the paths stored in the registry and passed to
// LoadFromFile. LocalPath does the reverse.
inline CString WinPath(const fs::path& p) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return CString(s.c_str());
}

// Used by both Catalogue and RecordPack, so the catalogue and the pack record carry digests made
// the same way.
inline std::string Md5Of(const std::string& bytes) { return CMD5(bytes.data(), bytes.size()).ToString(); }

inline std::string Utf8(const CString& s) { return CodePage::ToUtf8(s.GetString()); }

// One pack of a catalogue the tests write.
struct PackSpec {
  // Also names the pack's icon in the catalogue, for example id 12 gives kp12.png.
  int id = 0;
  // Cast to OV::InstallType in RecordPack and written to InstallType in Catalogue.
  int installType = 2;
  std::string name;
  std::string file;  // the package's name under packs/
  std::string bytes;
  std::vector<std::pair<std::string, int>> tags;  // name, SortOrder
  std::string version = "1.0";
  std::string md5;         // empty: the bytes' MD5
  std::string size;        // empty: the bytes' size
  std::string pageUrl;     // the DownloadUrls; empty: the package's address
};

// A stand-in skin: plain images of the sizes the windows expect.
class TestSkin {
 public:
  // Installs a source on the CSkinInfoHolder singleton. Its lookup returns the image registered
  // under that exact name, or null. Its loader records the skin's name in loaded and returns 1.
  // Both lambdas capture this, so the source must be removed before the object dies, which the
  // destructor does.
  TestSkin() {
    Add(L"Common\\Button_Normal.png", 320, 24);
    Add(L"Common\\checkbox.bmp", 128, 16);
    Add(L"List\\RivoRarezav_163.png", 320, 24);
    Add(L"List\\RivoRarezav_222.png", 150, 12);
    Add(L"List\\RivoRarezav_129.png", 2, 56);
    Add(L"List\\RivoRarezav_301.png", 2, 40);
    Add(L"Template\\RivoRarezav_263.png", 3, 32);
    Add(L"Template\\RivoRarezav_878.png", 18, 6);
    CSkinInfoHolder::GetInstance()->SetSource(
        {[this](const wchar_t* name) -> Gdiplus::Image* {
           auto it = m_images.find(name);
           return it == m_images.end() ? nullptr : it->second.get();
         },
         [this](const wchar_t* skin) {
           loaded.push_back(skin);
           return 1;
         }});
  }
  ~TestSkin() { CSkinInfoHolder::GetInstance()->SetSource({}); }
  // A second Add under the same name replaces the first image. Keys are compared exactly,
  // backslashes and case included.
  void Add(const wchar_t* name, int w, int h) { m_images[name] = std::make_unique<Gdiplus::Bitmap>(w, h); }

  std::vector<std::wstring> loaded;

 private:
  std::map<std::wstring, std::unique_ptr<Gdiplus::Image>> m_images;
};

class PanelTest : public ::testing::Test {
 protected:
  // The static App is made once per process and lives across every suite. The download engine is
  // initialised here, once per suite.
  static void SetUpTestSuite() {
    static App app;
    XLEngine::InitDownloadEngine();
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("ktn-panel-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    // Removing the folder first clears what an earlier run of the same process id left behind. It
    // also lets the recursive copy below create root afresh.
    fs::remove_all(dir);
    // The registry store and trash are redirected to these folders by the two setenv calls, so
    // registry writes and deletions stay inside dir.
    fs::create_directories(dir / "registry");
    fs::create_directories(dir / "trash");
    ::setenv("KTN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "trash").c_str(), 1);
    root = dir / "install";
    fs::copy(fs::path(KTN_SOURCE_DIR) / "samples" / "install", root, fs::copy_options::recursive);
    fs::create_directories(root / "Download");
    // These writes land in the store under KTN_REGISTRY_DIR. DisplayPath ends in a backslash.
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"ProductName", L"Kestran Benchset"));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", WinPath(root) + L"\\"));
    ASSERT_TRUE(reg.WriteString(L"DisplayVersion", L"2.1"));
    ASSERT_TRUE(reg.WriteString(L"BuildVersion", L"0"));
    // An empty installed-pack list.
    WriteBytes(platform() / "KitPackCfg.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<SettingInfo CompactMode=\"1\" Name=\"已安装工具包\" ImagePath=\"Images\"></SettingInfo>");
    fs::create_directories(dir / "web" / "kitpack");
    // The service serves files under dir/web. WriteSpecialtyList needs web, since it builds each
    // catalogue's address with web->Url.
    web = std::make_unique<ktn::WebService>((dir / "web").string());
    ASSERT_TRUE(web->Start());
    WriteSpecialtyList();
    TCHAR error[260] = {0};
    ASSERT_TRUE(CKitPackCfgData::GetSingletonPtr()->LoadFromFile(WinPath(platform() / "KitPackCfg.xml"), error))
        << Utf8(error);
    ktn::web::TrustSettings trust;
    ktn::web::SetTrustSettings(trust);
    // Each browser the panel asks for is remembered in browsers. browsers holds raw pointers and
    // does not own them. Each browser is given every page registered so far, and later pages reach
    // it through ServePage.
    ktn::web::SetBrowserMaker([this] {
      auto browser = std::make_unique<FakeBrowser>();
      browsers.push_back(browser.get());
      for (auto& [url, build] : m_pages) browser->ServePage(url, build);
      return std::unique_ptr<ktn::web::Browser>(std::move(browser));
    });
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"客户端", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 640), nullptr, 0));
  }

  void TearDown() override {
    // web is set only after the registry and pack-list steps. So an ASSERT that fails before then
    // also skips everything here, including removing dir.
    if (!web) return;  // skipped before the set-up ran
    // The window goes first, and its messages are pumped, so pages finish tearing down while the
    // browser maker and service still exist. ReleaseStalls lets any request held by a StallAt
    // fault end before Stop.
    parent.DestroyWindow();
    ktn::ui::PumpMessages();
    ktn::web::SetBrowserMaker(nullptr);
    ktn::web::SetTrustSettings(ktn::web::TrustSettings{});
    web->ReleaseStalls();
    web->Stop();
    CSpecialtyInfoData::GetSingletonPtr()->LoadFromFile(L"", nullptr);
    fs::remove_all(dir);
  }

  fs::path platform() const { return root / "sys" / "platform"; }

  // A pack recorded in the installed-pack list (in memory), its package in
  // its download folder when it has bytes.
  void RecordPack(const CString& spec, const PackSpec& p) {
    // Unlike Catalogue, size and MD5 always come from bytes here, and the free flag is fixed at 1.
    // The package is written to the record's own local download name, turned into a system path.
    // Empty bytes mean no file is written.
    std::unique_ptr<CSpecKitPackNode> pack(CSpecKitPackNodeFactory::Creator(static_cast<OV::InstallType>(p.installType)));
    pack->SetId(p.id);
    pack->SetName(CString(CodePage::FromUtf8(p.name).c_str()));
    pack->SetVersion(CString(CodePage::FromUtf8(p.version).c_str()));
    pack->SetFreeFlag(static_cast<OV::FreeFlag>(1));
    pack->SetDownloadName(CString(CodePage::FromUtf8(p.file).c_str()));
    pack->SetSize(CString(std::to_string(p.bytes.size()).c_str()));
    pack->SetMD5(CString(Md5Of(p.bytes).c_str()));
    for (auto& [tag, order] : p.tags) pack->AddTagItem(CTagItem(CString(CodePage::FromUtf8(tag).c_str()), order));
    CLocalKitPackNode record;
    record.InitDatas(pack.get());
    ASSERT_TRUE(CKitPackCfgData::GetSingletonPtr()->AddKitPackNode(spec, record));
    if (!p.bytes.empty()) WriteBytes(LocalPath(record.GetLocalDownloadFileName()), p.bytes);
  }

  // The system path of a path the suite wrote.
  static fs::path LocalPath(const CString& path) {
    // Goes through UTF-8 and u8path so non-ASCII names keep their characters.
    std::string s = Utf8(path);
    for (char& c : s)
      if (c == '\\') c = '/';
    return fs::u8path(s);
  }

  // Launches seen instead of the system, each answered with the exit code.
  struct Launches {
    // recorder is declared last, so seen and code exist before it starts recording. Every launch
    // gets the same code. The lambda captures this, so a Launches must stay where it was made and
    // not be copied or moved.
    explicit Launches(DWORD exitCode = 0)
        : recorder([this](const ktn::process::Launch& l) -> std::optional<DWORD> {
            seen.push_back(l);
            return code;
          }) {
      code = exitCode;
    }
    std::vector<ktn::process::Launch> seen;
    DWORD code = 0;
    ktn::process::ScopedLaunchRecorder recorder;
  };

  // A specialty with a name of its own for this test (the catalogue of a
  // specialty name is fetched once per process), its catalogue on the service.
  CString AddSpecialty(const std::string& base, const std::string& catalogue, int type = 1) {
    // counter is shared by every test in the process. The first call with base 建筑 gives the name
    // 建筑1 and the file Spec1.xml, and the next call gives Spec2.xml. An empty catalogue means one
    // with no packs, of the given type.
    static int counter = 0;
    std::string name = base + std::to_string(++counter);
    std::string file = "Spec" + std::to_string(counter) + ".xml";
    WriteBytes(dir / "web" / "kitpack" / file, catalogue.empty() ? Catalogue(name, {}, type) : catalogue);
    m_specialties.push_back({name, file});
    WriteSpecialtyList();
    return CString(CodePage::FromUtf8(name).c_str());
  }

  // The catalogue of packs, their packages written under packs/.
  std::string Catalogue(const std::string& name, std::vector<PackSpec> packs, int type = 1) {
    // Names, tags, versions and addresses go in unescaped, so they must not contain quotes, < or
    // &. A pack with bytes gets its package under web/packs. Its DownloadUrls is that file's
    // service address unless pageUrl is set.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SettingInfo CompactMode=\"1\" Name=\"" + name +
                      "\" ImagePath=\"Images\" Type=\"" + std::to_string(type) + "\">";
    for (PackSpec& p : packs) {
      if (!p.bytes.empty()) WriteBytes(dir / "web" / "packs" / p.file, p.bytes);
      std::string url = p.pageUrl.empty() ? web->Url("/packs/" + p.file) : p.pageUrl;
      xml += "<KitPack IconURL=\"" + web->Url("/icons/none.png") + "\" Name=\"" + p.name + "\" Icon=\"kp" +
             std::to_string(p.id) + ".png\" Version=\"" + p.version + "\"><Brief>简介" + p.name +
             "</Brief><DownloadUrls>" + url + "</DownloadUrls><DownloadName>" + p.file + "</DownloadName><MD5>" +
             (p.md5.empty() ? Md5Of(p.bytes) : p.md5) + "</MD5><RegKeyName>NULL</RegKeyName><Size>" +
             (p.size.empty() ? std::to_string(p.bytes.size()) : p.size) +
             "</Size><PublicTime>2026-10-08</PublicTime><InstallType>" + std::to_string(p.installType) +
             "</InstallType><Id>" + std::to_string(p.id) + "</Id><Free>1</Free><Tags>";
      for (auto& [tag, order] : p.tags)
        xml += "<Tag><Name>" + tag + "</Name><SortOrder>" + std::to_string(order) + "</SortOrder></Tag>";
      xml += "</Tags></KitPack>";
    }
    return xml + "</SettingInfo>";
  }

  void WriteSpecialtyList() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SettingInfo CompactMode=\"1\" Name=\"专业列表\" "
        "ImagePath=\"Images\">";
    // The icon index counts from 0 and SortOrder from 1. The first specialty gets spec_0.png with
    // SortOrder 1.
    int order = 0;
    for (auto& [name, file] : m_specialties) {
      const std::string icon = "spec_" + std::to_string(order) + ".png";
      ++order;
      xml += "<Specialty Name=\"" + name + "\" URL=\"" + web->Url("/kitpack/" + file) + "\" LocalFile=\"" + file +
             "\" Icon=\"" + icon + "\"><SortOrder>" + std::to_string(order) + "</SortOrder></Specialty>";
    }
    xml += "</SettingInfo>";
    WriteBytes(platform() / "SpecialtyInfo.xml", xml);
    // A failed load marks the test failed but returns only from this helper. Its caller carries
    // on.
    TCHAR error[260] = {0};
    ASSERT_TRUE(CSpecialtyInfoData::GetSingletonPtr()->LoadFromFile(WinPath(platform() / "SpecialtyInfo.xml"), error))
        << Utf8(error);
  }

  // A page the fake browsers serve (browsers made before the call are told too).
  void ServePage(const std::wstring& url, std::function<void(FakeDocument&)> build) {
    // Replaces any earlier builder for the same address. Browsers made later pick it up from
    // m_pages in the maker.
    m_pages[url] = build;
    for (FakeBrowser* b : browsers) b->ServePage(url, build);
  }

  fs::path dir, root;
  std::unique_ptr<ktn::WebService> web;
  CWnd parent;
  std::vector<FakeBrowser*> browsers;
  TestSkin skin;

 private:
  // Name and file pairs in the order they were added. The whole list is rewritten from them on
  // each AddSpecialty.
  std::vector<std::pair<std::string, std::string>> m_specialties;
  std::map<std::wstring, std::function<void(FakeDocument&)>> m_pages;
};

}  // namespace paneltest
