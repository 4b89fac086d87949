/*
 * Hosts extension pages under a skinned caption, header and status bar, and routes their commands
 * and the client's private messages. OnCreate builds the tray icon, the bars and the page area,
 * sizes the window to kWidth by kHeight, loads the extensions and posts a selection of page 0 so
 * it happens after creation returns. SelectPage asks the new page to activate, then the old one to
 * deactivate, and keeps the header in step with m_nCurPage. Every real client-size change
 * republishes the background, reshapes the rounded region and lays out the children again. Other
 * threads hand work to the window thread through m_remote and WM_REMOTE_REQUEST.
 */
#include "frame/DlgMainFrame.h"

#include "chooser/DlgSkinSelect.h"
#include "config/DlgConfig.h"
#include "dialogs/DlgAboutBox.h"
#include "extensions/MyUIExtensionMgr.h"
#include "extensions/MySelfWindows.h"
#include "skin/ImagePieces.h"
#include "skin/SkinInfoHolder.h"
#include "messages/MsgMananger.h"
#include "messages/PreviewMissingMessage.h"
#include "system/ProgramLauncher.h"
#include "DeskhubResource.h"
#include "tray/ClientIcon.h"
#include "tray/DlgTrayMenu.h"

#include <ClientMessages.h>
#include <DebugUtils.h>
#include <PageMessages.h>

#include <ui/Menu.h>
#include <ui/GdiPlus.h>
#include <ui/PaintDC.h>
#include <ui/WinApp.h>
#include <ui/WinMenu.h>

#ifndef TPM_LEFTBUTTON
#define TPM_LEFTBUTTON 0x0000L
#endif

using ImagePieces::Piece;

CDlgMainFrame::CDlgMainFrame(CUIExtensionMgr* manager)
    : m_pManager(manager ? manager : CMyUIExtensionMgr::GetInstance()) {}

CDlgMainFrame::~CDlgMainFrame() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CDlgMainFrame::CreateFrame() {
  // CS_DBLCLKS is required for double-click messages to reach the frame.
  LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
  return CreateEx(WS_EX_APPWINDOW, cls, L"", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, CRect(0, 0, 0, 0),
                  nullptr, 0);
}

int CDlgMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(m_strSoftName);
  // The tray icon: when the tray is missing or refuses it, the client goes on
  // with its window and the icon comes when a tray starts.
  m_tray.Create(this, m_strSoftName);
  m_tray.SetIcon(static_cast<UINT>(IDI_TRAY));
  // The window's icon 128, big and small, each from the picture of its size.
  m_hIcon = ClientIcon::LoadShared(IDR_MAINFRAME, ::GetSystemMetrics(SM_CXICON));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL,
              reinterpret_cast<LPARAM>(ClientIcon::LoadShared(IDR_MAINFRAME, ::GetSystemMetrics(SM_CXSMICON))));

  m_caption.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kCaptionId);
  m_header.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kHeaderId);
  m_status.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kStatusId);
  m_pageArea.CreateChild(this);
  m_pageArea.SetDlgCtrlID(kPageAreaId);
  m_pageArea.ModifyStyle(0, WS_CLIPCHILDREN);
  m_pageArea.ShowWindow(SW_SHOW);
  CRect client;
  GetClientRect(&client);
  // The client is still empty here. The MoveWindow below brings the real size through OnSize, and
  // because m_rcLastClient starts empty, that first size always passes its check.
  RecalcLayout(client.Width(), client.Height());

  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top, kWidth, kHeight, FALSE);
  CenterWindow();

  m_pManager->LoadExtensions();
  m_pManager->SetDisplayPages(m_strPageList);
  m_pManager->NotifySkinChanged(m_strSkinName);
  AddHeaderButtons();
  // Posted rather than called, so page 0 is selected once creation has finished.
  if (!m_pManager->DisplayedPages().empty()) PostMessage(WM_SELECT_PAGE, 0, 0);
  return 0;
}

void CDlgMainFrame::AddHeaderButtons() {
  // Buttons are added in DisplayedPages order, so a header index equals the page index SelectPage
  // uses.
  for (IUIExtensionWindow* page : m_pManager->DisplayedPages()) m_header.AddPage(page->GetName(), page->GetIconFile());
  m_header.Invalidate();
}

void CDlgMainFrame::RecalcLayout(int width, int height) {
  // The bars refresh their pictures from the frame's new background.
  struct Bar {
    CWnd& wnd;
    CRect rect;
  } bars[] = {{m_caption, CRect(0, 0, width, kCaptionHeight)},
              {m_header, CRect(0, kCaptionHeight, width, kCaptionHeight + kHeaderHeight)},
              {m_status, CRect(0, height - kStatusHeight, width, height)}};
  for (Bar& bar : bars) {
    if (!bar.wnd.GetSafeHwnd()) continue;
    bar.wnd.MoveWindow(bar.rect.left, bar.rect.top, bar.rect.Width(), bar.rect.Height(), FALSE);
    // Each bar is told after its move so it can refresh from the frame's new background.
    bar.wnd.SendMessage(WM_SKIN_CHANGED, 0, 0);
  }
  int top = kCaptionHeight + kHeaderHeight;
  // The page area is inset 1 px on each side for the border columns. At 880x650 it is 878x511 at
  // y=111, since 28+83 = 111 and 650-111-28 = 511.
  SIZE area{width - 2, height - top - kStatusHeight};
  if (m_pageArea.GetSafeHwnd()) m_pageArea.MoveWindow(1, top, area.cx, area.cy, FALSE);
  const auto& pages = m_pManager->DisplayedPages();
  // Only the current page is resized. Other pages are resized when they are next selected.
  if (m_nCurPage >= 0 && m_nCurPage < static_cast<int>(pages.size())) pages[m_nCurPage]->Resize(&area);
}

void CDlgMainFrame::OnSize(UINT type, int cx, int cy) {
  if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) {
    // The maximise button shows the restore image while the frame is maximised,
    // however the state changed.
    if (SkinItem* maximize = m_caption.Items().FindByCommand(ID_CAPTION_MAXIMIZE)) {
      maximize->checked = IsZoomed();
      InvalidateSkinItem(*maximize);
    }
  }
  if (type != SIZE_MINIMIZED) {
    CRect client;
    GetClientRect(&client);
    // Skips the work when the client size is unchanged, for example on a restore after minimising.
    if (client != m_rcLastClient) {
      m_rcLastClient = client;
      PaintBackground();
      int corner = IsZoomed() ? 0 : 9;
      // The +1 is needed because the region excludes its right and bottom edges. Corners are 9 px
      // when not maximised and square when maximised. Once set, the region belongs to the system.
      SetWindowRgn(::CreateRoundRectRgn(0, 0, client.Width() + 1, client.Height() + 1, corner, corner), FALSE);
      RecalcLayout(client.Width(), client.Height());
      Invalidate();
    }
  }
  CWnd::OnSize(type, cx, cy);
}

void CDlgMainFrame::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  // Only the maximum height is changed: full-screen client height plus the dialog frame and
  // caption heights.
  mmi->ptMaxSize.y =
      ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
  CWnd::OnGetMinMaxInfo(mmi);
}

void CDlgMainFrame::PaintBackground() {
  // The ends of the top and bottom bands take the image's outer 100 columns. Their middles come
  // from the 20-column strip at x=100, which at W=880 fills 680 pixels. The body takes its 1 px
  // borders from a 20-row strip and its fill from a 54x64 block.
  m_back.Publish(this, [](CDC& dc, const CRect& client) {
    int W = client.Width();
    int H = client.Height();
    Gdiplus::Graphics g(dc.GetSafeHdc());
    CSkinInfoHolder* skin = CSkinInfoHolder::GetInstance();
    ImagePieces::Tile(g, skin->GetImage(L"Common\\frame.jpg").get(), W, H);
    SkinImagePtr frame = skin->GetImage(L"MainFrame\\framemod_sim.png");
    // Without this image, only the tiled frame.jpg is drawn.
    if (!frame) return;
    Gdiplus::Image* f = frame.get();
    int w = static_cast<int>(f->GetWidth());
    int h = static_cast<int>(f->GetHeight());
    int top = kCaptionHeight + kHeaderHeight;
    Piece(g, f, 0, 0, 100, top, 0, 0, 100, top);
    Piece(g, f, 100, 0, W - 200, top, 100, 0, 20, top);
    Piece(g, f, W - 100, 0, 100, top, w - 100, 0, 100, top);
    Piece(g, f, 0, H - kStatusHeight, 100, kStatusHeight, 0, h - kStatusHeight, 100, kStatusHeight);
    Piece(g, f, 100, H - kStatusHeight, W - 200, kStatusHeight, 100, h - kStatusHeight, 20, kStatusHeight);
    Piece(g, f, W - 100, H - kStatusHeight, 100, kStatusHeight, w - 100, h - kStatusHeight, 100, kStatusHeight);
    int middle = H - top - kStatusHeight;
    Piece(g, f, 0, top, 1, middle, 0, top, 1, 20);
    Piece(g, f, 1, top, W - 2, middle, 1, top + 1, 54, 64);
    Piece(g, f, W - 1, top, 1, middle, w - 1, top, 1, 20);
  });
}

BOOL CDlgMainFrame::OnEraseBkgnd(CDC* dc) {
  // Nothing is drawn until a background has been published.
  if (!m_back.GetSafeHdc()) return TRUE;
  CRect client;
  GetClientRect(&client);
  CDC* back = CDC::FromHandle(m_back.GetSafeHdc());
  int top = kCaptionHeight + kHeaderHeight;
  int middle = client.Height() - top - kStatusHeight;
  // The body is filled only when there are no pages, since otherwise a page covers it. The 1 px
  // side borders are always copied.
  if (m_pManager->DisplayedPages().empty()) dc->BitBlt(1, top, client.Width() - 2, middle, back, 1, top, SRCCOPY);
  dc->BitBlt(0, top, 1, middle, back, 0, top, SRCCOPY);
  dc->BitBlt(client.Width() - 1, top, 1, middle, back, client.Width() - 1, top, SRCCOPY);
  return TRUE;
}

BOOL CDlgMainFrame::SelectPage(int index) {
  const auto& pages = m_pManager->DisplayedPages();
  int count = static_cast<int>(pages.size());
  // Refused before any page is asked: no pages, an index out of range, or the page already
  // current.
  bool refused = count == 0 || index < 0 || index >= count || index == m_nCurPage;
  IUIExtensionWindow* current = m_nCurPage >= 0 && m_nCurPage < count ? pages[m_nCurPage] : nullptr;
  IUIExtensionWindow* next = refused ? nullptr : pages[index];
  // The new page is asked first: a refusal leaves the current page as it was.
  if (!refused && !next->Activate(TRUE)) refused = true;
  // Only once the new page has agreed is the current one asked to deactivate.
  if (!refused && current && !current->Activate(FALSE)) {
    refused = true;
  }
  if (refused) {
    // The header already selected the pressed cell. Clearing and reselecting m_nCurPage puts it
    // back. With no current page, SelectPage(-1) is ignored, so nothing stays selected.
    m_header.ClearSelection();
    m_header.SelectPage(m_nCurPage);
    return FALSE;
  }
  if (current && ::IsWindow(current->GetHwnd())) {
    current->Show(FALSE);
    current->Notify(FALSE);
  }
  CRect area;
  m_pageArea.GetClientRect(&area);
  SIZE size{area.Width(), area.Height()};
  // A page's window is created on its first selection at the page area's size. Later it is resized
  // only if its size differs.
  if (::IsWindow(next->GetHwnd())) {
    CRect own;
    ::GetClientRect(next->GetHwnd(), &own);
    if (own.Width() != size.cx || own.Height() != size.cy) next->Resize(&size);
  } else {
    next->Create(m_pageArea.GetSafeHwnd(), &size);
  }
  m_header.SelectPage(index);
  next->Notify(TRUE);
  next->Show(TRUE);
  m_nCurPage = index;
  return TRUE;
}

IUIExtensionWindow* CDlgMainFrame::FindDisplayedPage(LPCWSTR pageName) {
  // A null name matches nothing. Names are compared as CString, so the match is case-sensitive.
  if (!pageName) return nullptr;
  for (IUIExtensionWindow* page : m_pManager->DisplayedPages())
    if (CString(page->GetName()) == pageName) return page;
  return nullptr;
}

BOOL CDlgMainFrame::OpenPage(LPCWSTR pageName) {
  const auto& pages = m_pManager->DisplayedPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (CString(pages[i]->GetName()) != pageName) continue;
    // The frame is shown and TRUE returned even when the page refuses to be selected.
    SelectPage(static_cast<int>(i));
    ShowFrame();
    return TRUE;
  }
  return FALSE;
}

void CDlgMainFrame::BroadcastSkinChanged(HWND parent) {
  // Depth first: each child, then all its descendants, before the next sibling.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SKIN_CHANGED, 0, 0);
    BroadcastSkinChanged(child);
  }
}

void CDlgMainFrame::ShowFrame() {
  m_bVisible = TRUE;
  ShowWindow(SW_SHOW);
  // SC_RESTORE brings a minimised frame back as well.
  SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow();
}

void CDlgMainFrame::ToggleShown() {
  // The toggle follows m_bVisible, not the window's actual state.
  if (m_bVisible) {
    m_bVisible = FALSE;
    ShowWindow(SW_HIDE);
  } else {
    ShowFrame();
  }
}

void CDlgMainFrame::RefreshPages(const CString& pageList) {
  m_strPageList = pageList;
  const auto& before = m_pManager->DisplayedPages();
  // The current page is remembered by pointer, because its index may change with the new list.
  IUIExtensionWindow* remembered =
      m_nCurPage >= 0 && m_nCurPage < static_cast<int>(before.size()) ? before[m_nCurPage] : nullptr;
  // With m_nCurPage at -1, the posted selection is not refused as the same index and does not
  // deactivate the old page. That is why the kept page is hidden by hand below.
  m_nCurPage = -1;
  m_pManager->SetDisplayPages(pageList);
  const auto& pages = m_pManager->DisplayedPages();
  int position = -1;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == remembered) position = static_cast<int>(i);
  // A page that stays current is shown again by the selection below.
  if (remembered && position >= 0 && ::IsWindow(remembered->GetHwnd())) remembered->Show(FALSE);
  m_header.RemoveAllPages();
  AddHeaderButtons();
  if (pages.empty())
    Invalidate();
  else
    PostMessage(WM_SELECT_PAGE, position >= 0 ? position : 0, 0);
}

void CDlgMainFrame::ExitClient() {
  // QueryClose receives &allow. FALSE from a page cancels the exit; allow cleared with TRUE
  // destroys at once without asking the rest.
  BOOL allow = TRUE;
  const auto& pages = m_pManager->DisplayedPages();
  int count = static_cast<int>(pages.size());
  if (m_nCurPage >= 0 && m_nCurPage < count && ::IsWindow(pages[m_nCurPage]->GetHwnd())) {
    // The current page is asked first, and it is asked again in the loop below.
    if (!pages[m_nCurPage]->QueryClose(reinterpret_cast<LPARAM>(&allow))) return;
    if (!allow) {
      DestroyWindow();
      return;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!::IsWindow(pages[i]->GetHwnd())) continue;
    if (!pages[i]->QueryClose(reinterpret_cast<LPARAM>(&allow))) {
      // A page that refuses the exit is brought to the front.
      SelectPage(i);
      return;
    }
    if (!allow) break;
  }
  DestroyWindow();
}

void CDlgMainFrame::FillMainMenu(CMenu& menu) {
  menu.AppendMenu(MF_STRING, ID_MENU_SHOWHIDE, L"打开/隐藏");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_MENU_OPTIONS, L"配置选项...");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_MENU_NEWFEATURES, L"新版特性");
  menu.AppendMenu(MF_STRING, ID_MENU_ABOUT, L"关于我们");
  menu.AppendMenu(MF_STRING, ID_MENU_EXIT, L"退出");
}

void CDlgMainFrame::ShowTrayMenu() {
  POINT p;
  ::GetCursorPos(&p);
  // The tray menu opens at the cursor.
  CDlgTrayMenu::Open(this, p);
}

BOOL CDlgMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_CAPTION_MINIMIZE:
      SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return TRUE;
    case ID_CAPTION_MAXIMIZE: {
      const auto& pages = m_pManager->DisplayedPages();
      IUIExtensionWindow* current =
          m_nCurPage >= 0 && m_nCurPage < static_cast<int>(pages.size()) ? pages[m_nCurPage] : nullptr;
      // The page stays hidden while the state changes. The resulting WM_SIZE resizes it through
      // RecalcLayout before it is shown again.
      if (current) current->Show(FALSE);
      ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
      if (current) current->Show(TRUE);
      return TRUE;
    }
    case ID_CAPTION_CLOSE:
      SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case ID_CAPTION_MENU: {
      CMenu menu;
      menu.CreatePopupMenu();
      FillMainMenu(menu);
      CRect r;
      GetWindowRect(&r);
      // The menu opens 150 px left of the frame's right edge and 30 px below its top.
      menu.TrackPopupMenu(TPM_LEFTBUTTON, r.right - 150, r.top + 30, this);
      return TRUE;
    }
    case ID_STATUS_UPDATE:
      // The link has switched to its checking text; it is greyed and no
      // longer reacts.
      if (SkinItem* link = m_status.Items().FindByCommand(ID_STATUS_UPDATE)) {
        link->disabled = TRUE;
        InvalidateSkinItem(*link);
      }
      return TRUE;
    case ID_CAPTION_SKIN:
      // The skin dialog works on m_strSkinName directly and also reaches the listener windows.
      CDlgSkinSelect::Open(this, &m_strSkinName, m_skinListeners);
      return TRUE;
    case ID_MENU_SHOWHIDE:
      ToggleShown();
      return TRUE;
    case ID_CAPTION_SETTINGS:
    case ID_MENU_OPTIONS: {
      CDlgConfig dialog(m_pManager, this);
      // Pages are rebuilt only when the dialog ends with OK.
      if (dialog.DoModal() == IDOK) RefreshPages(dialog.GetPageList());
      return TRUE;
    }
    case ID_MENU_NEWFEATURES:
      // If the preview program cannot be started from the program folder, a message is shown
      // instead.
      if (!ProgramLauncher::StartFromProgramFolder(CMySelfWindows::kPreviewProgram)) ShowPreviewMissingMessage(m_hWnd);
      return TRUE;
    case ID_MENU_ABOUT: {
      CDlgAboutBox about;
      about.DoModal();
      return TRUE;
    }
    case ID_MENU_EXIT:
      ExitClient();
      return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CDlgMainFrame::OnClose() {
  // Closing only hides the frame. Only the exit command destroys it.
  m_bVisible = FALSE;
  ShowWindow(SW_HIDE);
}

void CDlgMainFrame::OnDestroy() {
  CMsgMananger::GetInstance()->CloseAll();
  // The current page is forgotten before the extensions are released, so no later message indexes
  // a released page.
  m_nCurPage = -1;
  m_pManager->ReleaseExtensions();
  m_tray.RemoveIcon();
  m_back.Release();
  CWnd::OnDestroy();
  CWinApp* app = AfxGetApp();
  // The message loop ends only if this frame is the application's main window.
  if (app && app->m_pMainWnd == this) ::PostQuitMessage(0);
}

bool CDlgMainFrame::PostRemoteRequest(const std::string& line) {
  // Nothing is posted when the push fails. One drain empties the whole queue, so some later posts
  // may find it empty.
  if (!m_remote.Push(line)) return false;
  return ::PostMessageW(m_hWnd, WM_REMOTE_REQUEST, 0, 0) != FALSE;
}

void CDlgMainFrame::TakeRemoteRequests() {
  CRemoteRequests::Request request;
  while (m_remote.Pop(request)) {
    // A request is either kShow or otherwise opens the page named in request.page.
    if (request.kind == CRemoteRequests::Request::kShow) {
      DebugUtils::DebugPrintf(L"另一个客户端请求显示主窗口.\n");
      ShowFrame();
    } else {
      DebugUtils::DebugPrintf(L"另一个客户端请求打开页面 %s.\n", request.page.GetString());
      OpenPage(request.page);
    }
  }
}

BOOL CDlgMainFrame::PreTranslateMessage(MSG* msg) {
  // Messages that carry pointers are honoured only when sent from this
  // thread: posted ones are dropped before they reach the frame.
  if (msg->hwnd == m_hWnd &&
      (msg->message == WM_OPEN_PAGE || msg->message == WM_GET_PAGEWND || msg->message == WM_SHOW_NOTIFY))
    return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CDlgMainFrame::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  bool pointers = message == WM_OPEN_PAGE || message == WM_GET_PAGEWND || message == WM_SHOW_NOTIFY;
  // Pointer-carrying messages get 1 when they come from another thread's send or when wParam is
  // null.
  if (pointers && (::InSendMessage() || !wParam)) return 1;
  switch (message) {
    case WM_SELECT_PAGE:
      SelectPage(static_cast<int>(wParam));
      return 0;
    case WM_SKIN_CHANGED:
      // Extensions hear first, then the background is repainted, every descendant is told, and the
      // frame is redrawn.
      m_pManager->NotifySkinChanged(m_strSkinName);
      PaintBackground();
      BroadcastSkinChanged(m_hWnd);
      Invalidate();
      return 0;
    case WM_SHOW_MAINWND:
      ShowFrame();
      return 0;
    case WM_OPEN_PAGE: {
      LPCWSTR name = reinterpret_cast<LPCWSTR>(wParam);
      OpenPage(name);
      IUIExtensionWindow* page = FindDisplayedPage(name);
      // lParam is passed on as the page's own WM_OPEN_PAGE wParam, but only when it is non-zero
      // and the page window exists.
      if (lParam && page && ::IsWindow(page->GetHwnd()))
        ::SendMessageW(page->GetHwnd(), WM_OPEN_PAGE, static_cast<WPARAM>(lParam), 0);
      return 0;
    }
    case WM_GET_PAGEWND: {
      IUIExtensionWindow* page = FindDisplayedPage(reinterpret_cast<LPCWSTR>(wParam));
      // 1 means no displayed page has that name. On 0 the HWND is written only if lParam is
      // non-null.
      if (!page) return 1;
      if (lParam) *reinterpret_cast<HWND*>(lParam) = page->GetHwnd();
      return 0;
    }
    case WM_SHOW_NOTIFY:
      CMsgMananger::GetInstance()->ShowText(reinterpret_cast<LPCWSTR>(wParam));
      return 0;
    case WM_TRAY_NOTIFY:
      // lParam carries the tray's mouse message. A double click is routed as the show/hide
      // command.
      if (lParam == WM_RBUTTONUP)
        ShowTrayMenu();
      else if (lParam == WM_LBUTTONDBLCLK)
        SendMessage(WM_COMMAND, ID_MENU_SHOWHIDE, 0);
      return 1;
    case WM_REMOTE_REQUEST:
      TakeRemoteRequests();
      return 0;
  }
  return 0;
}

LRESULT CDlgMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SELECT_PAGE:
    case WM_SKIN_CHANGED:
    case WM_SHOW_MAINWND:
    case WM_OPEN_PAGE:
    case WM_GET_PAGEWND:
    case WM_SHOW_NOTIFY:
    case WM_TRAY_NOTIFY:
    case WM_REMOTE_REQUEST:
      // Every private message goes to OnPrivateMessage and never reaches the base class.
      return OnPrivateMessage(message, wParam, lParam);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
