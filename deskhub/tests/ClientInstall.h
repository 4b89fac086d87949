// A registered install of the product for the client's start-up: the sample
// install folder copied into the test's folder and entered in a registry store
// of the test's own, the test extension library as the panel, and a private
// runtime folder for the client's lock.
#pragma once

#include "ClientTestFolder.h"

#include "extensions/MyUIExtensionMgr.h"
#include "messages/MsgMananger.h"

#include <ProductData.h>
#include <RegistryManager.h>

#include <filesystem>

class ClientInstall : public ClientTestFolder {
 protected:
  void SetUp() override {
    ClientTestFolder::SetUp();
    ::setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    ::unsetenv("KTN_NETWORK_CHECK_URL");
    install = root + "/install";
    runDir = root + "/run";
    std::filesystem::copy(std::string(KTN_SOURCE_DIR) + "/samples/install", install,
                          std::filesystem::copy_options::recursive);
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.CreateKey(CProductData::GetProductKey());
    const std::pair<const wchar_t*, CString> values[] = {{L"ProductName", L"Kestran Benchset"},
                                                         {L"DisplayPath", Wide(install + "/")},
                                                         {L"DisplayVersion", L"2.1"},
                                                         {L"BuildVersion", L"0"},
                                                         {L"Publisher", L"Kestran"}};
    for (const auto& v : values) reg.WriteString(v.first, v.second);
    sysDir = install + "/sys";
    WriteUISettings("Panelhost");
    AddLibrary("Good", "Panelhost.so");
    CMyUIExtensionMgr::GetInstance()->SetFolders(Wide(sysDir), Wide(libDir));
  }
  void TearDown() override {
    CMyUIExtensionMgr::GetInstance()->ReleaseExtensions();
    CMsgMananger::GetInstance()->ResetForTest();
    ::unsetenv("KTN_REGISTRY_DIR");
    ClientTestFolder::TearDown();
  }

  std::string install;
  std::string runDir;
};
