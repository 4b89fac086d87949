/*
 * Runs the loader's sequence from the install folder that CProductRegData reads. The support path
 * is written back only when a suite folder was missing. The start file runs once per session, or
 * again after such a rewrite. The applications are then loaded by full path and the menu command
 * is queued. Any failure before the applications stops the sequence with a message on the command
 * line.
 */
#include "AutoloadSequence.h"

#include <win/FileSystem.h>

#include "AcUiUtils.h"
#include "ProductRegData.h"
#include "SupportPathAccess.h"
#include "SupportPathRewrite.h"
#include "cad/AcEd.h"

namespace {
bool FolderExists(const std::wstring& folder) {
  DWORD a = GetFileAttributesW(folder.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool FileExists(const CString& file) {
  DWORD a = GetFileAttributesW(file);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

const std::vector<CString>& CAutoloadSequence::ModuleNames() {
  static const std::vector<CString> names = {L"Dwgkit.arx",  L"Sharedkit.arx", L"Menuhost.arx", L"Sitework.arx",
                                             L"Takeoff.arx", L"Drafting.arx",  L"Strata.arx"};
  return names;
}

CAutoloadSequence& CAutoloadSequence::Instance() {
  static CAutoloadSequence sequence;
  return sequence;
}

void CAutoloadSequence::Reset() {
  m_ranAtStart = false;
  m_startFileRun = false;
}

std::vector<CString> CAutoloadSequence::SuiteFolders(const CString& installFolder) {
  CString release;
  // With install "D:\Kestran\" and release 17 this gives "D:\Kestran\sys17", then
  // "D:\Kestran\SysDll" and "D:\Kestran\sys". The install folder must already end in a separator,
  // which DoAutoload ensures.
  release.Format(L"%ssys%d", (LPCTSTR)installFolder, kHostRelease);
  return {release, installFolder + L"SysDll", installFolder + L"sys"};
}

bool CAutoloadSequence::DoAutoload() {
  CProductRegData product;
  product.Init();
  CString install = product.GetRootDir();
  if (install.IsEmpty()) {
    // Folders relative to the working folder would load whatever stands there.
    acutPrintf(L"\n找不到 Kestran 的安装目录 (卸载项没有 DisplayPath), 不加载任何模块.");
    return false;
  }
  // Adds the separator that SuiteFolders and RunStartFile rely on, since both append names
  // directly to the folder.
  if (install.Right(1) != L"\\" && install.Right(1) != L"/") install += L"\\";

  CString path, why;
  if (!SupportPathAccess::GetSupportPath(path, why)) {
    acutPrintf(L"\n获取支持路径出错: %s.", (LPCTSTR)why);
    return false;
  }
  std::vector<std::wstring> folders;
  for (const CString& f : SuiteFolders(install)) folders.push_back((LPCTSTR)f);
  bool changed = false;
  const std::wstring rewritten =
      SupportPathRewrite::PrependSuiteFolders((LPCTSTR)path, folders, &FolderExists, changed);
  if (changed && !SupportPathAccess::SetSupportPath(CString(rewritten.c_str()), why)) {
    acutPrintf(L"\n设置支持路径出错: %s.", (LPCTSTR)why);
    return false;
  }
  // m_startFileRun is set only when ktn_initmenu was accepted, so a failed start file is tried
  // again on the next run.
  if ((changed || !m_startFileRun) && !RunStartFile(install)) return false;
  LoadApplications(install);
  if (AcUiUtils::RunCommand(L"KTNMenu_Show") != 0) {
    acutPrintf(L"\n加载Kestran工具条失败.");
    return false;
  }
  return true;
}

bool CAutoloadSequence::RunStartFile(const CString& install) {
  CString startFile = install + L"sys\\autoload.lsp";
  // A start file that fails to load is only reported. Success rests on ktn_initmenu being defined
  // and taken by the host.
  if (AcUiUtils::LoadModule(startFile) == 0) acutPrintf(L"\n加载模块 %s 失败.", (LPCTSTR)startFile);
  if (AcUiUtils::RunCommand(L"ktn_initmenu") != 0) {
    acutPrintf(L"\n运行命令 \"ktn_initmenu\" 失败.");
    return false;
  }
  m_startFileRun = true;
  return true;
}

void CAutoloadSequence::LoadApplications(const CString& install) {
  const std::vector<CString> folders = SuiteFolders(install);
  for (const CString& name : ModuleNames()) {
    if (AcUiUtils::IsModuleLoaded(name)) continue;
    CString found;
    for (const CString& folder : folders) {
      // Folders are tried in the order they are put on the path, so a copy in sys<NN> wins over
      // SysDll and sys.
      if (FileExists(folder + L"\\" + name)) {
        found = folder + L"\\" + name;
        break;
      }
    }
    if (found.IsEmpty()) {
      acutPrintf(L"\n加载模块 %s 失败: 安装目录中没有这个文件.", (LPCTSTR)name);
      continue;
    }
    if (AcUiUtils::LoadModule(found) == 0) acutPrintf(L"\n加载模块 %s 失败.", (LPCTSTR)found);
  }
}
