#pragma once
// A fresh install folder per test: drive C: inside the test's folder, the registry beside it
// naming C:\Kestran\ as the install folder, so the gallery, the system folder and the temporary
// folder all lie below root/c/Kestran.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProductData.h"
#include "RegistryManager.h"
#include "TestFolder.h"

class GalleryTestFolder : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    std::filesystem::create_directories(install() + "/sys");
  }
  // The install folder on disk.
  std::string install() const { return OnC("Kestran"); }
  // A file below the install folder, made with its folders.
  void file(const std::string& rest, const std::string& bytes = "x") {
    std::filesystem::path p = install() + "/" + rest;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  bool has(const std::string& rest) const { return Exists(install() + "/" + rest); }
  // The product ini's [GalleryDownLoad] section.
  void galleryIni(const std::string& site, const std::string& sysFile, const std::string& userFile = "") {
    std::ofstream ini(install() + "/sys/ProductReg.ini");
    ini << "[GalleryDownLoad]\r\nWebSite=" << site << "\r\nRemoteSysFileName=" << sysFile
        << "\r\nLocalSysFileName=GallerySys.xml\r\n";
    if (!userFile.empty()) ini << "RemoteUserFileName=" << userFile << "\r\nLocalUserFileName=GalleryUser.xml\r\n";
  }
};

// The texts of a string array, for comparisons.
inline std::vector<std::wstring> texts(const CStringArray& a) {
  std::vector<std::wstring> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].GetString());
  return out;
}
