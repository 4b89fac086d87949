// ktn-register-install: writes the product's uninstall entry into the
// registry store, pointing at an install folder (by default the sample
// install folder of the source tree), as the suite's installer does.
//
//   ktn-register-install [install folder] [display version] [build version]
#include <cstdio>
#include <filesystem>
#include <string>

#include <win/Platform.h>

#include "ProductData.h"
#include "RegistryManager.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(KTN_SAMPLE_INSTALL_DIR);
  std::error_code ec;
  fs::path absolute = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(absolute)) {
    std::fprintf(stderr, "安装目录 %s 不存在。\n", folder.string().c_str());
    return 1;
  }
  std::string root = absolute.string();
  for (char& c : root)
    if (c == '/') c = '\\';
  root += '\\';

  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.CreateKey(CProductData::GetProductKey())) {
    std::fprintf(stderr, "无法创建注册表项 HKEY_LOCAL_MACHINE\\%s。\n",
                 CString(CProductData::GetProductKey()).ToUtf8().c_str());
    return 1;
  }
  const bool ok =
      reg.WriteString(L"ProductName", L"Kestran Benchset") && reg.WriteString(L"DisplayPath", CString(root.c_str())) &&
      reg.WriteString(L"DisplayVersion", CString(argc > 2 ? argv[2] : "2.1")) &&
      reg.WriteString(L"BuildVersion", CString(argc > 3 ? argv[3] : "0")) &&
      reg.WriteString(L"ReleaseDate", L"2026-11-01") && reg.WriteString(L"InstallDate", L"20261201") &&
      reg.WriteString(L"Publisher", L"Kestran") && reg.WriteString(L"URLInfoAbout", L"http://127.0.0.1:18765/");
  if (!ok) {
    std::fprintf(stderr, "写入注册表失败。\n");
    return 1;
  }
  std::printf("KestranBenchset -> %s\n", root.c_str());
  return 0;
}
