/*
 * Shows the packages recorded for one spec and tag as rows in a grid, with a select-all box, a
 * delete button and a button that opens the download folder. Refresh rebuilds the rows from
 * CKitPackCfgData and keeps each row's check by package id. UpdateCheckControls then derives the
 * select-all and delete states from those checks. The view attaches to the CPackSubjectBase
 * singleton on creation and rebuilds on status or refresh-all notices that match its spec and tag.
 * OnSize paints a back buffer that OnEraseBkgnd composes with the title.
 */
#include "DlgGridView.h"

#include <PageMessages.h>

#include <map>
#include <vector>

#include "AppUtils.h"
#include "DebugUtils.h"
#include "FileUtils.h"
#include "KitPackCfgData.h"
#include "KitPackUtils.h"
#include "PackSubjectBase.h"
#include "PanelUtils.h"
#include "PanelhostResource.h"
#include "SkinInfoHolder.h"

// A null spec name becomes empty, so Refresh then lists no rows and titles the view with a count
// of 0.
CDlgGridView::CDlgGridView(LPCTSTR lpszSpecName, CWnd* pParent)
    : CDlgNoCancel<CDialog>(IDD_PANEL_GRID, pParent), m_strSpecName(lpszSpecName ? lpszSpecName : L"") {}

CDlgGridView::~CDlgGridView() {
  // A view whose window went with its parent is detached already; this is the last guard.
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
}

// Shared error box for the failures this view shows to the user.
int CDlgGridView::ErrorBox(LPCTSTR lpszText) { return MessageBox(lpszText, L"错误提示", MB_OK | MB_ICONERROR); }

// Children are created with empty rectangles because OnSize places them. Refresh runs with list
// redraw off, and the version, second-button and progress columns are hidden before redraw is
// turned back on.
int CDlgGridView::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  CPackSubjectBase::GetSingletonPtr()->Attach(this);
  CRect empty(0, 0, 0, 0);
  m_list.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, empty, this, IDC_GRID_LIST);
  m_list.UpdateWindow();
  m_list.ShowWindow(SW_SHOW);
  m_btnFolder.Create(L"打开下载目录", WS_VISIBLE | BS_OWNERDRAW, empty, this, IDC_GRID_OPENFOLDER);
  m_btnDelete.Create(L"删除所选", WS_VISIBLE | BS_OWNERDRAW, empty, this, IDC_GRID_DELETE);
  m_chkAll.Create(L"全选/全不选", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, empty, this, IDC_GRID_SELECTALL);
  m_list.SetRedrawFlag(FALSE);
  Refresh();
  m_list.ShowVersionColumn(FALSE);
  m_list.ShowSecondButtonColumn(FALSE);
  m_list.ShowProgressColumn(FALSE);
  m_list.SetRedrawFlag(TRUE);
  m_list.SetFocus();
  UpdateCheckControls();
  return 0;
}

void CDlgGridView::OnDestroy() {
  // Also when the window goes with its parent, which never calls DestroyWindow of this object.
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
  // Withdraws the back buffer published in OnSize, passing nullptr before the window is gone.
  PanelUtils::PublishBackDC(this, nullptr);
  CDialog::OnDestroy();
}

// Detaches first, as OnDestroy and the destructor also do, before the base class tears the window
// down.
BOOL CDlgGridView::DestroyWindow() {
  CPackSubjectBase::GetSingletonPtr()->Detach(this);
  return CDialog::DestroyWindow();
}

// Checks are saved by item data (the package id) before the rows are deleted. A checked row with
// id 7 is still checked after the rebuild, a package new to the list starts unchecked, and a
// removed one drops out.
void CDlgGridView::Refresh() {
  std::map<int, int> checks;
  for (int i = 0; i < m_list.GetItemCount(); ++i) checks[m_list.GetItemData(i)] = m_list.GetCheck(i);
  m_list.DeleteAllItems();
  CKitPackCfgData* pCfg = CKitPackCfgData::GetSingletonPtr();
  std::vector<CLocalKitPackNode> nodes;
  // With no spec name nothing is queried and the list stays empty.
  if (!m_strSpecName.IsEmpty()) pCfg->GetKitPackNodes(m_strSpecName, m_tagItem.m_strName, nodes);
  for (const CLocalKitPackNode& node : nodes) {
    CString version;
    version.Format(L"当前版本：%s", node.GetVersion().GetString());
    int row = m_list.AddItem(node.GetIconLocalFile(pCfg->GetImagePath()), node.GetName(), node.GetBrief(), version,
                             node.GetDisplaySize());
    auto it = checks.find(node.GetId());
    m_list.SetCheck(row, it == checks.end() ? 0 : it->second);
    m_list.SetProgress(row, 100);
    m_list.SetItemData(row, node.GetId());
    // The row button's text and its enabled state both come from the package's download status,
    // read against the configuration.
    m_list.SetButtonText(row, KitPackUtils::GetDownloadStatusStr(node, pCfg));
    m_list.EnableButton(row, KitPackUtils::GetDownloadStatusEnableFlag(node, pCfg));
  }
  CString title;
  title.Format(L"已安装应用 %d 款", static_cast<int>(nodes.size()));
  SetTitle(title);
}

// Stores the title and repaints only the band from x 10 to 410 and y 0 to 40, which is where
// OnEraseBkgnd draws it. Before the window exists it only stores the title.
void CDlgGridView::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  if (GetSafeHwnd()) {
    CRect rc(10, 0, 410, 40);
    InvalidateRect(&rc, TRUE);
  }
}

// With 3 rows of which 2 are checked, any is true and all is false, so select-all is cleared and
// delete is enabled. With no rows, select-all is cleared and delete is disabled.
void CDlgGridView::UpdateCheckControls() {
  m_list.SetRedrawFlag(FALSE);
  int count = m_list.GetItemCount();
  bool all = count > 0, any = false;
  for (int i = 0; i < count; ++i) {
    if (m_list.GetCheck(i))
      any = true;
    else
      all = false;
  }
  m_chkAll.SetCheck(count > 0 && all, TRUE);
  if (m_btnDelete.GetSafeHwnd()) m_btnDelete.EnableWindow(any);
  m_list.SetRedrawFlag(TRUE);
}

// Both names must be non-null and must equal this view's spec and tag names, ignoring case.
bool CDlgGridView::IsMine(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) const {
  return lpszSpecName && lpszTagName && m_strSpecName.CompareNoCase(lpszSpecName) == 0 &&
         m_tagItem.m_strName.CompareNoCase(lpszTagName) == 0;
}

// The check controls are recomputed after the rebuild because it may have dropped checked rows.
void CDlgGridView::RefreshFromNotice() {
  m_list.SetRedrawFlag(FALSE);
  Refresh();
  m_list.SetRedrawFlag(TRUE);
  UpdateCheckControls();
}

// The package id is ignored; any status change for this spec and tag rebuilds the whole list.
void CDlgGridView::OnUpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int) {
  if (IsMine(lpszSpecName, lpszTagName)) RefreshFromNotice();
}

void CDlgGridView::OnUpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) {
  if (IsMine(lpszSpecName, lpszTagName)) RefreshFromNotice();
}

// Dispatches on the low word of wParam to the three child controls; any other command goes to the
// base dialog.
BOOL CDlgGridView::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_GRID_OPENFOLDER:
      OnOpenFolder();
      return TRUE;
    case IDC_GRID_DELETE:
      OnDeleteChecked();
      return TRUE;
    case IDC_GRID_SELECTALL:
      OnSelectAll();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Sets every row to the select-all box's state and enables delete to match.
void CDlgGridView::OnSelectAll() {
  BOOL checked = m_chkAll.IsChecked();
  m_list.SetRedrawFlag(FALSE);
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetCheck(i, checked);
  m_list.SetRedrawFlag(TRUE);
  m_btnDelete.EnableWindow(checked);
}

// Opens the download folder for the install type of this spec and tag. Without a known install
// type it does nothing, and an ExecuteCommand result of 0 is reported as a failure.
void CDlgGridView::OnOpenFolder() {
  OV::InstallType type;
  if (!CKitPackCfgData::GetSingletonPtr()->GetKitPackInstallType(m_strSpecName, m_tagItem.m_strName, type)) return;
  if (AppUtils::ExecuteCommand(KitPackUtils::GetDownloadDir(type)) == 0) ErrorBox(L"打开失败！");
}

// Reached from WindowProc with the clicked row. Returns 1 after an error it has shown and 0
// otherwise, including a failed or cancelled install. The row's item data is the package id used
// to read the record back.
LRESULT CDlgGridView::OnRowButton(int nRow) {
  int id = m_list.GetItemData(nRow);
  CLocalKitPackNode node;
  if (!CKitPackCfgData::GetSingletonPtr()->GetKitPackNode(id, node)) {
    ErrorBox(L"获取软件包信息出错！");
    return 1;
  }
  // What is opened or run must still be the package that was verified and recorded.
  OV::InstallType type = node.GetInstallType();
  if ((type == OV::InstallType_Data || type == OV::InstallType_Install) &&
      !KitPackUtils::IsFileMD5(node.GetLocalDownloadFileName(), node.GetMD5())) {
    ErrorBox(L"软件包校验失败，请重新下载！");
    return 1;
  }
  switch (type) {
    case OV::InstallType_Data:
      if (AppUtils::ExecuteCommand(node.GetLocalDownloadFileName()) == 0) {
        ErrorBox(L"打开失败！");
        return 1;
      }
      break;
    case OV::InstallType_Install:
      if (node.GetLocalDownloadFileName().IsEmpty() ||
          AppUtils::CreateProcessToRunCmd(node.GetLocalDownloadFileName()) != 1) {
        DebugUtils::DebugPrintf(L"打开失败或者被取消了.\n");
        break;
      }
      // A successful start is announced as a status change for this package, which matching views
      // answer in OnUpdateKitPackStatus.
      CPackSubjectBase::GetSingletonPtr()->UpdateKitPackStatus(m_strSpecName, m_tagItem.m_strName, id);
      break;
    default:
      break;  // the host loads recorded plug-ins itself
  }
  return 0;
}

// The downloaded file is deleted only after its record was removed; a row whose record cannot be
// read or removed is logged and skipped. Rows stay in the list during the loop, so indexes and
// item data stay stable.
void CDlgGridView::OnDeleteChecked() {
  if (MessageBox(L"确认删除吗？不可恢复。", L"提示信息", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CKitPackCfgData* pCfg = CKitPackCfgData::GetSingletonPtr();
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    if (!m_list.GetCheck(i)) continue;
    int id = m_list.GetItemData(i);
    CLocalKitPackNode node;
    if (!pCfg->GetKitPackNode(id, node)) {
      DebugUtils::DebugPrintf(L"获取软件包信息出错,index=%d,id=%d.", i, id);
      continue;
    }
    if (pCfg->RemoveKitPackNode(id)) {
      CString file = node.GetLocalDownloadFileName();
      if (!file.IsEmpty() && FileUtils::IsExist(file)) FileUtils::DeleteFiles(file, true);
    } else {
      DebugUtils::DebugPrintf(L"删除软件包信息出错,index=%d,id=%d.", i, id);
    }
  }
  // The configuration is saved once for all removals. On failure the error is shown and no
  // refresh-all is sent.
  TCHAR error[260] = {0};
  if (!pCfg->Save(error)) {
    ErrorBox(L"写入信息到本地工具集合出错！");
    return;
  }
  // Matching views rebuild on this notice in OnUpdateRefreshAll, which drops the deleted rows.
  CPackSubjectBase::GetSingletonPtr()->UpdateRefreshAll(m_strSpecName, m_tagItem.m_strName);
}

// The old bitmap is selected back before the DC and bitmap are deleted. std::max keeps the new
// bitmap at least 1 by 1 when the client size is 0.
void CDlgGridView::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  int w = rc.Width(), h = rc.Height();
  if (m_dcBack.GetSafeHdc()) {
    m_dcBack.SelectObject(m_pOldBack);
    m_dcBack.DeleteDC();
    m_bmpBack.DeleteObject();
  }
  CClientDC wdc(this);
  m_bmpBack.CreateCompatibleBitmap(&wdc, std::max(1, w), std::max(1, h));
  m_dcBack.CreateCompatibleDC(&wdc);
  m_pOldBack = m_dcBack.SelectObject(&m_bmpBack);
  PanelUtils::DrawParentBackground(this, &m_dcBack);
  // A one-pixel-wide column of the band image, at x 1, is stretched across the full width into
  // 40-pixel bands at the top and bottom.
  if (Gdiplus::Image* pBand = CSkinInfoHolder::GetInstance()->GetImage(L"List\\RivoRarezav_301.png")) {
    Gdiplus::Graphics g(m_dcBack.GetSafeHdc());
    int ih = static_cast<int>(pBand->GetHeight());
    g.DrawImage(pBand, Gdiplus::Rect(0, 0, w, 40), 1, 0, 1, ih, Gdiplus::UnitPixel);
    g.DrawImage(pBand, Gdiplus::Rect(0, h - 40, w, 40), 1, 0, 1, ih, Gdiplus::UnitPixel);
  }
  PanelUtils::PublishBackDC(this, &m_dcBack);
  // Children exist only after OnCreate. A 600 by 400 client puts the list at y 40 with height 320,
  // and the delete button and select-all box at y 368.
  if (m_list.GetSafeHwnd()) {
    m_list.MoveWindow(rc.left, rc.top + 40, w, h - 80, FALSE);
    m_btnFolder.MoveWindow(rc.right - 100, 8, 80, 24, FALSE);
    m_btnDelete.MoveWindow(rc.right - 100, rc.bottom - 32, 80, 24, FALSE);
    m_chkAll.MoveWindow(10, rc.bottom - 32, 190, 24, FALSE);
  }
}

// Composes in a temporary bitmap: first the back buffer, then the title in bold green, centred
// vertically in the 40-pixel top band. FillWithoutChildren then puts the result onto dc, and
// returning TRUE tells MFC the background is erased.
BOOL CDlgGridView::OnEraseBkgnd(CDC* dc) {
  CRect rc;
  GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
  CBitmap* pOld = mem.SelectObject(&bmp);
  if (m_dcBack.GetSafeHdc()) mem.BitBlt(0, 0, rc.Width(), rc.Height(), &m_dcBack, 0, 0, SRCCOPY);
  if (!m_strTitle.IsEmpty()) {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    LOGFONTW lf;
    PanelUtils::GetDefaultUIFont(lf);
    lf.lfWeight = 700;
    Gdiplus::Font font(mem.GetSafeHdc(), &lf);
    Gdiplus::StringFormat format(0x3000);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush green(Gdiplus::Color(255, 0, 128, 0));
    g.DrawString(m_strTitle, m_strTitle.GetLength(), &font, Gdiplus::RectF(10, 0, 400, 40), &format, &green);
  }
  PanelUtils::FillWithoutChildren(this, dc, &mem);
  mem.SelectObject(pOld);
  return TRUE;
}

// Skin changes are taken with no work. A list check change recomputes the check controls, and a
// row button click carries its row in wParam and returns OnRowButton's result.
LRESULT CDlgGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SKIN_CHANGED:
      return 0;
    case WM_KITLIST_CHECKCHANGED:
      UpdateCheckControls();
      return 0;
    case WM_KITLIST_BUTTONCLICK:
      return OnRowButton(static_cast<int>(wParam));
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
