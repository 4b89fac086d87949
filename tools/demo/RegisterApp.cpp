// ktn-register-app: writes the suite's application entry under the CAD host's product key in the
// registry store, so that the host loads the given application when it starts (the entry the
// host registration program writes for the start-up loader).
//
//   ktn-register-app APPLICATION.arx
#include <cstdio>
#include <cstring>
#include <string>

#include <win/CodePage.h>
#include <win/Registry.h>

#include "cad/CadHostRegistry.h"

namespace {
// The suite's key under the host's Applications key.
const wchar_t kSuiteKey[] = L"330AFCD2-EEAF-4D84-88D6-72678C237B56";

const char kUsage[] =
    "用法: ktn-register-app 应用程序.arx\n"
    "在注册表 (KTN_REGISTRY_DIR) 中 CAD 主程序的 Applications 键下写入套件的应用程序项，\n"
    "主程序 cadhost 启动时加载该应用程序。\n"
    "退出状态: 0 已写入; 1 用法有误或无法写入注册表。\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An option is never an application's name: "-x" would be loaded at every start of the host.
  if (argc != 2 || !*argv[1] || argv[1][0] == '-') {
    if (argc == 2 && argv[1][0] == '-') std::fprintf(stderr, "未知选项: %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::wstring loader = CodePage::FromUtf8(argv[1]);
  const std::wstring key = CadHostRegistry::ProductPath() + L"\\Applications\\" + kSuiteKey;
  HKEY app = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &app, nullptr) !=
      ERROR_SUCCESS) {
    std::fprintf(stderr, "无法创建注册表项 HKEY_LOCAL_MACHINE\\%s。\n", CodePage::ToUtf8(key).c_str());
    return 1;
  }
  const DWORD loadAtStart = 2;
  const bool ok = RegSetValueExW(app, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&loadAtStart),
                                 sizeof loadAtStart) == ERROR_SUCCESS &&
                  RegSetValueExW(app, L"LOADER", 0, REG_SZ, reinterpret_cast<const BYTE*>(loader.c_str()),
                                 static_cast<DWORD>((loader.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(app);
  if (!ok) {
    std::fprintf(stderr, "写入注册表失败。\n");
    return 1;
  }
  std::printf("%s -> %s\n", CodePage::ToUtf8(key).c_str(), argv[1]);
  return 0;
}
