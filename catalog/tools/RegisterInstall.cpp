// ktn-register-install: writes the product's uninstall entry into the
// registry store, pointing at an install folder (by default the sample
// install folder of the source tree), as the suite's installer does.
//
//   ktn-register-install [install folder] [display version] [build version]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <win/Platform.h>

#include "ProductData.h"
#include "RegistryManager.h"

namespace {
const char kUsage[] =
    "用法: ktn-register-install [安装目录] [显示版本] [内部版本]\n"
    "在注册表 (KTN_REGISTRY_DIR) 中写入产品的卸载项，指向安装目录\n"
    "(默认是源代码树中的示例安装目录 samples/install)，如同套件的安装程序。\n"
    "退出状态: 0 已写入; 1 安装目录不存在或无法写入注册表; 2 用法有误。\n";
}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option is never a folder or a version.
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "未知选项: %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (argc > 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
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
