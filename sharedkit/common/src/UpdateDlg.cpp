#include "UpdateDlg.h"

#include "AppUtils.h"
#include "CatalogUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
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
const UINT kProgressPeriod = 500;
const UINT kCloseDelay = 1000;

bool IsLoopbackHost(CString host) {
  host.MakeLower();
  if (host == L"localhost" || host == L"[::1]") return true;
  // 127.0.0.0/8 written as four decimal numbers.
  int parts = 0;
  int value = -1;
  for (int i = 0; i <= host.GetLength(); ++i) {
    const wchar_t c = i < host.GetLength() ? host[i] : L'.';
    if (c == L'.') {
      if (value < 0 || value > 255 || (parts == 0 && value != 127)) return false;
      ++parts;
      value = -1;
    } else if (c >= L'0' && c <= L'9') {
      value = (value < 0 ? 0 : value * 10) + (c - L'0');
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 4;
}

}  // namespace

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

void CUpdateDlg::SetUpdateInfo(const CUpdateXMLReader& reader) {
  m_strURL = reader.GetUpdateURL();
  m_strName = reader.GetUpdateName();
  m_strVersion = reader.GetUpdateVersion();
  m_strMD5 = reader.GetFileMD5();
  m_strDescriptionURL = reader.GetDescriptionURL();
}

CString CUpdateDlg::GetDownloadFolder() {
  TCHAR buffer[260] = {0};
  GetTempPath(260, buffer);
  CString folder = buffer;
  folder += L"Kestran\\";
  if (!FileUtils::IsExist(folder)) FileUtils::MkMDir(folder);
  return folder;
}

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

bool CUpdateDlg::IsTrustedSource(const CString& strUrl) {
  CString url = strUrl;
  bool secure;
  if (url.Left(8).CompareNoCase(L"https://") == 0) {
    secure = true;
    url = url.Mid(8);
  } else if (url.Left(7).CompareNoCase(L"http://") == 0) {
    secure = false;
    url = url.Mid(7);
  } else {
    return false;
  }
  for (int i = 0; i < strUrl.GetLength(); ++i)
    if (strUrl[i] <= L' ' || strUrl[i] == 0x7F) return false;
  // The authority ends at the first of these; a user part ends at its last '@'.
  int end = url.FindOneOf(L"/\\?#");
  CString authority = end < 0 ? url : url.Left(end);
  const int at = authority.ReverseFind(L'@');
  if (at >= 0) authority = authority.Mid(at + 1);
  if (authority.IsEmpty()) return false;
  if (secure) return true;
  CString host = authority;
  if (host[0] == L'[') {
    const int close = host.Find(L']');
    if (close < 0) return false;
    host = host.Left(close + 1);
  } else {
    const int colon = host.Find(L':');
    if (colon >= 0) host = host.Left(colon);
  }
  return IsLoopbackHost(host);
}

int CUpdateDlg::ProgressPercent(LONGLONG nReceived, LONGLONG nLength) {
  if (nLength <= 0 || nReceived <= 0) return 0;
  // received * 100 stays far inside 64 bits for any length a transfer can have.
  return static_cast<int>(nReceived / nLength * 100 + nReceived % nLength * 100 / nLength);
}

CString CUpdateDlg::KBSizeText(LONGLONG nBytes) {
  TCHAR buffer[128] = {0};
  StrFormatKBSize(nBytes, buffer, 128);
  return buffer;
}

CString CUpdateDlg::ProgressAmountText(LONGLONG nReceived, LONGLONG nLength) {
  CString amount = KBSizeText(nReceived);
  if (nLength != 0) {
    CString part;
    part.Format(L"/%s (%d%%)", KBSizeText(nLength).GetString(), ProgressPercent(nReceived, nLength));
    amount += part;
  }
  return amount;
}

bool CUpdateDlg::IsInstallerVerified() const {
  if (!IsTrustedSource(m_strDescriptionURL)) {
    DebugUtils::DebugPrintf(L"升级信息的来源 %s 不是安全地址, 不运行安装包.\n", m_strDescriptionURL.GetString());
    return false;
  }
  return KitPackUtils::IsFileMD5(GetInstallerPath(), m_strMD5);
}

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

BOOL CUpdateDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  m_requestParams.m_strUrl = m_strURL;
  m_requestParams.m_nRangeStart = 0;
  CProductData product;
  product.Init();
  CString version;
  version.Format(L"从旧版本(%s)升级到新版本(%s)", product.GetFullVersion().GetString(), m_strVersion.GetString());
  SetDlgItemText(IDC_VERSION, version);
  SetStatusText(L"");
  m_progress.SetRange32(0, 100);
  m_progress.SetPos(0);
  m_nRequestId = SendRequest(m_requestParams);
  m_downloadBuffer.clear();
  AutoLoadPlacement(L"CUpdateDlg");
  return TRUE;
}

void CUpdateDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

void CUpdateDlg::SetStatusText(const CString& strText) { SetDlgItemText(IDC_STATUS, strText); }

void CUpdateDlg::OnResponse(CMoxHttpRequest* pRequest) {
  if (pRequest->m_response.m_nStatusCode == 0) {
    SetStatusText(L"Can't Connect to server");
    KillTimer(TIMER_PROGRESS);
    CloseRequest(pRequest->m_nRequestId);
    SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
    return;
  }
  // Every answer goes on to the download, 404 included: the MD5 check
  // refuses a wrong body.
  const LONGLONG length = pRequest->m_response.m_nContentLength;
  CString text;
  text.Format(L"读取更新 %s v%s 文件 %s", m_strName.GetString(), m_strVersion.GetString(),
              length != 0 ? KBSizeText(length).GetString() : L"Unknow");
  SetStatusText(text);
  SetTimer(TIMER_PROGRESS, kProgressPeriod, nullptr);
}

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

void CUpdateDlg::OnComplete(CMoxHttpRequest* pRequest) {
  RefreshProgress();
  m_progress.SetPos(100);
  m_downloadBuffer = pRequest->m_buffer.TakeData();
  const CString installer = GetInstallerPath();
  {
    CFile file;
    if (file.Open(installer, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary)) {
      try {
        // Written in pieces a single call can take.
        for (size_t done = 0; done < m_downloadBuffer.size();) {
          const UINT piece = static_cast<UINT>(std::min<size_t>(m_downloadBuffer.size() - done, 1u << 30));
          file.Write(m_downloadBuffer.data() + done, piece);
          done += piece;
        }
        file.Close();
      } catch (...) {
        file.Abort();  // a short file fails the check below
      }
    }
  }
  CString text;
  if (IsInstallerVerified()) {
    text.Format(L"下载更新 %s v%s 文件 %s", m_strName.GetString(), m_strVersion.GetString(),
                pRequest->GetStatusText().GetString());
    SetStatusText(text);
    AskToRunInstaller();
  } else {
    text.Format(L"校验更新 %s v%s 文件 失败", m_strName.GetString(), m_strVersion.GetString());
    SetStatusText(text);
  }
  SetTimer(TIMER_CLOSE, kCloseDelay, nullptr);
}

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

void CUpdateDlg::OnDestroy() {
  KillTimer(TIMER_PROGRESS);
  KillTimer(TIMER_CLOSE);
  if (m_bSilent) CloseRequest(m_nRequestId);
  CMoxResizeDialog::OnDestroy();
}

void CUpdateDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  delete this;
}

LRESULT CUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACAD_KEEPFOCUS) return TRUE;
  // A silent dialog hides again whenever its frame would be painted.
  if (message == WM_NCPAINT && m_bSilent) ShowWindow(SW_HIDE);
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
