// A host with one drawing and its windows, an install folder of the test's own (top-bar, menu,
// specialty and installed-pack catalogues) registered as the product's, the local product web
// service serving the specialties' kit-pack catalogues, and CAD plug-in packs the test builds
// around a small application (PackProbe.arx) and puts in the download folder as the desktop
// client leaves them, or on the web service for the host to download.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "MD5.h"
#include "MessageBoxExpectations.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TestPaths.h"
#include "WebService.h"
#include "ZipUtils.h"

namespace MenuhostTest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline CString WinPath(const fs::path& p, bool folder = false) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  if (folder && (s.empty() || s.back() != '\\')) s += '\\';
  return CString(s.c_str());
}

inline std::string Md5Of(const std::string& bytes) {
  CMD5 md5;
  md5.Update(bytes);
  return md5.ToString();
}

inline std::string Xml(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body; }

inline std::string Utf8(const CString& s) { return s.ToUtf8(); }

// A button of the top bar and its menu file.
struct Button {
  std::string name;
  std::string spec;        // SpecName of its menu file; empty: none
  std::string menuItems;   // the MenuItem elements of its MenuInfo
  std::string toolbar;     // the Button elements of its ToolbarInfo; empty: none
  bool enableClose = true;
  bool showSideToolbar = false;
  bool removed = false;
};

inline std::string MenuClass(const Button& b) {
  return "<MenuClass Name=\"" + b.name + "\" XmlFile=\"Menu_" + b.name + ".xml\" Icon=\"\" ToolTips=\"" + b.name +
         "工具\" EnableClose=\"" + (b.enableClose ? "1" : "0") + "\" ShowSideToolbar=\"" +
         (b.showSideToolbar ? "1" : "0") + "\"" + (b.removed ? " Removed=\"1\"" : "") + "/>";
}

inline std::string MenuFile(const Button& b) {
  std::string s = "<SettingInfo" + (b.spec.empty() ? std::string() : " SpecName=\"" + b.spec + "\"") +
                  "><MenuInfo>" + b.menuItems + "</MenuInfo>";
  if (!b.toolbar.empty()) s += "<ToolbarInfo Name=\"" + b.name + "工具条\">" + b.toolbar + "</ToolbarInfo>";
  return Xml(s + "</SettingInfo>");
}

class MenuhostFixture : public CadHostTest {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("ktn-menuhost-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "registry");
    ::setenv("KTN_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    root = dir / "install";
    fs::create_directories(root / "sys/platform/Images");
    RegisterInstall();
    fs::create_directories(dir / "web/kitpack");
    web = std::make_unique<ktn::WebService>((dir / "web").string());
    ASSERT_TRUE(web->Start());
    CadHostTest::SetUp();
    // Every test's specialties have names of their own: a process fetches a catalogue once.
    static int serial = 0;
    suffix = std::to_string(++serial);
  }
  void TearDown() override {
    CadHostTest::TearDown();
    web->Stop();
    fs::remove_all(dir);
  }

  // The install folder as the product's, in the registry store the process uses now.
  void RegisterInstall() const {
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"ProductName", L"Kestran Benchset"));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", WinPath(root, true)));
    ASSERT_TRUE(reg.WriteString(L"DisplayVersion", L"2.1"));
  }

  std::string Spec(const std::string& name) const { return name + suffix; }

  void WriteTopBar(const std::vector<Button>& buttons) {
    std::string classes;
    for (const Button& b : buttons) {
      classes += MenuClass(b);
      WriteBytes(root / "sys/platform" / fs::u8path("Menu_" + b.name + ".xml"), MenuFile(b));
    }
    WriteBytes(root / "sys/platform/TopToolbar.xml",
               Xml("<SettingInfo CompactMode=\"1\" ToolbarName=\"测试工具条\" ImagePath=\"Images\">" + classes +
                   "</SettingInfo>"));
  }

  // The specialties, each with its catalogue at /kitpack/<name>.xml of the web service (or at the
  // address given).
  void WriteSpecialties(const std::vector<std::string>& names, const std::map<std::string, std::string>& urls = {}) {
    std::string specs;
    int order = 0;
    for (const std::string& name : names) {
      auto it = urls.find(name);
      const std::string url =
          it != urls.end() ? it->second : web->Url("/kitpack/" + std::to_string(order + 1) + ".xml");
      specs += "<Specialty Name=\"" + name + "\" URL=\"" + url + "\" LocalFile=\"Spec" + std::to_string(order + 1) +
               ".xml\"><SortOrder>" + std::to_string(order + 1) + "</SortOrder></Specialty>";
      ++order;
    }
    WriteBytes(root / "sys/platform/SpecialtyInfo.xml",
               Xml("<SettingInfo CompactMode=\"1\" Name=\"专业列表\" ImagePath=\"Images\">" + specs + "</SettingInfo>"));
    if (!fs::exists(root / "sys/platform/KitPackCfg.xml"))
      WriteBytes(root / "sys/platform/KitPackCfg.xml",
                 Xml("<SettingInfo CompactMode=\"1\" Name=\"已安装工具包\" ImagePath=\"Images\"/>"));
  }

  // The catalogue of the n-th specialty (from 1) with one plug-in pack per entry.
  struct Pack {
    std::string name;      // the pack's name = the top-bar button it stands for
    std::string zip;       // its package in the plug-in download folder
    std::string md5;       // the package's digest as the catalogue lists it
    int id = 0;
    std::string url;       // where the catalogue says the package is; empty: /packs/<zip> of the service
  };
  void WriteCatalogue(int n, const std::string& spec, const std::vector<Pack>& packs) {
    std::string body;
    for (const Pack& p : packs)
      body += "<KitPack Name=\"" + p.name + "\" Icon=\"\" Version=\"1.0\"><Brief>测试</Brief><DownloadUrls>" +
              (p.url.empty() ? web->Url("/packs/" + p.zip) : p.url) + "</DownloadUrls><DownloadName>" + p.zip + "</DownloadName><MD5>" + p.md5 +
              "</MD5><RegKeyName>NULL</RegKeyName><Size>1</Size><PublicTime>2026-10-08</PublicTime>"
              "<InstallType>0</InstallType><Id>" +
              std::to_string(p.id) + "</Id><Free>1</Free><Tags><Tag><Name>" + spec +
              "</Name><SortOrder>1</SortOrder></Tag></Tags></KitPack>";
    WriteBytes(dir / "web/kitpack" / (std::to_string(n) + ".xml"),
               Xml("<SettingInfo CompactMode=\"1\" Name=\"" + spec + "\" ImagePath=\"Images\" Type=\"1\">" + body +
                   "</SettingInfo>"));
  }

  // A plug-in package in the download folder: the probe application under arxName, and what its
  // contents list says the pack adds to the bar and loads. Gives the package's digest.
  std::string WritePackage(const std::string& zip, const std::string& arxName, const Button& button,
                           const std::string& arxBytes = "") {
    const fs::path src = dir / "src";
    fs::remove_all(src);
    const std::string arx = arxBytes.empty() ? ReadBytes(ProbePath()) : arxBytes;
    WriteBytes(src / arxName, arx);
    WriteBytes(src / fs::u8path("Menu_" + button.name + ".xml"), MenuFile(button));
    const std::string files = "<FileItem FileType=\"1\" LocalFile=\"" + arxName + "\"/>";
    WriteBytes(src / "PackageContents.xml",
               Xml("<KitPack><ExternalFiles><FileItem URL=\"" + arxName + "\" MD5=\"" + Md5Of(arx) +
                   "\" FileType=\"1\" LocalFile=\"sys17\\\\" + arxName + "\"/></ExternalFiles>"
                   "<MenuFile URL=\"Menu_" + button.name + ".xml\" MD5=\"" + Md5Of(MenuFile(button)) +
                   "\" XmlFile=\"Menu_" + button.name + ".xml\"/>"
                   "<InitApp>" + MenuClass(button) + "<ExternalFiles>" + files + "</ExternalFiles></InitApp>"
                   "<UnloadApp><MenuClass Name=\"" + button.name + "\"/><ExternalFiles>" + files +
                   "</ExternalFiles></UnloadApp></KitPack>"));
    fs::create_directories(root / "Download/ACADPlugin");
    EXPECT_EQ(ZipUtils::CompressFilesToZip(WinPath(src), CString(zip.c_str()),
                                           WinPath(root / "Download/ACADPlugin", true)),
              0u);
    return Md5Of(ReadBytes(root / "Download/ACADPlugin" / fs::u8path(zip)));
  }

  // Moves a package from the download folder to the web service's /packs/, where the catalogue
  // says it is: the host has to download it.
  void ServePackage(const std::string& zip) {
    fs::create_directories(dir / "web/packs");
    fs::rename(root / "Download/ACADPlugin" / fs::u8path(zip), dir / "web/packs" / fs::u8path(zip));
  }

  static fs::path ProbePath() { return fs::path(KTN_BINARY_DIR) / "bin/menuhosttest/PackProbe.arx"; }
  static fs::path MenuhostPath() { return fs::path(KTN_BINARY_DIR) / "bin/Menuhost.arx"; }

  void LoadMenuhost() { ASSERT_TRUE(acrxLoadModule(CString(MenuhostPath().string().c_str()), false)); }

  static bool HasCommand(const wchar_t* name) { return acedRegCmds()->lookupGlobalCmd(name) != nullptr; }

  std::string ReadInstalled() const { return ReadBytes(root / "sys/platform/KitPackCfg.xml"); }

  fs::path dir, root;
  std::unique_ptr<ktn::WebService> web;
  std::string suffix;
};

}  // namespace MenuhostTest
