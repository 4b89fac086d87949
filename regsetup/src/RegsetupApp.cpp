/*
 * Turns the program's arguments into registration work and an exit status. Run builds a
 * CHostRegistration on the install folder, then either applies or cleans every product at once or
 * hands the registration to the dialog; in both cases the lines collected in Done and Errors are
 * printed afterwards, as UTF-8, to standard output and standard error.
 */
#include "RegsetupApp.h"

#include <cstdio>

#include <win/CodePage.h>

#include "HostRegistration.h"
#include "RegsetupDlg.h"

CRegsetupApp::CRegsetupApp() : CWinApp(L"Regsetup") {}

const char* CRegsetupApp::Usage() {
  return "用法: regsetup [all | clean]\n"
         "让注册表中 AutoCAD 2004 到 2014 的每个产品在启动时加载本程序目录下的启动程序\n"
         "sys<版本>\\Kickoff.arx (all)，或取消加载并从各配置的支持路径中删去套件的目录 (clean)。\n"
         "不带参数时打开对话框，列出找到的产品。注册表在 KTN_REGISTRY_DIR 指定的目录。\n"
         "退出状态: 0 完成; 1 有设置没能写入注册表; 2 没有找到产品。\n";
}

int CRegsetupApp::Run(const std::vector<std::wstring>& arguments, const std::wstring& installFolder) {
  CHostRegistration registration(installFolder.c_str());
  // Only a single argument can select a mode, matched without regard to case; two or more
  // arguments open the dialog.
  const CString mode = arguments.size() == 1 ? CString(arguments[0].c_str()) : CString();
  int status = 0;
  if (arguments.size() == 1 && (mode.CompareNoCase(L"all") == 0 || mode.CompareNoCase(L"clean") == 0)) {
    const bool ok = registration.ApplyAll(mode.CompareNoCase(L"all") == 0);
    std::vector<HostProductInfo> none;
    // Status 2 only when nothing was done and a fresh enumeration still finds no product; any
    // other failure gives 1.
    status = ok ? 0 : (registration.Done().empty() && !registration.EnumHostProducts(none) ? 2 : 1);
  } else {
    CRegsetupDlg dialog(registration);
    dialog.DoModal();
    status = dialog.Succeeded() ? 0 : 1;
  }
  for (const CString& d : registration.Done()) std::printf("%s\n", CodePage::ToUtf8((LPCWSTR)d).c_str());
  for (const CString& e : registration.Errors()) std::fprintf(stderr, "%s\n", CodePage::ToUtf8((LPCWSTR)e).c_str());
  return status;
}
