/*
 * Runs one update check on an MFC worker thread: InitInstance calls Check and returns FALSE, so
 * the thread ends after the check without a message loop. Check reads the description and gives up
 * on an untrusted source, on no newer version or on an installer name that is not a bare file
 * name. It reuses an installer in the temporary folder whose MD5 already matches, otherwise
 * downloads it, verifies it, asks the user and launches it after one more verification. m_hStop is
 * a manual-reset event set by StopAndJoin; the download loop waits on it between polls and Check
 * tests it after the download, so a stop ends the thread without waiting out a poll.
 */
#include "update/AutoUpdateThread.h"

#include "system/ProgramLauncher.h"

#include <CatalogUtils.h>
#include <DebugUtils.h>
#include <FileUtils.h>
#include <InternetUtils.h>
#include <MD5.h>
#include <XLEngine.h>

#include <net/DownloadEngine.h>

#include <atomic>
#include <fstream>

IMPLEMENT_DYNCREATE(CAutoUpdateThread, CWinThread)

namespace {
// Read by the download loop on the worker thread and written by tests from another thread.
std::atomic<DWORD> g_pollMs{5000};
}  // namespace

void CAutoUpdateThread::SetPollIntervalForTest(DWORD ms) { g_pollMs = ms; }

// Manual-reset, so once StopAndJoin sets it, every later wait in Download and Check sees it
// signalled.
CAutoUpdateThread::CAutoUpdateThread() : m_hStop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CAutoUpdateThread::~CAutoUpdateThread() {
  if (m_hStop) ::CloseHandle(m_hStop);
}

CAutoUpdateThread* CAutoUpdateThread::Start() {
  // Created suspended so m_bAutoDelete can be cleared before the thread runs; otherwise it could
  // finish and delete itself before the caller holds the pointer.
  auto* thread = static_cast<CAutoUpdateThread*>(
      AfxBeginThread(RUNTIME_CLASS(CAutoUpdateThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
  if (!thread) return nullptr;
  // Kept until the application has waited for it.
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  return thread;
}

void CAutoUpdateThread::StopAndJoin(CAutoUpdateThread* thread) {
  if (!thread) return;
  ::SetEvent(thread->m_hStop);
  ::WaitForSingleObject(thread->m_hThread, INFINITE);
  // Deleting here is valid only because Start cleared m_bAutoDelete, which also keeps m_hThread
  // valid for the wait above.
  delete thread;
}

BOOL CAutoUpdateThread::InitInstance() {
  Check();
  // FALSE makes MFC skip Run and go straight to ExitInstance.
  return FALSE;
}

int CAutoUpdateThread::ExitInstance() {
  DebugUtils::DebugPrintf(L"自动更新版本的线程已退出.\n");
  return CWinThread::ExitInstance();
}

CString CAutoUpdateThread::InstallerPath(const CUpdateXMLReader& reader) {
  CString name;
  // A name "Tool" with version "2.2.0" gives "Tool v2.2.0.exe"; a version "2.2.0/../../x" puts a
  // folder into the name, the checks below reject it and the result is empty.
  name.Format(L"%s v%s.exe", reader.GetUpdateName().GetString(), reader.GetUpdateVersion().GetString());
  if (reader.GetUpdateName().IsEmpty() || !CatalogUtils::IsSafeRelativeName(name, false) ||
      !FileUtils::IsValidFileName(name))
    return CString();
  return CatalogUtils::GetTempDir() + name;
}

bool CAutoUpdateThread::VerifyInstaller(const CString& path, const CString& md5) {
  if (path.IsEmpty() || md5.IsEmpty() || !FileUtils::IsExist(path)) return false;
  // Read in binary mode and compared without regard to case, so an upper-case MD5 in the
  // description still matches.
  std::ifstream in(ktn::paths::Native(static_cast<LPCWSTR>(path)), std::ios::binary);
  if (!in) return false;
  CMD5 digest(in);
  return digest.ToCString().CompareNoCase(md5) == 0;
}

bool CAutoUpdateThread::Download(const CString& installer, const CString& url) {
  long task = 0;
  CString resume;
  // The engine keeps resume state in the installer's path plus ".td"; when that file exists the
  // earlier task is continued instead of starting a new one.
  resume.Format(L"%s.td", installer.GetString());
  if (FileUtils::IsExist(resume)) {
    DWORD e = XLEngine::ContinueTaskFromTdFile(resume, task);
    if (e) {
      DebugUtils::DebugPrintf(L"Continue exist task failed,task file:%s,error code:%d.\n", resume.GetString(),
                              static_cast<int>(e));
      return false;
    }
  } else {
    DWORD e = XLEngine::URLDownloadToFileW(installer, url, L"", task);
    if (e) {
      DebugUtils::DebugPrintf(L"Create new task failed,url:%s,error code:%d.\n", url.GetString(),
                              static_cast<int>(e));
      return false;
    }
  }
  bool done = false;
  for (;;) {
    // The wait is also where a stop request ends the download.
    if (::WaitForSingleObject(m_hStop, g_pollMs) == WAIT_OBJECT_0) break;
    long status = -1;
    ULONGLONG total = 0, got = 0;
    // A nonzero result from QueryTaskInfo ends the loop as a failure.
    if (XLEngine::QueryTaskInfo(task, status, total, got)) break;
    // A zero total skips the division; 50000 of 200000 bytes prints 25.00%.
    if (total)
      DebugUtils::DebugPrintf(L"Download progress:%.2f%%.\n", static_cast<double>(got) / total * 100);
    else
      DebugUtils::DebugPrintf(L"File size is zero,url:%s.\n", url.GetString());
    if (status == XL_STATUS_FINISHED) {
      DebugUtils::DebugPrintf(L"Download successfully,url:%s.\n", url.GetString());
      done = true;
      break;
    }
    if (status == XL_STATUS_FAILED) {
      DebugUtils::DebugPrintf(L"Download failed,url:%s.\n", url.GetString());
      break;
    }
  }
  // Reached on every way out of the loop, including a stop and a failure.
  XLEngine::StopTask(task);
  return done;
}

void CAutoUpdateThread::Check() {
  wchar_t error[260] = {};
  if (!m_reader.Init(error)) {
    if (error[0]) DebugUtils::DebugPrintf(L"%s\n", error);
    return;
  }
  if (!InternetUtils::IsTrustedAddress(m_reader.GetDescriptionURL())) {
    DebugUtils::DebugPrintf(L"升级信息的来源 %s 不是安全地址, 不下载安装包.\n", m_reader.GetDescriptionURL().GetString());
    return;
  }
  if (!m_reader.IsNeedUpdate()) return;
  CString installer = InstallerPath(m_reader);
  if (installer.IsEmpty()) {
    DebugUtils::DebugPrintf(L"升级信息中的安装包名称不能作为文件名: %s v%s.\n", m_reader.GetUpdateName().GetString(),
                            m_reader.GetUpdateVersion().GetString());
    return;
  }
  // An installer already present with a matching MD5 is used without downloading; a mismatching
  // one is deleted before the download.
  if (!VerifyInstaller(installer, m_reader.GetFileMD5())) {
    if (FileUtils::IsExist(installer)) FileUtils::DeleteFiles(installer, true);
    // A failed download that was not a stop falls through to the verification below, which then
    // traces the failure.
    if (!Download(installer, m_reader.GetUpdateURL())) {
      if (::WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0) return;
    }
  }
  // A stop that came as the download finished still ends the check before the question.
  if (::WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0) return;
  if (!VerifyInstaller(installer, m_reader.GetFileMD5())) {
    DebugUtils::DebugPrintf(L"verify failed,file:%s.\n", installer.GetString());
    return;
  }
  CString text;
  text.Format(L"最新版本(v%s)的更新程序已下载完成，是否立即安装？", m_reader.GetUpdateVersion().GetString());
  // The box blocks only this thread; any answer but Yes leaves the verified file for the next
  // start to offer again.
  if (::MessageBoxW(nullptr, text, CatalogUtils::GetSoftName(), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  // Checked again: the file is run as it was verified, by its full path.
  if (!VerifyInstaller(installer, m_reader.GetFileMD5()) || !ProgramLauncher::Start(installer))
    DebugUtils::DebugPrintf(L"打开安装包 %s 失败.\n", installer.GetString());
}
