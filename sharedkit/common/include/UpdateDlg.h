// CUpdateDlg: downloads the installer of a newer version into the folder
// "Kestran\" of the user's temporary folder, shows the progress, checks the
// installer's MD5 and asks whether to install it. It is a modeless dialog
// and, at the same time, the HTTP request manager of its download; it
// deletes itself once its window is destroyed.
//
// The installer is run only when its MD5 matches the update description and
// the description came from a trusted address: HTTPS (the transfer checks
// the certificate) or a loopback host. A description from any other address
// gets no download at all: the status line says so and the window closes.
// The installer is written to "<installer>.part" as it arrives, and may not
// grow past the description's size (or the configured ceiling).
//
// Silent (the automatic check of the update thread), the window never shows:
// the download runs, the question is asked, and the window closes itself.
#pragma once

#include "MoxHttpRequestManager.h"
#include "MoxResizeDialog.h"

#include <ui/ProgressCtrl.h>

#include <string>

class CUpdateXMLReader;

// The host's keep-focus message: a window that answers it keeps the focus
// while the host's command line would take it.
#ifndef WM_ACAD_KEEPFOCUS
#define WM_ACAD_KEEPFOCUS 0x7101
#endif

class AFX_EXT_CLASS CUpdateDlg : public CMoxResizeDialog, public CMoxHttpRequestManager {
 public:
  enum { IDD = 111 };
  enum { IDC_PROGRESS = 145, IDC_VERSION = 146, IDC_STATUS = 147 };
  enum { TIMER_PROGRESS = 100, TIMER_CLOSE = 101 };

  explicit CUpdateDlg(CWnd* pParent = nullptr);
  ~CUpdateDlg() override;

  // Takes the installer's address, name, version and MD5 from the description,
  // and the address the description came from.
  void SetUpdateInfo(const CUpdateXMLReader& reader);
  // An installer already downloaded and verified leads straight to the
  // question (no window); otherwise the window is created (hidden when
  // silent) and the download starts. False when the window could not be made.
  bool BeginUpdate();

  // The folder installers are downloaded to (created when missing).
  static CString GetDownloadFolder();
  // Where this version's installer is stored: "<name> v<version>.exe" in the
  // download folder, reduced to a plain file name.
  CString GetInstallerPath() const;
  // A text as one file name: separators, ':' and the other characters a file
  // name may not hold become '_'; never longer than 255 characters.
  static CString MakeSafeFileName(const CString& strName);
  // Whether a description from this address can be trusted to name the
  // installer to run.
  static bool IsTrustedSource(const CString& strUrl);
  // The percentage of received out of length (0 without a length), in 64 bits.
  static int ProgressPercent(LONGLONG nReceived, LONGLONG nLength);
  // The progress amount: the received kilobytes, with a known length
  // "/<length kilobytes> (<percentage>%)".
  static CString ProgressAmountText(LONGLONG nReceived, LONGLONG nLength);
  // A byte count as the platform's kilobyte text.
  static CString KBSizeText(LONGLONG nBytes);

  int GetCurrentRequestId() const { return m_nRequestId; }

  bool m_bSilent = false;  // set by the update thread before BeginUpdate

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override;
  void OnClose() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnResponse(CMoxHttpRequest* pRequest) override;
  void OnComplete(CMoxHttpRequest* pRequest) override;

 private:
  bool IsInstallerVerified() const;
  // The question whether to install; true when the installer was opened.
  bool AskToRunInstaller();
  void RefreshProgress();
  void SetStatusText(const CString& strText);
  // Where the download is written until it is complete.
  CString GetPartialPath() const;

  CString m_strName;
  CString m_strVersion;
  CString m_strURL;
  CString m_strMD5;
  CString m_strDescriptionURL;
  int m_nRequestId = -1;
  CMoxHttpRequestParams m_requestParams;
  CProgressCtrl m_progress;
};
