#include "KitPackDownload.h"

#include <atomic>
#include <vector>

#include <win/Thread.h>

#include "CatalogResult.h"
#include "FileUtils.h"
#include "MoxSpecKitPackNode.h"
#include "XLEngine.h"

namespace {

bool g_engineStarted = false;
// The threads of downloads given up on that may still be winding down (the host's thread alone
// keeps this list), and whether every download is to give up now.
std::vector<HANDLE> g_leftThreads;
std::atomic<bool> g_stopping{false};

void CloseEndedThreads() {
  std::erase_if(g_leftThreads, [](HANDLE thread) {
    if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) return false;
    CloseHandle(thread);
    return true;
  });
}

// One package download. The thread and the waiting side each hold it; the last one to let go
// deletes it (and with it the pack copy, whose destructor stops an unfinished download).
struct PackageJob {
  explicit PackageJob(const CMoxSpecKitPackNode& source) : pack(source) {}
  CMoxSpecKitPackNode pack;
  CString iconFolder;
  TCHAR error[CCatalogResult::kErrorTextSize] = L"";
  bool started = false;
  std::atomic<bool> cancelled{false};
  std::atomic<int> holders{2};
  void Release() {
    if (--holders == 0) delete this;
  }
};

DWORD WINAPI RunJob(LPVOID param) {
  auto* job = static_cast<PackageJob*>(param);
  job->started = job->pack.AsyncDownloadKitPack(job->iconFolder, job->error);
  while (job->started && job->pack.IsDownloading() && !job->cancelled && !g_stopping) Sleep(50);
  job->Release();
  return 0;
}

CString EngineText(DWORD code) {
  wchar_t text[512] = L"";
  DWORD length = 0;
  if (XLEngine::GetErrorMsg(code, text, length) == 0x10000016 && length > 0) {
    if (length > 512) length = 512;
    if (XLEngine::GetErrorMsg(code, text, length) == 0) return text;
  }
  CString code16;
  code16.Format(L"错误代码 0x%08X", static_cast<unsigned>(code));
  return code16;
}

// Why a download that ended did not give a prepared pack.
CString Describe(PackageJob& job) {
  const CMoxSpecKitPackNode& pack = job.pack;
  CString text;
  if (!job.started) {
    text = job.error;
  } else if (pack.IsKitPackDownloaded()) {
    text.Format(L"工具 %s 的安装包 %s 中的文件无法解压或未通过校验，没有安装。", pack.GetName().GetString(),
                pack.GetLocalDownloadFileName().GetString());
  } else if (FileUtils::IsExist(pack.GetLocalDownloadFileName())) {
    text.Format(L"工具 %s 的安装包 %s 未通过MD5校验，没有安装。", pack.GetName().GetString(),
                pack.GetFirstDownloadUrl().GetString());
  } else if (pack.GetDownloadRet() != 0) {
    text.Format(L"下载工具 %s 的安装包 %s 失败：%s", pack.GetName().GetString(), pack.GetFirstDownloadUrl().GetString(),
                EngineText(pack.GetDownloadRet()).GetString());
  } else {
    text.Format(L"下载工具 %s 的安装包 %s 失败。", pack.GetName().GetString(), pack.GetFirstDownloadUrl().GetString());
  }
  return text;
}

}  // namespace

bool CKitPackDownload::StartEngine() {
  if (!g_engineStarted) g_engineStarted = XLEngine::InitDownloadEngine() != 0;
  return g_engineStarted;
}

void CKitPackDownload::StopEngine() {
  g_stopping = true;
  // A download thread ends within one poll of its pack once told to stop; its code must still be
  // here when it does.
  for (HANDLE thread : g_leftThreads) {
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
  }
  g_leftThreads.clear();
  g_stopping = false;
  if (g_engineStarted) XLEngine::UninitDownloadEngine();
  g_engineStarted = false;
}

bool CKitPackDownload::Run(CMoxSpecKitPackNode& pack, LPCTSTR lpszIconFolder, DWORD dwLimit, CString& strError) {
  if (!StartEngine()) {
    strError.Format(L"下载引擎启动失败，工具 %s 不能下载。", pack.GetName().GetString());
    return false;
  }
  CloseEndedThreads();
  auto* job = new PackageJob(pack);
  job->iconFolder = lpszIconFolder ? lpszIconFolder : L"";
  HANDLE thread = CreateThread(nullptr, 0, RunJob, job, 0, nullptr);
  if (!thread) {
    delete job;
    strError.Format(L"无法开始下载工具 %s。", pack.GetName().GetString());
    return false;
  }
  const bool done = WaitForSingleObject(thread, dwLimit) == WAIT_OBJECT_0;
  bool ok = false;
  if (!done) {
    // The thread stops the download and ends on its own; unloading waits for it.
    g_leftThreads.push_back(thread);
    job->cancelled = true;
    strError.Format(L"下载工具 %s 的安装包 %s 超时（%u 秒），请检查网络后再试。", pack.GetName().GetString(),
                    pack.GetFirstDownloadUrl().GetString(), static_cast<unsigned>((dwLimit + 999) / 1000));
  } else if (job->started && job->pack.IsInitedExternalDatas() && job->pack.IsKitPackDownloaded()) {
    CloseHandle(thread);
    pack = job->pack;
    ok = true;
  } else {
    CloseHandle(thread);
    strError = Describe(*job);
  }
  job->Release();
  return ok;
}
