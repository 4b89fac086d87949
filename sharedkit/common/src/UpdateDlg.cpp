/*
 * Downloads an update installer named by an update description and offers to run it. SetUpdateInfo
 * copies the description into the dialog. BeginUpdate then either asks at once, when a verified
 * installer already sits in the download folder, or creates the modeless window. OnInitDialog
 * starts the HTTP request, which writes into a ".part" file. OnResponse checks the announced size
 * against the limit and starts a progress timer. OnComplete renames the part file to the
 * installer's name, verifies it and offers to run it. Every ending sets a close timer; destroying
 * the window deletes the object, and the destructor notifies the owning update thread.
 */
#include "UpdateDlg.h"

#include "AppUtils.h"
#include "CatalogUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "InternetUtils.h"
#include "KitPackUtils.h"
#include "ProductData.h"
#include "UpdateVersionThread.h"
#include "UpdateXMLReader.h"

#include "cad/AcEd.h"

#include <ui/DataExchange.h>
#include <ui/FrameWnd.h>

#include <win/File.h>
#include <win/Shlwapi.h>

#include <algorithm>
#include <cwchar>

namespace {

// The product web site's root, named as the referrer of the download.
const wchar_t kReferer[] = L"Referer: http://www.kestran.cn/\r\n";
// Progress timer period in milliseconds: the status line and the bar refresh twice a second while
// the body arrives.
const UINT kProgressPeriod = 500;
// Milliseconds between a final status message and the window closing itself, so the last message
// stays readable.
const UINT kCloseDelay = 1000;

}  // namespace

// Only the request type and fixed headers are set here. URL, range start and save file are filled
// in OnInitDialog, and the byte limit comes from SetUpdateInfo.
CUpdateDlg::CUpdateDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_requestParams.m_nRequestType = 0;
  m_requestParams.m_strHeaders = kReferer;
  m_requestParams.m_strHeaders += L"Accept: */*\r\n";
}

CUpdateDlg::~CUpdateDlg() {
  // The update thread that runs this dialog forgets it; a silent dialog was
  // the whole work of its thread, which then ends.
  if (auto* thread = dynamic_cast<CUpdateVersionThread*>(AfxGetThread())) thread->OnUpdateDlgDeleted(this, m_bSilent);
}

// Must run before BeginUpdate, because the installer path, the trust check and the size limit all
// read these members. The limit goes into the request parameters so that the transfer itself can
// stop when it reaches it.
void CUpdateDlg::SetUpdateInfo(const CUpdateXMLReader& reader) {
  m_strURL = reader.GetUpdateURL();
  m_strName = reader.GetUpdateName();
  m_strVersion = reader.GetUpdateVersion();
  m_strMD5 = reader.GetFileMD5();
  m_strDescriptionURL = reader.GetDescriptionURL();
  m_requestParams.m_nMaxBytes = reader.GetInstallerLimit();
}

// Uses a subfolder of the user's temp path and creates it on first use. Both the installer and its
// part file live here, so a finished download is still found on a later run. GetTempPath ends its
// result with a backslash, which is why the subfolder name is appended directly.
CString CUpdateDlg::GetDownloadFolder() {
  TCHAR buffer[260] = {0};
  GetTempPath(260, buffer);
  CString folder = buffer;
  folder += L"Kestran\\";
  if (!FileUtils::IsExist(folder)) FileUtils::MkMDir(folder);
  return folder;
}

// Replaces control characters, DEL and the characters Windows forbids in file names with one
// underscore each, so "a/b:c" becomes "a_b_c". An empty result, "." or ".." gets a leading
// underscore. The result is cut to 255 characters, the usual limit for one path component.
CString CUpdateDlg::MakeSafeFileName(const CString& strName) {
  CString safe;
  for (int i = 0; i < strName.GetLength(); ++i) {
    const wchar_t c = strName[i];
    const bool bad = c < 0x20 || c == 0x7F || wcschr(L"\\/:*?\"<>|", c) != nullptr;
    safe += bad ? L'_' : c;
  }
  // "." and ".." name folders, not files.
  if (safe.IsEmpty() || safe == L"." || safe == L"..") safe = L"_" + safe;
  if (safe.GetLength() > 255) safe = safe.Left(255);
  return safe;
}

// The name is "<name> v<version>.exe". Only the product name is shortened when the whole is too
// long: with version "2.1" the tail " v2.1.exe" is 9 characters, so the name keeps its first 246.
// The same name and version always give the same path, which is how BeginUpdate finds an earlier
// download.
CString CUpdateDlg::GetInstallerPath() const {
  CString name;
  name.Format(L"%s v%s.exe", m_strName.GetString(), m_strVersion.GetString());
  // A long name keeps its version and ending.
  if (name.GetLength() > 255) {
    CString tail;
    tail.Format(L" v%s.exe", m_strVersion.GetString());
    name = m_strName.Left(std::max(0, 255 - tail.GetLength())) + tail;
  }
  return GetDownloadFolder() + MakeSafeFileName(name);
}

bool CUpdateDlg::IsTrustedSource(const CString& strUrl) { return InternetUtils::IsTrustedAddress(strUrl); }

// Returns 0 for a non-positive length or amount. Quotient and remainder are scaled separately: 3
// bytes of 7 give 3/7*100 = 0, plus 3%7*100/7 = 300/7 = 42, so 42.
int CUpdateDlg::ProgressPercent(LONGLONG nReceived, LONGLONG nLength) {
  if (nLength <= 0 || nReceived <= 0) return 0;
  // received * 100 stays far inside 64 bits for any length a transfer can have.
  return static_cast<int>(nReceived / nLength * 100 + nReceived % nLength * 100 / nLength);
}

// Formats through the shell's StrFormatKBSize into a fixed 128-character buffer.
CString CUpdateDlg::KBSizeText(LONGLONG nBytes) {
  TCHAR buffer[128] = {0};
  StrFormatKBSize(nBytes, buffer, 128);
  return buffer;
}

// With an unknown length (0) only the received amount shows; otherwise the text reads
// "received/total (percent%)".
CString CUpdateDlg::ProgressAmountText(LONGLONG nReceived, LONGLONG nLength) {
  CString amount = KBSizeText(nReceived);
  if (nLength != 0) {
    CString part;
    part.Format(L"/%s (%d%%)", KBSizeText(nLength).GetString(), ProgressPercent(nReceived, nLength));
    amount += part;
  }
  return amount;
}

// Both conditions must hold: the description came from a trusted address, and the installer file's
// MD5 equals the one the description gave.
bool CUpdateDlg::IsInstallerVerified() const {
  if (!IsTrustedSource(m_strDescriptionURL)) {
    DebugUtils::DebugPrintf(L"升级信息的来源 %s 不是安全地址, 不运行安装包.\n", m_strDescriptionURL.GetString());
    return false;
  }
  return KitPackUtils::IsFileMD5(GetInstallerPath(), m_strMD5);
}

// Asks over the host's main window. Returns true only when the user said yes and the installer was
// launched; the callers in this file ignore the result.
bool CUpdateDlg::AskToRunInstaller() {
  CString text;
  text.Format(L"最新版本(v%s)的更新程序已下载完成，是否立即安装？", m_strVersion.GetString());
  if (::MessageBox(adsw_acadMainWnd(), text, CatalogUtils::GetSoftName(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  const CString installer = GetInstallerPath();
  if (!AppUtils::ExecuteCommand(installer)) {
    DebugUtils::DebugPrintf(L"打开安装包 %s 失败.\n", installer.GetString());
    return false;
  }
  return true;
}

// Returns true when the work is handed on: either a verified installer was offered with no window
// at all, or the window was created. It is shown only when not silent. False means creation
// failed, and the caller must delete the object, since no window will do it.
bool CUpdateDlg::BeginUpdate() {
  const CString installer = GetInstallerPath();
  if (FileUtils::IsExist(installer) && IsInstallerVerified()) {
    AskToRunInstaller();
    return true;
  }
  if (!Create(IDD, acedGetAcadFrame())) return false;
  if (!m_bSilent) ShowWindow(SW_SHOW);
  return true;
}

CString CUpdateDlg::GetPartialPath() const { return GetInstallerPath() + L".part"; }

BOOL CUpdateDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  m_requestParams.m_strUrl = m_strURL;
  // The download always starts from byte 0 rather than resuming a left-over part file.
  m_requestParams.m_nRangeStart = 0;
  // The body goes to disk as it arrives; the installer's name is given to it
  // only once it is complete.
  m_requestParams.m_strSaveFile = GetPartialPath();
  // Reads the installed product's version for the "from old to new" line.
  CProductData product;
  product.Init();
  CString version;
  version.Format(L"从旧版本(%s)升级到新版本(%s)", product.GetFullVersion().GetString(), m_strVersion.GetString());
  SetDlgItemText(IDC_VERSION, version);
  SetStatusText(L"");
  m_progress.SetRange32(0, 100);
  m_progress.SetPos(0);
  AutoLoadPlacement(L"CUpdateDlg");
  // A description from an address that is not trusted names nothing worth
  // fetching: the installer is not asked for.
  if (!IsTrustedSource(m_strDescriptionURL)) {
    DebugUtils::DebugPrintf(L"升级信息的来源 %s 不是安全地址, 不下载安装包.\n", m_strDescriptionURL.GetString());
    CString text;
    text.Format(L"升级信息的来源 %s 不是可信的地址，不下载更新 %s v%s",
                m_strDescriptionURL.IsEmpty() ? L"(未知)" : m_strDescriptionURL.GetString(), m_strName.GetString(),
                m_strVersion.GetString());
    SetStatusText(text);
    // Nothing is requested; the window only shows why and then closes after kCloseDelay.
    SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
    return TRUE;
  }
  // The id is kept so the progress timer, Cancel and OnDestroy can find or close this same
  // request.
  m_nRequestId = SendRequest(m_requestParams);
  return TRUE;
}

void CUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

void CUpdateDlg::SetStatusText(const CString& strText) { SetDlgItemText(IDC_STATUS, strText); }

// A status code of 0 is treated as no connection: the request is closed and the window closes
// after the delay.
void CUpdateDlg::OnResponse(CMoxHttpRequest* pRequest) {
  if (pRequest->m_response.m_nStatusCode == 0) {
    SetStatusText(L"Can't Connect to server");
    KillTimer(TIMER_PROGRESS);
    CloseRequest(pRequest->m_nRequestId);
    SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
    return;
  }
  // Every answer goes on to the download, 404 included: the MD5 check
  // refuses a wrong body. One announced past the limit is not read at all.
  const LONGLONG length = pRequest->m_response.m_nContentLength;
  CString text;
  // A limit of 0 means no limit. An unknown or zero length passes here and is left to the
  // transfer's own check, seen as IsTooLarge in OnComplete. For example, a 12 MB announcement
  // against a 10 MB limit is refused before any body is read.
  const ULONGLONG limit = m_requestParams.m_nMaxBytes;
  if (limit && length > 0 && static_cast<ULONGLONG>(length) > limit) {
    text.Format(L"更新 %s v%s 文件 %s 超过上限 %s，不下载", m_strName.GetString(), m_strVersion.GetString(),
                KBSizeText(length).GetString(), KBSizeText(static_cast<LONGLONG>(limit)).GetString());
    SetStatusText(text);
    KillTimer(TIMER_PROGRESS);
    CloseRequest(pRequest->m_nRequestId);
    // Removes whatever part file this request had already started.
    DeleteFile(GetPartialPath());
    SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
    return;
  }
  text.Format(L"读取更新 %s v%s 文件 %s", m_strName.GetString(), m_strVersion.GetString(),
              length != 0 ? KBSizeText(length).GetString() : L"Unknow");
  SetStatusText(text);
  // From here the timer drives RefreshProgress until the request can no longer be found.
  SetTimer(TIMER_PROGRESS, kProgressPeriod, nullptr);
}

// The timer stops itself once the request is gone. With an unknown length the bar stays where it
// is and only the byte count moves.
void CUpdateDlg::RefreshProgress() {
  CMoxHttpRequest* request = FindRequest(m_nRequestId);
  if (!request) {
    KillTimer(TIMER_PROGRESS);
    return;
  }
  const LONGLONG received = request->GetReceivedBytes();
  const LONGLONG length = request->m_response.m_nContentLength;
  if (length != 0) m_progress.SetPos(ProgressPercent(received, length));
  CString text;
  text.Format(L"下载更新 %s v%s 文件 %s", m_strName.GetString(), m_strVersion.GetString(),
              ProgressAmountText(received, length).GetString());
  SetStatusText(text);
}

// Refreshes first so the final byte count is shown. A body that hit the limit or could not be
// saved is deleted and ends the dialog; otherwise the body is renamed, verified and offered.
void CUpdateDlg::OnComplete(CMoxHttpRequest* pRequest) {
  RefreshProgress();
  const CString partial = GetPartialPath();
  const CString installer = GetInstallerPath();
  CString text;
  if (pRequest->IsTooLarge() || pRequest->IsSaveFailed()) {
    DeleteFile(partial);
    if (pRequest->IsTooLarge())
      text.Format(L"更新 %s v%s 文件超过上限 %s，已停止下载", m_strName.GetString(), m_strVersion.GetString(),
                  KBSizeText(static_cast<LONGLONG>(m_requestParams.m_nMaxBytes)).GetString());
    else
      text.Format(L"保存更新 %s v%s 文件 失败", m_strName.GetString(), m_strVersion.GetString());
    SetStatusText(text);
    SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
    return;
  }
  m_progress.SetPos(100);
  // The whole body, on disk already, takes the installer's name (a short one
  // fails the check below).
  if (!MoveFileEx(partial, installer, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) DeleteFile(partial);
  if (IsInstallerVerified()) {
    text.Format(L"下载更新 %s v%s 文件 %s", m_strName.GetString(), m_strVersion.GetString(),
                pRequest->GetStatusText().GetString());
    SetStatusText(text);
    AskToRunInstaller();
  } else {
    text.Format(L"校验更新 %s v%s 文件 失败", m_strName.GetString(), m_strVersion.GetString());
    SetStatusText(text);
  }
  // Every outcome that reaches here, verified or not, closes the window after the delay.
  SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
}

// Progress ticks repeat. The close timer is killed before DestroyWindow so that it fires only
// once. Any other id goes to the base class.
void CUpdateDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_PROGRESS) {
    RefreshProgress();
    return;
  }
  if (nIDEvent == TIMER_CLOSE) {
    KillTimer(TIMER_CLOSE);
    DestroyWindow();
    return;
  }
  CMoxResizeDialog::OnTimer(nIDEvent);
}

// Confirmation defaults to No. Only Yes closes the request and destroys the window, and OnClose
// routes the close button here too.
void CUpdateDlg::OnCancel() {
  if (::MessageBox(m_hWnd, L"您确认取消升级吗？", L"升级进行中...", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
      IDYES)
    return;
  CloseRequest(m_nRequestId);
  DestroyWindow();
}

// Enter does not end the download.
void CUpdateDlg::OnOK() {}

void CUpdateDlg::OnClose() { OnCancel(); }

// Both timers stop before the window goes, so no tick reaches a destroyed window. Only a silent
// dialog's request is closed here. Deleting the part file means an interrupted download is never
// mistaken for an installer.
void CUpdateDlg::OnDestroy() {
  KillTimer(TIMER_PROGRESS);
  KillTimer(TIMER_CLOSE);
  if (m_bSilent) CloseRequest(m_nRequestId);
  // A download that did not complete leaves nothing behind.
  DeleteFile(GetPartialPath());
  CMoxResizeDialog::OnDestroy();
}

// The dialog is modeless and heap-allocated, so it deletes itself once its window is gone. Any
// holder of the pointer must drop it, as the update thread does in OnUpdateDlgDeleted.
void CUpdateDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  delete this;
}

// WM_ACAD_KEEPFOCUS is answered with TRUE without reaching the base class.
LRESULT CUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACAD_KEEPFOCUS) return TRUE;
  // A silent dialog hides again whenever its frame would be painted.
  if (message == WM_NCPAINT && m_bSilent) ShowWindow(SW_HIDE);
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
