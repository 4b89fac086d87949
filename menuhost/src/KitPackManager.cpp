/*
 * Installs and removes the kit packs of one specialty. Load looks the specialty up, fetches its
 * catalogue on a worker thread within the fetch time limit and reads it; only then can
 * InstallKitPack find a pack in it. Installing may download a plug-in's package, then loads the
 * pack's files, records the pack in the local pack configuration, adds its top-bar button and
 * notifies the pack observers; each failing step first undoes the module loads made before it.
 * UninstallKitPack unloads the recorded files and removes the button. The two time limits are
 * process-wide and are read at each call.
 */
#include "KitPackManager.h"

#include "AcUiUtils.h"
#include "CatalogResult.h"
#include "FileUtils.h"
#include "InternetUtils.h"
#include "KitPackCfgData.h"
#include "KitPackDownload.h"
#include "LocalKitPackNode.h"
#include "MoxSpecKitPackNode.h"
#include "PackSubjectBase.h"
#include "SpecKitPackNode.h"
#include "SpecialtyInfoData.h"
#include "TopToolbarData.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

#include <atomic>

#include <win/Thread.h>

namespace {

// Defaults of 20 s for a catalogue fetch and 120 s for a package download; the setters change them
// for every later call.
DWORD g_fetchTimeLimit = 20000;
DWORD g_downloadTimeLimit = 120000;

// A catalogue fetch on a worker thread. The thread and the waiting side each hold it; the last
// one to let go deletes it, so a fetch given up on can still end.
struct CatalogueFetch {
  CSpecialtyInfoNode node;
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  bool ok = false;
  // One hold for the worker thread and one for FetchWithin; whichever Release comes second deletes
  // the object. After a time-out, FetchWithin drops to 1 and the thread, when it ends, drops to 0
  // and deletes it.
  std::atomic<int> holders{2};
  void Release() {
    if (--holders == 0) delete this;
  }
};

DWORD WINAPI RunFetch(LPVOID param) {
  auto* fetch = static_cast<CatalogueFetch*>(param);
  // The result and error text are written before the thread lets go, and FetchWithin reads them
  // only after the thread has ended.
  fetch->ok = fetch->node.DownloadXml(fetch->error);
  fetch->Release();
  return 0;
}

// Fetches the catalogue waiting at most the time limit; false with the text on failure or time-out.
bool FetchWithin(const CSpecialtyInfoNode& node, DWORD limit, CString& text) {
  auto* fetch = new CatalogueFetch;
  fetch->node = node;
  HANDLE thread = CreateThread(nullptr, 0, RunFetch, fetch, 0, nullptr);
  if (!thread) {
    delete fetch;
    text.Format(L"无法开始下载专业 %s 的工具集合。", node.m_strName.GetString());
    return false;
  }
  const bool done = WaitForSingleObject(thread, limit) == WAIT_OBJECT_0;
  // The handle is closed at once: after a time-out the thread keeps running and only the shared
  // holder count ties it to the fetch.
  CloseHandle(thread);
  bool ok = false;
  if (done) {
    ok = fetch->ok;
    text = fetch->error;
  } else {
    // The limit is shown in whole seconds rounded up: 20000 ms gives 20, 20500 ms gives 21.
    text.Format(L"下载专业 %s 的工具集合超时（%u 秒），请检查网络后再试。", node.m_strName.GetString(),
                static_cast<unsigned>((limit + 999) / 1000));
  }
  fetch->Release();
  return ok;
}

void SetText(LPTSTR lpszError, const CString& text) { CCatalogResult::CopyErrorText(lpszError, text); }

// Queues the LISP loading of a file after whatever runs on the command line now.
bool QueueLispLoad(const CString& path) {
  // Without a current document nothing can be queued and the caller reports it.
  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  if (!doc) return false;
  CString file = path;
  // Forward slashes and escaped quotes keep the path one LISP string literal, so C:\a\"b.lsp
  // becomes C:/a/\"b.lsp. True means the expression was queued, not that the file has loaded yet.
  file.Replace(L'\\', L'/');
  file.Replace(L"\"", L"\\\"");
  CString expr;
  expr.Format(L"(load \"%s\") ", file.GetString());
  return acDocManager->sendStringToExecute(doc, expr, false, false, false) == Acad::eOk;
}

}  // namespace

DWORD CKitPackManager::GetFetchTimeLimit() { return g_fetchTimeLimit; }
void CKitPackManager::SetFetchTimeLimit(DWORD dwMilliseconds) { g_fetchTimeLimit = dwMilliseconds; }
DWORD CKitPackManager::GetDownloadTimeLimit() { return g_downloadTimeLimit; }
void CKitPackManager::SetDownloadTimeLimit(DWORD dwMilliseconds) { g_downloadTimeLimit = dwMilliseconds; }

CKitPackManager::CKitPackManager(LPCTSTR lpszSpecName) : m_strSpecName(lpszSpecName ? lpszSpecName : L"") {}

bool CKitPackManager::Load(LPTSTR lpszError) {
  CSpecialtyInfoNode node;
  if (!CSpecialtyInfoData::GetSingleton().GetNode(m_strSpecName, node)) {
    CString text;
    text.Format(L"找不到 %s 对应的工具集合数据！", m_strSpecName.GetString());
    SetText(lpszError, text);
    return false;
  }
  if (!InternetUtils::IsTrustedAddress(node.m_strURL)) {
    CString text;
    text.Format(L"专业 %s 的工具集合地址 %s 不可信，其中的工具不能安装。", m_strSpecName.GetString(),
                node.m_strURL.GetString());
    SetText(lpszError, text);
    return false;
  }
  CString text;
  if (!FetchWithin(node, g_fetchTimeLimit, text)) {
    // A fetch that failed without a text leaves the caller's buffer as it was.
    if (!text.IsEmpty()) SetText(lpszError, text);
    return false;
  }
  if (!m_kitPackData.LoadFromFile(node.GetXmlFile(), lpszError)) return false;
  // Set only after the catalogue was found, its address passed, the fetch ended in time and the
  // file parsed; InstallKitPack refuses to run without it.
  m_bLoaded = true;
  return true;
}

bool CKitPackManager::LoadAppFiles(const CInitAppInfo& info, LPTSTR lpszError, std::vector<CString>* pLoaded) {
  std::vector<CAppExternalFileItem> files;
  info.GetAppExternalFilesNode().GetNodes(files);
  for (const CAppExternalFileItem& item : files) {
    const CString path = item.GetLocalFile();
    const CString name = FileUtils::GetFileName(path);
    // A module already loaded under that file name is taken as present. An empty path is not
    // skipped here: it falls through and fails below.
    if (!path.IsEmpty() && AcUiUtils::IsModuleLoaded(name)) continue;
    CString reason;
    if (path.IsEmpty()) {
      reason.Format(L"文件 %s 的类型不受支持", item.GetLocalFileName().GetString());
    } else if (!FileUtils::IsExist(path)) {
      reason = L"文件不存在";
    } else if (FileUtils::GetFileExt(path).CompareNoCase(L"lsp") == 0) {
      // A queued LISP file counts as loaded but is not added to pLoaded, so a rollback never tries
      // to unload it.
      if (QueueLispLoad(path)) continue;
      reason = L"没有打开的图纸可以加载它";
    } else if (acrxLoadModule(path, false, false)) {
      // Only modules this call loaded go into pLoaded, in load order; the loop stops at the first
      // failure.
      if (pLoaded) pLoaded->push_back(name);
      continue;
    } else {
      reason = acrxDynamicLinker->lastError().c_str();
    }
    CString text;
    text.Format(L"加载模块 %s 失败：%s。", path.GetString(), reason.GetString());
    SetText(lpszError, text);
    return false;
  }
  return true;
}

void CKitPackManager::UnloadNames(const std::vector<CString>& names) {
  // Unloads in the reverse of the load order, so a module loaded after another is removed before
  // it.
  for (auto it = names.rbegin(); it != names.rend(); ++it) AcUiUtils::UnloadModule(*it);
}

bool CKitPackManager::InstallKitPack(LPCTSTR lpszName, LPTSTR lpszError) {
  const CString strName = lpszName ? lpszName : L"";
  CSpecKitPackNode* pNode = nullptr;
  if (!m_bLoaded || !m_kitPackData.GetKitPackNodePtr(strName, pNode) || !pNode) {
    CString text;
    text.Format(L"获取专业 %s 下的工具 %s 对应的网络工具信息失败。", m_strSpecName.GetString(), strName.GetString());
    SetText(lpszError, text);
    return false;
  }
  // A plug-in's files come from its package only after the package matched its MD5 and every
  // file in it matched its own: a package not yet here (or not matching) is downloaded first,
  // and until it verified nothing of it is loaded or recorded.
  if (pNode->GetInstallType() == OV::InstallType_ACADPlugin && !pNode->IsInitedExternalDatas() &&
      !DownloadPackage(*pNode, lpszError))
    return false;
  // The local record is built from the catalogue node after any download, so it holds the
  // package's verified contents.
  CLocalKitPackNode record;
  record.InitDatas(pNode);

  // The files first: a pack is recorded only once everything it brings has loaded.
  std::vector<CString> loaded;
  if (!LoadAppFiles(record.GetInitAppInfo(), lpszError, &loaded)) {
    UnloadNames(loaded);
    return false;
  }

  CKitPackCfgData& cfg = CKitPackCfgData::GetSingleton();
  CLocalKitPackNode previous;
  // The old record is kept so that a failed save can put the list in memory back.
  const bool bHadRecord = cfg.GetKitPackNode(m_strSpecName, strName, previous);
  // Adding is tried first and replacing second; only when both fail does the install stop, undoing
  // its module loads.
  if (!cfg.AddKitPackNode(m_strSpecName, record) && !cfg.ReplaceKitPackNode(m_strSpecName, record)) {
    UnloadNames(loaded);
    CString text;
    text.Format(L"修改专业 %s 下的工具 %s 对应的本地工具信息失败。", m_strSpecName.GetString(), strName.GetString());
    SetText(lpszError, text);
    return false;
  }
  if (!cfg.Save(lpszError)) {
    // The list in memory goes back to what the file still holds.
    if (bHadRecord)
      cfg.ReplaceKitPackNode(m_strSpecName, previous);
    else
      cfg.RemoveKitPackNode(m_strSpecName, strName);
    UnloadNames(loaded);
    return false;
  }

  const CTopButtonNode& button = record.GetInitAppInfo().GetButtonNode();
  CTopToolbarData& bar = CTopToolbarData::GetSingleton();
  int nIndex = -1;
  // A button whose name the bar already has is not added again.
  if (!bar.GetButtonIndex(button.m_strName, nIndex) && !bar.AddButtonNode(button, lpszError)) return false;
  // The observers (the top bar) rebuild from the changed catalogue.
  CPackSubjectBase::GetSingleton().NotifyUpdate();
  return true;
}

bool CKitPackManager::DownloadPackage(CSpecKitPackNode& node, LPTSTR lpszError) {
  // Only a CMoxSpecKitPackNode can download its package; any other node ends with the message
  // below.
  auto* pack = dynamic_cast<CMoxSpecKitPackNode*>(&node);
  CString text;
  const CString strUrl = node.GetFirstDownloadUrl();
  if (!pack) {
    text.Format(L"工具 %s 的安装包尚未下载或未通过校验，不能安装。", node.GetName().GetString());
  } else if (!InternetUtils::IsTrustedAddress(strUrl)) {
    text.Format(L"工具 %s 的安装包地址 %s 不可信，没有下载。", node.GetName().GetString(), strUrl.GetString());
  } else {
    acutPrintf(L"\n正在下载工具 %s 的安装包……", node.GetName().GetString());
    // On success Run copies the package's contents into the node itself, through pack.
    if (CKitPackDownload::Run(*pack, CKitPackCfgData::GetSingleton().GetImagePath(), g_downloadTimeLimit, text))
      return true;
  }
  // Every failure is both printed on the command line and copied to the caller's buffer.
  acutPrintf(L"\n%s", text.GetString());
  SetText(lpszError, text);
  return false;
}

bool CKitPackManager::IsKitPackInstalled(LPCTSTR lpszName) const {
  CLocalKitPackNode record;
  if (!CKitPackCfgData::GetSingleton().GetKitPackNode(m_strSpecName, lpszName, record)) return false;
  std::vector<CAppExternalFileItem> files;
  record.GetInitAppInfo().GetAppExternalFilesNode().GetNodes(files);
  for (const CAppExternalFileItem& item : files) {
    const CString path = item.GetLocalFile();
    const CString ext = FileUtils::GetFileExt(path);
    // A LISP file leaves no module behind: its record is all there is to see.
    if (ext.CompareNoCase(L"lsp") == 0) continue;
    // A file with no path, or whose module is not loaded, makes the pack count as not installed. A
    // pack with only LISP files counts as installed on its record alone.
    if (path.IsEmpty() || !AcUiUtils::IsModuleLoaded(FileUtils::GetFileName(path))) return false;
  }
  return true;
}

bool CKitPackManager::UnloadAppFiles(const CUnloadAppInfo& info, LPTSTR lpszError) {
  std::vector<CAppExternalFileItem> files;
  info.GetAppExternalFilesNode().GetNodes(files);
  for (const CAppExternalFileItem& item : files) {
    const CString path = item.GetLocalFile();
    const CString name = FileUtils::GetFileName(path);
    // Files with no path or whose module is not loaded are passed over; the first unload that
    // fails stops the loop, leaving the earlier unloads done.
    if (path.IsEmpty() || !AcUiUtils::IsModuleLoaded(name)) continue;
    if (AcUiUtils::UnloadModule(name)) continue;
    CString text;
    text.Format(L"卸载模块 %s 失败。", path.GetString());
    SetText(lpszError, text);
    return false;
  }
  return true;
}

bool CKitPackManager::UninstallKitPack(LPCTSTR lpszName, LPTSTR lpszError) {
  const CString strName = lpszName ? lpszName : L"";
  CLocalKitPackNode record;
  if (!CKitPackCfgData::GetSingleton().GetKitPackNode(m_strSpecName, strName, record)) {
    CString text;
    text.Format(L"获取专业 %s 下的工具 %s 对应的本地工具信息失败。", m_strSpecName.GetString(), strName.GetString());
    SetText(lpszError, text);
    return false;
  }
  // The button is removed only after every file unloaded, and observers are told only after both
  // steps succeeded.
  if (!UnloadAppFiles(record.GetUnloadAppInfo(), lpszError)) return false;
  if (!CTopToolbarData::GetSingleton().RemoveButtonNode(record.GetUnloadAppInfo().GetButtonName(), lpszError))
    return false;
  CPackSubjectBase::GetSingleton().NotifyUpdate();
  return true;
}
