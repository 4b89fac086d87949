#pragma once

#include "DeskhubApi.h"
#include "frame/DlgCaption.h"
#include "frame/DlgHeader.h"
#include "frame/DlgStatus.h"
#include "skin/BackDC.h"
#include "skin/DlgChild.h"
#include "frame/RemoteRequests.h"
#include "tray/SystemTray.h"

#include <IUIExtensionWindow.h>

#include <ui/Wnd.h>

class CUIExtensionMgr;

// The client's main window: the caption bar, the page header, the page area,
// the status bar and the tray icon, drawn from the current skin over the
// background the frame publishes. It switches between the displayed pages,
// answers the client's private messages and runs the commands of its bars and
// of the tray menu. Closing it only hides it; the exit command asks the pages
// and ends the client.
class DESKHUB_API CDlgMainFrame : public CWnd {
 public:
  enum {
    kCaptionId = 4001,
    kHeaderId = 4002,
    kPageAreaId = 4003,
    kStatusId = 4004,
    kCaptionHeight = 28,
    kHeaderHeight = 83,
    kStatusHeight = 28,
    kWidth = 880,
    kHeight = 650
  };
  // Commands.
  enum {
    ID_CAPTION_MINIMIZE = 4000,
    ID_CAPTION_MAXIMIZE = 4001,
    ID_CAPTION_CLOSE = 4002,
    ID_CAPTION_MENU = 4003,
    ID_CAPTION_SKIN = 4004,
    ID_STATUS_UPDATE = 4005,
    ID_CAPTION_SETTINGS = 4006,
    ID_MENU_SHOWHIDE = 32801,
    ID_MENU_OPTIONS = 32799,
    ID_MENU_NEWFEATURES = 32813,
    ID_MENU_ABOUT = 32811,
    ID_MENU_EXIT = 32791
  };
  // Requests of other copies wait for the frame's thread behind this message.
  static constexpr UINT WM_REMOTE_REQUEST = WM_APP + 510;

  explicit CDlgMainFrame(CUIExtensionMgr* manager = nullptr);
  ~CDlgMainFrame() override;

  // What the frame shows, set before it is created.
  void SetPageList(const CString& pageList) { m_strPageList = pageList; }
  void SetSkinName(const CString& skinName) { m_strSkinName = skinName; }
  void SetSoftName(const CString& softName) { m_strSoftName = softName; }
  const CString& GetSkinName() const { return m_strSkinName; }
  // Top-level windows outside the frame that a change of skin reaches too.
  void AddSkinListener(HWND hwnd) { m_skinListeners.push_back(hwnd); }

  // Creates the frame as the client's main window (a visible popup that sizes
  // and centres itself).
  BOOL CreateFrame();

  BOOL SelectPage(int index);
  BOOL OpenPage(LPCWSTR pageName);
  IUIExtensionWindow* FindDisplayedPage(LPCWSTR pageName);
  void RecalcLayout(int width, int height);
  // Rebuilds the displayed pages from a new page list.
  void RefreshPages(const CString& pageList);
  // The exit command: asks the pages, then destroys the frame.
  void ExitClient();
  // Sends WM_SKIN_CHANGED to every descendant of a window, depth first.
  static void BroadcastSkinChanged(HWND parent);
  // Any thread: a request line of another copy of the client.
  bool PostRemoteRequest(const std::string& line);

  int GetCurrentPage() const { return m_nCurPage; }
  BOOL IsShownByUser() const { return m_bVisible; }
  CDlgHeader& Header() { return m_header; }
  CDlgCaption& Caption() { return m_caption; }
  CDlgStatus& Status() { return m_status; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }
  // Draws the frame's background afresh from the skin and publishes it.
  void PaintBackground();
  CSystemTray& Tray() { return m_tray; }
  CWnd& PageArea() { return m_pageArea; }
  // The main menu, which the tray shows: open/hide, options, new features, about, exit.
  static void FillMainMenu(CMenu& menu);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(MINMAXINFO* mmi) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  void OnDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowFrame();
  void ToggleShown();
  void ShowTrayMenu();
  void TakeRemoteRequests();
  void AddHeaderButtons();
  LRESULT OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam);

  CUIExtensionMgr* m_pManager;
  BOOL m_bVisible = FALSE;
  CBackDC m_back;
  CDlgCaption m_caption;
  CDlgHeader m_header;
  CDlgStatus m_status;
  CDlgChild m_pageArea;
  HICON m_hIcon = nullptr;  // the window's big icon (shared)
  CSystemTray m_tray;
  int m_nCurPage = -1;
  CString m_strPageList;
  CString m_strSkinName = L"default";
  std::vector<HWND> m_skinListeners;
  CString m_strSoftName;
  CRect m_rcLastClient;
  CRemoteRequests m_remote;
};
