/*
 * Downloads one kit pack on a worker thread and reports its progress. The caller's calls and the
 * worker share the download result, task status, position and an MD5 cache, all under m_lock.
 * m_hWorker holds the running thread, and m_hCancel, a manual-reset event, asks it to stop.
 * AsyncDownloadKitPack starts RunDownload, which polls XLEngine, checks the file's MD5 and runs
 * AfterDownloadKitPackSuccessed; StopDownload ends the thread before the node is assigned over or
 * destroyed. GetDownloadStatus combines that state with the file on disk into one
 * OV::DownloadStatus.
 */
#include "SpecKitPackNode.h"

#include <win/Stat.h>
#include <xml/XTPPropExchangeSection.h>

#include "CatalogResult.h"
#include "CatalogXmlUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "InternetUtils.h"
#include "KitPackCfgData.h"
#include "KitPackUtils.h"
#include "XLEngine.h"

namespace {

// Stored as the download result when no task is running: after a cancel, in a copy of a
// downloading node, or when the thread could not be started.
const DWORD kNoTaskYet = 0x10000000;
// How often the worker wakes to check for cancellation and to query the task.
const DWORD kPollMilliseconds = 500;

}  // namespace

CSpecKitPackNode::CSpecKitPackNode() = default;

CSpecKitPackNode::CSpecKitPackNode(const CSpecKitPackNode& other) : CKitPackRecord() { CopyData(other); }

CSpecKitPackNode& CSpecKitPackNode::operator=(const CSpecKitPackNode& other) {
  if (this != &other) {
    // The running worker writes this node's fields, so it is stopped before they are replaced.
    StopDownload();
    CopyData(other);
  }
  return *this;
}

CSpecKitPackNode::~CSpecKitPackNode() {
  // The worker waits on m_hCancel, so it must end before the event is closed.
  StopDownload();
  if (m_hCancel) CloseHandle(m_hCancel);
}

void CSpecKitPackNode::CopyData(const CSpecKitPackNode& other) {
  m_strIconURL = other.m_strIconURL;
  *m_pInner = *other.m_pInner;
  DWORD dwRet;
  enumTaskStatus status;
  double dPos;
  bool bInited;
  {
    // The other node's state is read under its own lock and written under ours afterwards, so the
    // two locks are never held together.
    CSingleLock lock(&other.m_lock, TRUE);
    dwRet = other.m_dwDownloadRet;
    status = other.m_taskStatus;
    dPos = other.m_dDownloadPos;
    bInited = other.m_bInitedExternalDatas;
  }
  // A copy never shares a running download: a running state reads as none.
  if (other.IsDownloading()) {
    dwRet = kNoTaskYet;
    status = enumTaskStatus_None;
    dPos = 0.0;
  }
  CSingleLock lock(&m_lock, TRUE);
  m_dwDownloadRet = dwRet;
  m_taskStatus = status;
  m_dDownloadPos = dPos;
  m_bInitedExternalDatas = bInited;
}

int CSpecKitPackNode::GetTagItems(std::vector<CTagItem>& items) const {
  items = m_pInner->m_tagItems;
  return static_cast<int>(items.size());
}

void CSpecKitPackNode::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  PX_String(sec, L"IconURL", m_strIconURL);
  m_pInner->ExchangeMembers(sec, bLoading);
}

bool CSpecKitPackNode::InitExternalDatas() {
  CSingleLock lock(&m_lock, TRUE);
  m_bInitedExternalDatas = true;
  return true;
}

bool CSpecKitPackNode::IsInitedExternalDatas() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_bInitedExternalDatas;
}

bool CSpecKitPackNode::IsReadyForSave() const { return IsInitedExternalDatas() && IsKitPackDownloaded(); }

DWORD CSpecKitPackNode::GetDownloadRet() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_dwDownloadRet;
}

enumTaskStatus CSpecKitPackNode::GetTaskStatus() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_taskStatus;
}

double CSpecKitPackNode::GetDownloadPos() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_dDownloadPos;
}

// The three fields are written together under the lock, so a reader never sees the result of one
// poll paired with the status of another.
void CSpecKitPackNode::SetState(DWORD dwRet, enumTaskStatus status, double dPos) {
  CSingleLock lock(&m_lock, TRUE);
  m_dwDownloadRet = dwRet;
  m_taskStatus = status;
  m_dDownloadPos = dPos;
}

bool CSpecKitPackNode::IsDownloading() const {
  CSingleLock lock(&m_lock, TRUE);
  // A worker whose thread has returned no longer counts, though m_hWorker stays set until the next
  // start or StopDownload.
  return m_hWorker && WaitForSingleObject(m_hWorker, 0) == WAIT_TIMEOUT;
}

bool CSpecKitPackNode::IsKitPackDownloaded() const {
  CString strFile = GetLocalDownloadFileName();
  const CString& strMD5 = m_pInner->m_strMD5;
  if (strFile.IsEmpty() || strMD5.IsEmpty()) return false;
  struct _stat st;
  if (_wstat(strFile, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
  {
    CSingleLock lock(&m_lock, TRUE);
    // The MD5 is computed again only when the path, size, modification time or expected MD5
    // (compared without case) has changed since the last check.
    if (m_strCachedFile == strFile && m_nCachedSize == st.st_size && m_nCachedTime == st.st_mtime &&
        m_strCachedMD5.CompareNoCase(strMD5) == 0)
      return m_bCachedMatch;
  }
  // Hashed outside the lock so that status queries are not held up while a large file is read.
  bool bMatch = KitPackUtils::IsFileMD5(strFile, strMD5);
  CSingleLock lock(&m_lock, TRUE);
  m_strCachedFile = strFile;
  m_nCachedSize = st.st_size;
  m_nCachedTime = st.st_mtime;
  m_strCachedMD5 = strMD5;
  m_bCachedMatch = bMatch;
  return bMatch;
}

using Kind = CCatalogResult::Kind;

bool CSpecKitPackNode::DownloadIcon(LPCTSTR lpszIconFolder, LPTSTR lpszError) {
  CString strIcon = GetIconLocalFile(lpszIconFolder);
  if (strIcon.IsEmpty()) {
    return CCatalogResult::Error(Kind::Failed, L"工具 %s 的图标文件名 %s 无效。", GetName().GetString(),
                                 GetIconId().GetString())
        .Report(lpszError);
  }
  return InternetUtils::RepeatDownload(m_strIconURL, strIcon, 5, lpszError) == 1;
}

bool CSpecKitPackNode::AsyncDownloadKitPack(LPCTSTR lpszIconFolder, LPTSTR lpszError) {
  if (IsDownloading()) {
    return CCatalogResult::Error(Kind::Failed, L"工具 %s 正在下载，请等待下载完成。", GetName().GetString())
        .Report(lpszError);
  }
  if (GetLocalDownloadFileName().IsEmpty()) {
    return CCatalogResult::Error(Kind::Failed, L"工具 %s 的下载文件名 %s 无效，下载资源失败。", GetName().GetString(),
                                 GetDownloadName().GetString())
        .Report(lpszError);
  }
  // A package already on disk with the right MD5 skips the download, and the post-download step
  // runs on this thread.
  if (IsKitPackDownloaded()) {
    if (AfterDownloadKitPackSuccessed()) return true;
    SetState(0, enumTaskStatus_Fail, GetDownloadPos());
    return CCatalogResult::Error(Kind::Failed, L"工具 %s 的安装文件处理失败。", GetName().GetString())
        .Report(lpszError);
  }

  TCHAR szIconError[MAX_PATH] = {0};
  // The icon is fetched on the caller's thread. A failed icon is only logged, and the package
  // download still starts.
  if (!DownloadIcon(lpszIconFolder, szIconError)) DebugUtils::DebugPrintf(L"下载图标失败,error:%s.\n", szIconError);

  // Held until m_hWorker is stored, so the new thread's state updates and other threads' queries
  // wait for the handle.
  CSingleLock lock(&m_lock, TRUE);
  if (m_hWorker) {
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  // The event is manual-reset, so once StopDownload sets it every later wait returns at once; it
  // is reset for each new run.
  if (!m_hCancel)
    m_hCancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  else
    ResetEvent(m_hCancel);
  m_dDownloadPos = 0.0;
  m_dwDownloadRet = 0;
  m_taskStatus = enumTaskStatus_Download;
  uintptr_t hThread =
      m_hCancel ? _beginthreadex(nullptr, 0, &CSpecKitPackNode::FunDownloadKitPack, this, 0, nullptr) : 0;
  if (!hThread) {
    // Nothing runs: the pack reads as failed and may be started again.
    m_dwDownloadRet = kNoTaskYet;
    m_taskStatus = enumTaskStatus_Fail;
    return CCatalogResult::Error(Kind::Failed, L"工具 %s 下载资源失败,CreateThreadToDownloadKitPack failed.",
                                 GetName().GetString())
        .Report(lpszError);
  }
  m_hWorker = reinterpret_cast<HANDLE>(hThread);
  return true;
}

void CSpecKitPackNode::StopDownload() {
  HANDLE hWorker;
  {
    // m_hWorker is cleared under the lock but waited on outside it. The worker needs m_lock for
    // its own state updates, so waiting while holding the lock would keep it from finishing.
    CSingleLock lock(&m_lock, TRUE);
    hWorker = m_hWorker;
    m_hWorker = nullptr;
  }
  if (!hWorker) return;
  if (m_hCancel) SetEvent(m_hCancel);
  WaitForSingleObject(hWorker, INFINITE);
  CloseHandle(hWorker);
}

bool CSpecKitPackNode::WaitOrCancel(DWORD dwMilliseconds) {
  return WaitForSingleObject(m_hCancel, dwMilliseconds) == WAIT_OBJECT_0;
}

unsigned __stdcall CSpecKitPackNode::FunDownloadKitPack(void* pPack) {
  return static_cast<CSpecKitPackNode*>(pPack)->RunDownload();
}

unsigned CSpecKitPackNode::RunDownload() {
  CString strFile = GetLocalDownloadFileName();
  CString strTaskFile, strTaskCfg;
  // For a target C:\kit\a.zip, these are a.zip.td and a.zip.td.cfg in the same folder.
  strTaskFile.Format(L"%s.td", strFile.GetString());
  strTaskCfg.Format(L"%s.td.cfg", strFile.GetString());
  // Every download starts afresh.
  if (FileUtils::IsExist(strFile)) FileUtils::DeleteFiles(strFile, true);
  if (FileUtils::IsExist(strTaskFile)) FileUtils::DeleteFiles(strTaskFile, true);
  if (FileUtils::IsExist(strTaskCfg)) FileUtils::DeleteFiles(strTaskCfg, true);

  CString strUrl = GetFirstDownloadUrl();
  long nTaskId = 0;
  DWORD dwRet = XLEngine::URLDownloadToFileW(strFile, strUrl, L"", nTaskId);
  if (dwRet != 0) {
    DebugUtils::DebugPrintf(L"Create new task failed,url:%s,error code:%d.\n", strUrl.GetString(),
                            static_cast<int>(dwRet));
    SetState(dwRet, enumTaskStatus_Fail, 0.0);
    return 1;
  }
  {
    CSingleLock lock(&m_lock, TRUE);
    m_dwDownloadRet = 0;
  }

  long nStatus = -1;
  double dPos = 0.0;
  bool bEnded = false, bCancelled = false;
  // The loop ends on a cancel, on a finished task whether it passed or failed, or on the first
  // failed query, whose code is kept in dwRet.
  do {
    if (WaitOrCancel(kPollMilliseconds)) {
      bCancelled = true;
      break;
    }
    dPos = 0.0;
    nStatus = -1;
    ULONGLONG nTotal = 0, nDone = 0;
    dwRet = XLEngine::QueryTaskInfo(nTaskId, nStatus, nTotal, nDone);
    if (dwRet == 0) {
      if (nTotal != 0) {
        // For example, 250 done of 1000 gives 25.0; a zero total leaves the position at 0.
        dPos = static_cast<double>(nDone) / static_cast<double>(nTotal) * 100.0;
        DebugUtils::DebugPrintf(L"Download progress:%.2f%%,url:%s.\n", dPos, strUrl.GetString());
      } else {
        DebugUtils::DebugPrintf(L"File size is zero,url:%s.\n", strUrl.GetString());
      }
      if (nStatus == enumTaskStatus_Success) {
        DebugUtils::DebugPrintf(L"Download successfully,url:%s.\n", strUrl.GetString());
        bEnded = true;
      } else if (nStatus == enumTaskStatus_Fail) {
        DebugUtils::DebugPrintf(L"Download failed,url:%s.\n", strUrl.GetString());
        bEnded = true;
      }
    }
    // A finished task shows as running until the post-download step is done.
    SetState(dwRet, nStatus == enumTaskStatus_Success ? enumTaskStatus_Download : static_cast<enumTaskStatus>(nStatus),
             dPos);
  } while (!bEnded && dwRet == 0);
  // The task is stopped on every exit from the loop, including a cancel.
  XLEngine::StopTask(nTaskId);

  if (bCancelled) {
    SetState(kNoTaskYet, enumTaskStatus_None, 0.0);
    return 1;
  }
  if (dwRet != 0 || nStatus != enumTaskStatus_Success) {
    SetState(dwRet, enumTaskStatus_Fail, dPos);
    return 1;
  }
  {
    // The package is new: a digest remembered for an earlier file of the same size and second
    // does not hold for it.
    CSingleLock lock(&m_lock, TRUE);
    m_strCachedFile.Empty();
  }
  // The MD5 check decides success: a finished task whose file does not match counts as a failure.
  if (!IsKitPackDownloaded()) {
    DebugUtils::DebugPrintf(L"文件 %s 的MD5校验失败.\n", strFile.GetString());
    SetState(0, enumTaskStatus_Fail, dPos);
    return 1;
  }
  if (!AfterDownloadKitPackSuccessed()) {
    SetState(0, enumTaskStatus_Fail, dPos);
    return 1;
  }
  // Returns 0 only after the post-download step succeeds. Every other path returns 1 with the
  // state set to Fail, or to None after a cancel.
  return 0;
}

bool CSpecKitPackNode::AfterDownloadKitPackSuccessed() {
  SetState(0, enumTaskStatus_Success, 100.0);
  return true;
}

OV::DownloadStatus CSpecKitPackNode::GetDownloadStatus(const CKitPackCfgData* pCfgData) const {
  if (IsDownloading()) return OV::DownloadStatus_Downloading;
  int nStatus = GetTaskStatus();
  // A failed task or post-download step: the user may start again.
  if (nStatus == enumTaskStatus_Fail) return OV::DownloadStatus_Download;
  // A file on disk that matches its MD5 counts as success whatever state was recorded, even None.
  // Without such a file, a Success or None state means there is nothing usable.
  if (IsKitPackDownloaded())
    nStatus = enumTaskStatus_Success;
  else if (nStatus == enumTaskStatus_Success || nStatus == enumTaskStatus_None)
    return OV::DownloadStatus_Download;
  if (GetDownloadRet() != 0 && nStatus != enumTaskStatus_Success) return OV::DownloadStatus_Download;
  // For a good file, KitPackUtils::GetInstalledStatus decides the status from the id, the install
  // type and pCfgData.
  if (nStatus == enumTaskStatus_Success) return KitPackUtils::GetInstalledStatus(GetId(), GetInstallType(), pCfgData);
  return OV::DownloadStatus_Downloading;
}
