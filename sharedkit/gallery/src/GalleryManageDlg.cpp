/*
 * Runs the modal gallery dialog. The tree shows folders from CGalleryFolderReader, and the list
 * box and thumbnail grid show the selected folder's items at the same indexes. Buttons and the
 * grid's context menu create, rename, repick, delete, import, export and place items. Mirror,
 * scale and angle settings are exchanged with the controls and kept in a process-wide
 * RememberedSettings: each new dialog loads it, and a dialog that opened its gallery stores it
 * again on close, along with the last folder and item. Download notifications come from two async
 * managers, attached in OnInitDialog and detached in LeaveDownloads, and arrive as posted
 * WM_GALLERY_ITEM_DOWNLOADED messages on the window's thread.
 */
#include "GalleryManageDlg.h"

#include "cad/AcApDocManager.h"
#include "cad/AcDbBlockReference.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

#include <ui/DataExchange.h>
#include <ui/Menu.h>
#include <ui/WinMenu.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "AcUiUtils.h"
#include "AskBarHtmlView.h"
#include "AsyncDownloadGalleryManager.h"
#include "AutoResbuf.h"
#include "FileUtils.h"
#include "GalleryFolderBrowser.h"
#include "GalleryObserverPoster.h"
#include "GridCtrlEx.h"
#include "MfcUtilsControls.h"
#include "SharedkitGalleryModule.h"
#include "SharedkitUtils.h"
#include "StringUtils.h"

namespace {

// Used only to turn the picked angle from radians into degrees.
const double kPi = 3.14159265358979323846;
// The host's keep-focus message: the dialog keeps the focus while the command line would take it.
const UINT kAcadKeepFocus = 0x7101;
// The caption's help button.
const WPARAM kHitHelp = 21;
// Matches the 260 TCHARs that the reader's error setter fills, terminator included.
const int kErrorSize = 260;
const LPCTSTR kTipCaption = _T("Kestran提示");
const LPCTSTR kInfoCaption = _T("提示信息");

// The settings every dialog starts from and leaves behind, for as long as the host runs.
struct RememberedSettings {
  int nMirrorX = 0;
  int nMirrorY = 0;
  // By default the scale is picked on screen and the angle is typed, with factors of 1 and an
  // angle of 0.
  int nScaleOnScreen = 1;
  int nAngleOnScreen = 0;
  double dScaleX = 1.0;
  double dScaleY = 1.0;
  double dAngle = 0.0;
  CString strFolder;
  CString strBlock;
};

RememberedSettings& Remembered() {
  // A function-local static, created on first use and shared by every dialog in the process;
  // ResetRememberedSettings puts the defaults back.
  static RememberedSettings settings;
  return settings;
}

// A factor or an angle as the dialog keeps it: three decimals, the sign kept, and never rounded
// away to zero (a factor that small keeps all its digits).
double ThreeDecimals(double value) {
  CString text;
  text.Format(_T("%.3f"), value);
  const double rounded = _tcstod(text, nullptr);
  // For example, 1.23456 gives 1.235 and -2.5 stays -2.5, but 0.0004 formats to "0.000" and so
  // keeps its full value.
  return rounded == 0.0 && value != 0.0 ? value : rounded;
}

bool ParseDouble(const CString& text, double& value) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  TCHAR* end = nullptr;
  const double v = _tcstod(t, &end);
  // The whole trimmed text must parse, and inf and NaN are rejected: " 2 " gives 2, while "1.5x"
  // and "" fail.
  if (!end || *end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The same magnitude bounds that DoDataExchange enforces, so a value taken quietly would also pass
// validation.
bool IsScaleInRange(double value) { return std::fabs(value) >= 0.0000001 && std::fabs(value) <= 1000000; }

// Rounds up: CeilDiv(7, 3) is 3. A divisor of zero or less gives 0 instead of dividing by zero.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

CGalleryManageDlg::CGalleryManageDlg(CWnd* pParent)
    : CMoxResizeDialog(IDD, pParent, 0),
      m_grid(SharedkitGalleryModule::Handle(), _T(""), 3, 131, 116, 135, 137) {
  // Members are loaded here so that the first UpdateData(FALSE) in OnInitDialog shows the
  // remembered values.
  LoadRemembered();
}

// LeaveDownloads checks m_bAttached and m_hWnd itself, so calling it again after DestroyWindow
// does nothing twice.
CGalleryManageDlg::~CGalleryManageDlg() { LeaveDownloads(); }

void CGalleryManageDlg::ResetRememberedSettings() { Remembered() = RememberedSettings(); }

INT_PTR CGalleryManageDlg::DoModal() {
  // The gallery module's resources are made current for the template and strings while the dialog
  // runs, and the previous handle is restored afterwards.
  acDocManager->pushResourceHandle(SharedkitGalleryModule::Handle());
  const INT_PTR result = CMoxResizeDialog::DoModal();
  acDocManager->popResourceHandle();
  return result;
}

// ---- start and end --------------------------------------------------------------------------

BOOL CGalleryManageDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  CString caption = _T("图库");
  // The title changes only when a specialty is set; otherwise the template's title stays, while
  // caption still holds the default for the message below.
  if (!m_strSpecialty.IsEmpty()) {
    caption.Format(_T("%s图库"), m_strSpecialty.GetString());
    SetWindowText(caption);
  }
  // The online flag is set before Init, which uses it to pick the internet reader.
  m_reader.SetOnline(m_bOnline);
  if (!m_reader.Init(m_strSpecialty)) {
    // No gallery folder: the gallery lies below the install folder, and without one nothing is
    // read or made (a relative folder would land in whatever the working folder is).
    CString text;
    text.Format(_T("找不到 Kestran 的安装目录 (卸载项没有 DisplayPath), 无法打开%s."), caption.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // From here on StoreRemembered may save on close.
  m_bOpened = true;

  // The notifications of the download threads come to this window's thread.
  m_poster = std::make_unique<CGalleryObserverPoster>(m_hWnd, WM_GALLERY_ITEM_DOWNLOADED);
  // Both managers (system and non-system) load their info, attach this dialog, and start fetching
  // the slides for this specialty; m_bAttached is set only after both are attached.
  for (bool bSys : {true, false}) {
    CAsyncDownloadGalleryManager* manager = GetAsyncDownloadGalleryManager(bSys);
    manager->LoadGalleryInfo(0, false);
    manager->Attach(this);
    manager->DownloadGallerySlds(m_strSpecialty, 0);
  }
  m_bAttached = true;

  m_tree.SubclassDlgItem(IDC_TREE, this);
  m_list.SubclassDlgItem(IDC_LIST, this);
  const UINT groups[] = {100, 130, 101, 131, 132, 133, 134};
  for (int i = 0; i < 7; ++i) m_groups[i].SubclassDlgItem(groups[i], this);
  // The grid takes the place held for it.
  CRect gridRect(0, 0, 0, 0);
  // The placeholder control gives its rectangle and id to the grid and is destroyed. If it is
  // missing, the grid is created with an empty rectangle.
  if (CWnd* place = GetDlgItem(IDC_GRID)) {
    place->GetWindowRect(&gridRect);
    ScreenToClient(&gridRect);
    place->DestroyWindow();
  }
  m_grid.GetGridCtrl()->Create(gridRect, this, IDC_GRID, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);

  // Left column: the tree grows with the upper half, the list with the lower one; the grid
  // takes the rest; the fields and buttons below keep to the bottom edge.
  SetResize(100, 0, 0, 0, 0.5f);
  SetResize(IDC_TREE, 0, 0, 0, 0.5f);
  for (UINT id : {IDC_NEW_FOLDER, IDC_RENAME_FOLDER, IDC_DELETE_FOLDER, IDC_IMPORT, IDC_EXPORT})
    SetResize(id, 0, 0.5f, 0, 0.5f);
  SetResize(130, 0, 0.5f, 0, 1);
  SetResize(IDC_LIST, 0, 0.5f, 0, 1);
  for (UINT id : {IDC_NEW_ITEM, IDC_RENAME_ITEM, IDC_REPICK_ITEM, IDC_DELETE_ITEM}) SetResize(id, 0, 1, 0, 1);
  SetResize(101, 0, 0, 1, 1);
  SetResize(IDC_GRID, 0, 0, 1, 1);
  // The fields and buttons below the grid (labels without ids too): their handles are taken
  // first, as the layout makes window objects of its own for them.
  CRect grid;
  m_grid.GetGridCtrl()->GetWindowRect(&grid);
  ScreenToClient(&grid);
  std::vector<HWND> below;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CRect r;
    ::GetWindowRect(child, &r);
    ScreenToClient(&r);
    // Children whose top is at or below the grid's bottom, and whose left is no more than 8 pixels
    // left of the grid, are collected. IDOK is left out because it gets its own anchor below.
    if (r.top >= grid.bottom && r.left >= grid.left - 8 && ::GetDlgCtrlID(child) != IDOK) below.push_back(child);
  }
  for (HWND child : below)
    SetResize(static_cast<UINT>(::GetDlgCtrlID(child)), child, XT_RESIZEPOINT{0, 1}, XT_RESIZEPOINT{0, 1});
  SetResize(IDOK, 1, 1, 1, 1);

  // The order matters: the controls receive the remembered values, FillTree selects the remembered
  // folder, FillList needs that selection, Refresh needs the list, and EnableScaleFields reads the
  // check boxes that UpdateData just set.
  UpdateData(FALSE);
  FillTree();
  FillList();
  Refresh();
  EnableScaleFields();
  return TRUE;
}

void CGalleryManageDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_MIRROR_X, m_nMirrorX);
  DDX_Check(pDX, IDC_MIRROR_Y, m_nMirrorY);
  DDX_Check(pDX, IDC_SCALE_ON_SCREEN, m_nScaleOnScreen);
  DDX_Check(pDX, IDC_ANGLE_ON_SCREEN, m_nAngleOnScreen);
  // A factor may be negative (a mirrored reference's): the range is the magnitude's.
  DDX_Text(pDX, IDC_SCALE_X, m_dScaleX);
  DDV_MinMaxDouble(pDX, std::fabs(m_dScaleX), 0.0000001, 1000000);
  DDX_Text(pDX, IDC_SCALE_Y, m_dScaleY);
  DDV_MinMaxDouble(pDX, std::fabs(m_dScaleY), 0.0000001, 1000000);
  DDX_Text(pDX, IDC_ANGLE, m_dAngle);
  // The angle's magnitude may be zero, unlike the factors.
  DDV_MinMaxDouble(pDX, std::fabs(m_dAngle), 0, 1000000);
}

BOOL CGalleryManageDlg::DestroyWindow() {
  // A dialog that never opened its gallery has no settings of its own to remember.
  if (m_hWnd && m_bOpened) StoreRemembered();
  // This runs before the base call, while m_hWnd is still valid, so posted messages can still be
  // removed.
  LeaveDownloads();
  return CMoxResizeDialog::DestroyWindow();
}

void CGalleryManageDlg::LeaveDownloads() {
  if (m_bAttached) {
    // Once Detach returns no thread calls this dialog any more.
    GetAsyncDownloadGalleryManager(true)->Detach(this);
    GetAsyncDownloadGalleryManager(false)->Detach(this);
    m_bAttached = false;
  }
  // What was posted and not yet taken goes with the window.
  if (m_hWnd) {
    MSG msg;
    // Each removed message's payload is taken, and the returned owner is discarded at once, which
    // frees it.
    while (::PeekMessage(&msg, m_hWnd, WM_GALLERY_ITEM_DOWNLOADED, WM_GALLERY_ITEM_DOWNLOADED, PM_REMOVE))
      CGalleryObserverPoster::TakeItem(msg.lParam);
  }
}

void CGalleryManageDlg::OnDownloadItemFinished(bool bSys, CString strGallery, CString strFolder, CString strItem) {
  // Called from the download threads. It only forwards to the poster, which posts to the window;
  // before OnInitDialog there is no poster and the call is dropped.
  if (m_poster) m_poster->OnDownloadItemFinished(bSys, strGallery, strFolder, strItem);
}

// ---- remembered settings --------------------------------------------------------------------

void CGalleryManageDlg::LoadRemembered() {
  const RememberedSettings& r = Remembered();
  m_nMirrorX = r.nMirrorX;
  m_nMirrorY = r.nMirrorY;
  m_nScaleOnScreen = r.nScaleOnScreen;
  m_nAngleOnScreen = r.nAngleOnScreen;
  m_dScaleX = r.dScaleX;
  m_dScaleY = r.dScaleY;
  m_dAngle = r.dAngle;
}

// Reads the controls without DDX validation, so no message box appears. Unparsable or out-of-range
// text leaves the member as it was: "abc" in a scale field keeps the previous factor.
void CGalleryManageDlg::ReadFieldsQuietly() {
  m_nMirrorX = IsDlgButtonChecked(IDC_MIRROR_X) == BST_CHECKED;
  m_nMirrorY = IsDlgButtonChecked(IDC_MIRROR_Y) == BST_CHECKED;
  m_nScaleOnScreen = IsDlgButtonChecked(IDC_SCALE_ON_SCREEN) == BST_CHECKED;
  m_nAngleOnScreen = IsDlgButtonChecked(IDC_ANGLE_ON_SCREEN) == BST_CHECKED;
  CString text;
  double v = 0;
  GetDlgItemText(IDC_SCALE_X, text);
  if (ParseDouble(text, v) && IsScaleInRange(v)) m_dScaleX = v;
  GetDlgItemText(IDC_SCALE_Y, text);
  if (ParseDouble(text, v) && IsScaleInRange(v)) m_dScaleY = v;
  GetDlgItemText(IDC_ANGLE, text);
  if (ParseDouble(text, v) && std::fabs(v) <= 1000000) m_dAngle = v;
}

void CGalleryManageDlg::StoreRemembered() {
  ReadFieldsQuietly();
  RememberedSettings& r = Remembered();
  r.nMirrorX = m_nMirrorX;
  r.nMirrorY = m_nMirrorY;
  r.nScaleOnScreen = m_nScaleOnScreen;
  r.nAngleOnScreen = m_nAngleOnScreen;
  r.dScaleX = m_dScaleX;
  r.dScaleY = m_dScaleY;
  r.dAngle = m_dAngle;
  // The folder and block are replaced only when something is selected; otherwise the previously
  // remembered ones stay. strBlock is the row text, relative to the folder.
  if (m_tree.GetSafeHwnd() && m_tree.GetSelectedItem()) r.strFolder = GetSelectedFolderPath();
  if (m_list.GetSafeHwnd()) {
    const int row = m_list.GetCurSel();
    if (row >= 0) r.strBlock = GetRowText(row);
  }
}

CGalleryBlockPlacer::Settings CGalleryManageDlg::ReadSettings() {
  ReadFieldsQuietly();
  CGalleryBlockPlacer::Settings s;
  s.bScaleOnScreen = m_nScaleOnScreen != 0;
  s.bAngleOnScreen = m_nAngleOnScreen != 0;
  // A mirror counts only when its member is exactly 1.
  s.bMirrorX = m_nMirrorX == 1;
  s.bMirrorY = m_nMirrorY == 1;
  s.dScaleX = m_dScaleX;
  s.dScaleY = m_dScaleY;
  s.dAngle = m_dAngle;
  return s;
}

// ---- tree -----------------------------------------------------------------------------------

void CGalleryManageDlg::FillTree() {
  m_tree.DeleteAllItems();
  // This root is the only top-level item. Its path is "" because GetTreeItemPath stops at the item
  // without a parent.
  HTREEITEM root = m_tree.InsertItem(_T("所有图库"));
  CStringArray names;
  m_reader.GetClassNames(names, true);
  for (int i = 0; i < names.GetSize(); ++i) {
    HTREEITEM item = m_tree.InsertItem(names[i], root);
    InsertSubFolders(item, names[i]);
  }
  // The folder of the last dialog, found by its path.
  const CString wanted = Remembered().strFolder;
  HTREEITEM found = nullptr;
  // Walks the whole tree in order until the path matches case-insensitively. An empty remembered
  // folder would match the root, but the test below does not select in that case.
  for (HTREEITEM h = root; h && !found; MfcUtils::FindNextTreeItem(&m_tree, h, h))
    if (GetTreeItemPath(h).CompareNoCase(wanted) == 0) found = h;
  if (found && !wanted.IsEmpty()) {
    m_tree.SelectItem(found);
    m_tree.EnsureVisible(found);
  }
  // With nothing selected the list stays empty, and the first level is shown instead.
  if (!m_tree.GetSelectedItem()) m_tree.Expand(root, TVE_EXPAND);
}

void CGalleryManageDlg::InsertSubFolders(HTREEITEM hParent, const CString& strPath) {
  CStringArray names;
  // The whole folder tree is built up front, recursing with the parent's path relative to the
  // root.
  m_reader.GetSubClassNames(strPath, names);
  for (int i = 0; i < names.GetSize(); ++i) {
    HTREEITEM item = m_tree.InsertItem(names[i], hParent);
    InsertSubFolders(item, strPath + _T("\\") + names[i]);
  }
}

CString CGalleryManageDlg::GetTreeItemPath(HTREEITEM hItem) const {
  CString path;
  // Walks up until the root item, which is not included: root > "Pipes" > "Valves" gives
  // "Pipes\Valves".
  for (HTREEITEM h = hItem; h && m_tree.GetParentItem(h); h = m_tree.GetParentItem(h))
    path = path.IsEmpty() ? m_tree.GetItemText(h) : m_tree.GetItemText(h) + _T("\\") + path;
  return path;
}

CString CGalleryManageDlg::GetSelectedFolderPath() const { return GetTreeItemPath(m_tree.GetSelectedItem()); }

// ---- list and grid --------------------------------------------------------------------------

CString CGalleryManageDlg::GetRowText(int nRow) const {
  CString text;
  if (nRow >= 0 && nRow < m_list.GetCount()) m_list.GetText(nRow, text);
  return text;
}

CString CGalleryManageDlg::GetRowFullPath(int nRow) const {
  // Row text may itself contain "\" for an item in a subfolder. With the root selected, "\Gate" is
  // trimmed to "Gate".
  CString path = GetSelectedFolderPath() + _T("\\") + GetRowText(nRow);
  path.TrimLeft(_T('\\'));
  return path;
}

CString CGalleryManageDlg::FolderPart(const CString& strFullPath) {
  // "Pipes\Valves\Gate" splits into folder "Pipes\Valves" and block "Gate"; without a slash the
  // folder is "" and the block is the whole text.
  const int slash = strFullPath.ReverseFind(_T('\\'));
  return slash < 0 ? CString() : strFullPath.Left(slash);
}

CString CGalleryManageDlg::BlockName(const CString& strFullPath) {
  const int slash = strFullPath.ReverseFind(_T('\\'));
  return slash < 0 ? strFullPath : strFullPath.Mid(slash + 1);
}

bool CGalleryManageDlg::IsRowLocal(int nRow) {
  // An out-of-range row, including GetCurSel's -1, is not local, so callers can pass the selection
  // unchecked. Local means the item's .dwg exists under the root.
  if (nRow < 0 || nRow >= m_list.GetCount()) return false;
  const CString full = GetRowFullPath(nRow);
  return m_reader.IsItemExist(FolderPart(full), BlockName(full));
}

void CGalleryManageDlg::AddThumbnail(const CString& strFullPath) {
  CString caption;
  const CString slide = m_reader.GetShowSldFileName(strFullPath, true);
  // Only online items get the caption that IsOnlineItem supplies, shown under the cached slide.
  if (m_reader.IsOnlineItem(strFullPath, caption))
    m_grid.InsertFormSld(slide, caption);
  else
    m_grid.InsertFormSld(slide);
}

// Relies on the list and the grid holding the same items at the same indexes.
void CGalleryManageDlg::RemakeThumbnail(int nRow) {
  const CString full = GetRowFullPath(nRow);
  CString caption;
  const CString slide = m_reader.GetShowSldFileName(full, true);
  m_grid.SetItemBmpFormSld(nRow, slide, m_reader.IsOnlineItem(full, caption) ? caption.GetString() : nullptr);
  m_grid.SetItemText(nRow, GetRowText(nRow));
}

void CGalleryManageDlg::FillList() {
  m_list.ResetContent();
  // The list and grid are emptied and refilled together, so index i is the same item in both.
  m_grid.DeleteAllItems();
  if (!m_tree.GetSelectedItem()) return;
  const CString folder = GetSelectedFolderPath();
  CStringArray names;
  m_reader.GetAllItemNames(folder, names, true);
  int selected = -1;
  for (int i = 0; i < names.GetSize(); ++i) {
    m_list.AddString(names[i]);
    CString full = folder + _T("\\") + names[i];
    full.TrimLeft(_T('\\'));
    AddThumbnail(full);
    m_grid.SetItemText(i, names[i]);
    // The remembered block is preferred, compared case-insensitively; otherwise the first row is
    // selected, and none when the folder is empty.
    if (selected < 0 && names[i].CompareNoCase(Remembered().strBlock) == 0) selected = i;
  }
  if (selected < 0 && m_list.GetCount() > 0) selected = 0;
  if (selected >= 0) SelectRow(selected);
}

void CGalleryManageDlg::SelectRow(int nRow) {
  m_list.SetCurSel(nRow);
  m_grid.SetItemState(nRow, GVIS_SELECTED);
  m_grid.SetFocus(nRow);
}

// ---- statistics, buttons and rows -----------------------------------------------------------

int CGalleryManageDlg::GetTotalRows() const { return CeilDiv(m_list.GetCount(), m_grid.GetColumnCount()); }

int CGalleryManageDlg::GetCurrentRow() const {
  const int row = m_list.GetCurSel();
  // Gives a 1-based grid row: selection index 4 with 3 columns gives CeilDiv(5, 3) = 2; with no
  // selection it gives 0.
  return row < 0 ? 0 : CeilDiv(row + 1, m_grid.GetColumnCount());
}

void CGalleryManageDlg::UpdateStatistics() {
  const int count = m_list.GetCount();
  int local = 0;
  // Each row's .dwg is checked on disk, so this costs one file test per item on every Refresh.
  for (int i = 0; i < count; ++i)
    if (IsRowLocal(i)) ++local;
  CString text;
  text.Format(_T("%d"), count);
  SetDlgItemText(IDC_TOTAL, text);
  text.Format(_T("%d"), GetTotalRows());
  SetDlgItemText(IDC_TOTAL_ROWS, text);
  text.Format(_T("%d"), GetCurrentRow());
  SetDlgItemText(IDC_CURRENT_ROW, text);
  text.Format(_T("%d"), local);
  SetDlgItemText(IDC_LOCAL_COUNT, text);
  text.Format(_T("%d"), count - local);
  SetDlgItemText(IDC_ONLINE_COUNT, text);
}

void CGalleryManageDlg::UpdateButtons() {
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  HTREEITEM folder = m_tree.GetSelectedItem();
  // below is true only for a folder other than the "all galleries" root.
  const bool below = folder && m_tree.GetParentItem(folder);
  const int row = m_list.GetCurSel();
  const bool local = IsRowLocal(row);
  enable(IDC_NEW_FOLDER, folder != nullptr);
  enable(IDC_IMPORT, folder != nullptr);
  enable(IDC_EXPORT, folder != nullptr);
  // Folder rename and delete are allowed only when no item under the folder is online-only.
  const bool allLocal = below && m_reader.IsAllItemsLocal(GetSelectedFolderPath());
  enable(IDC_RENAME_FOLDER, allLocal);
  enable(IDC_DELETE_FOLDER, allLocal);
  enable(IDC_NEW_ITEM, below);
  // Rename and repick apply only to local items directly in the selected folder; rows that name a
  // subfolder item can still be deleted and placed.
  const bool plain = local && GetRowText(row).Find(_T('\\')) < 0;
  enable(IDC_RENAME_ITEM, plain);
  enable(IDC_REPICK_ITEM, plain);
  enable(IDC_DELETE_ITEM, local);
  enable(IDC_PLACE, local);
  const int current = GetCurrentRow(), total = GetTotalRows();
  // With 3 rows and row 1 current, only Next and Last are enabled; with no selection current is 0,
  // so Next and Last stay on while total is above 0.
  enable(IDC_FIRST_ROW, current > 1);
  enable(IDC_PREV_ROW, current > 1);
  enable(IDC_NEXT_ROW, current < total);
  enable(IDC_LAST_ROW, current < total);
}

void CGalleryManageDlg::Refresh() {
  UpdateStatistics();
  UpdateButtons();
}

void CGalleryManageDlg::EnableScaleFields() {
  // Values taken on screen make their typed fields (and the angle pick button) read-only.
  const bool scaleOnScreen = IsDlgButtonChecked(IDC_SCALE_ON_SCREEN) == BST_CHECKED;
  const bool angleOnScreen = IsDlgButtonChecked(IDC_ANGLE_ON_SCREEN) == BST_CHECKED;
  for (int id : {IDC_SCALE_X, IDC_SCALE_Y})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!scaleOnScreen);
  for (int id : {IDC_ANGLE, IDC_PICK_ANGLE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!angleOnScreen);
}

// Steps the selection by one grid row. With 10 items and 4 columns, from index 5 Prev gives 1 and
// Next gives 9; from 7, Next stays at 7 because 11 is past the end. With no selection (-1), Next
// gives 3, and -1 is otherwise clamped to 0.
void CGalleryManageDlg::OnMoveRow(int nCommand) {
  const int count = m_list.GetCount();
  if (count == 0) return;
  const int columns = m_grid.GetColumnCount();
  const int row = m_list.GetCurSel();
  int next = row;
  switch (nCommand) {
    case IDC_FIRST_ROW:
      next = 0;
      break;
    case IDC_PREV_ROW:
      next = std::max(0, row - columns);
      break;
    case IDC_NEXT_ROW:
      if (row + columns < count) next = row + columns;
      break;
    case IDC_LAST_ROW:
      next = count - 1;
      break;
  }
  if (next < 0) next = 0;
  SelectRow(next);
  Refresh();
}

// ---- messages -------------------------------------------------------------------------------

BOOL CGalleryManageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Every list notification is handled here; a selection change is mirrored into the grid before
  // the statistics and buttons are refreshed.
  if (id == IDC_LIST) {
    if (code == LBN_SELCHANGE) {
      const int row = m_list.GetCurSel();
      if (row >= 0) {
        m_grid.SetItemState(row, GVIS_SELECTED);
        m_grid.SetFocus(row);
      }
      Refresh();
    }
    return TRUE;
  }
  // Only button clicks are dispatched below; menu commands arrive with code 0, which equals
  // BN_CLICKED, so the context menu ids share these cases.
  if (code != BN_CLICKED) return CMoxResizeDialog::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_FIND: OnFind(); return TRUE;
    case IDC_NEW_FOLDER: OnNewFolder(); return TRUE;
    case IDC_RENAME_FOLDER: OnRenameFolder(); return TRUE;
    case IDC_DELETE_FOLDER: OnDeleteFolder(); return TRUE;
    case IDC_IMPORT: OnImport(); return TRUE;
    case IDC_EXPORT: OnExport(); return TRUE;
    case IDC_NEW_ITEM: case ID_MENU_NEW: OnNewItem(); return TRUE;
    case IDC_RENAME_ITEM: case ID_MENU_RENAME: OnRenameItem(); return TRUE;
    case IDC_REPICK_ITEM: case ID_MENU_REPICK: OnRepickItem(); return TRUE;
    case IDC_DELETE_ITEM: case ID_MENU_DELETE: OnDeleteItem(); return TRUE;
    case IDC_PLACE: OnPlace(); return TRUE;
    case IDC_FIRST_ROW: case IDC_PREV_ROW: case IDC_NEXT_ROW: case IDC_LAST_ROW: OnMoveRow(id); return TRUE;
    case IDC_SCALE_ON_SCREEN: case IDC_ANGLE_ON_SCREEN: EnableScaleFields(); return TRUE;
    case IDC_PICK_SCALE: OnPickScale(); return TRUE;
    case IDC_PICK_ANGLE: OnPickAngle(); return TRUE;
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

BOOL CGalleryManageDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // Any change of tree selection rebuilds the list and grid for the new folder.
  if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_SELCHANGEDW) {
    FillList();
    Refresh();
    return TRUE;
  }
  return CMoxResizeDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGalleryManageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kAcadKeepFocus:
      return TRUE;
    case WM_NCLBUTTONDOWN:
      // kHitHelp is compared with the hit-test code in wParam; other non-client clicks go on to
      // the base handler.
      if (wParam == kHitHelp) {
        // The question window on its own site's question page, the only site it trusts; none
        // set, none opened.
        const CString url = CAskBarHtmlView::GetAskHomeURL();
        if (!url.IsEmpty()) SharedkitUtils::ShowAskBarDlgAndGotoURL(url);
        return 0;
      }
      break;
    case WM_BMPGRID_RBUTTONDOWN:
      OnContextMenu();
      return 0;
    case WM_BMPGRID_NOTIFY:
      // wParam carries a pointer to the grid's notification; a zero wParam is answered with 0.
      return wParam ? OnGridNotify(*reinterpret_cast<const BmpGridNotify*>(wParam)) : 0;
    case WM_GALLERY_ITEM_DOWNLOADED:
      OnItemDownloaded(lParam);
      return 0;
  }
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

void CGalleryManageDlg::OnSize(UINT nType, int cx, int cy) {
  CMoxResizeDialog::OnSize(nType, cx, cy);
  // OnSize can arrive while the dialog is being created, before the list exists.
  if (m_list.GetSafeHwnd()) Refresh();
}

LRESULT CGalleryManageDlg::OnGridNotify(const BmpGridNotify& notify) {
  // While hidden, grid notifications are answered with -1 and ignored.
  if (!IsWindowVisible()) return -1;
  // Only indexes inside the list are taken, which keeps list and grid in step.
  if (notify.nCode == BMPGRID_SELCHANGE && notify.nItemIndex >= 0 && notify.nItemIndex < m_list.GetCount()) {
    m_list.SetCurSel(notify.nItemIndex);
    Refresh();
  } else if (notify.nCode == BMPGRID_LBTNDBLCLK && notify.nItemIndex >= 0 && notify.nItemIndex < m_list.GetCount()) {
    m_list.SetCurSel(notify.nItemIndex);
    OnDoubleClick(notify.nItemIndex);
  }
  return 1;
}

void CGalleryManageDlg::OnDoubleClick(int nRow) {
  // A local item is placed. Otherwise it is downloaded synchronously, with the downloading slide
  // shown first; the grid's Refresh repaints it before the call blocks.
  if (IsRowLocal(nRow)) {
    OnPlace();
    return;
  }
  const CString full = GetRowFullPath(nRow);
  m_grid.SetItemBmpFormSld(nRow, CGalleryFolderReader::GetDownloadingSldFileName());
  m_grid.SetItemText(nRow, GetRowText(nRow));
  m_grid.Refresh();
  TCHAR error[kErrorSize] = _T("");
  if (m_reader.DownloadItem(FolderPart(full), BlockName(full), error)) {
    // After a successful download GetShowSldFileName now finds the local slide.
    m_grid.SetItemBmpFormSld(nRow, m_reader.GetShowSldFileName(full, true));
  } else {
    ShowError(error);
    m_grid.SetItemBmpFormSld(nRow, CGalleryFolderReader::GetDownloadFailedSldFileName());
  }
  m_grid.SetItemText(nRow, GetRowText(nRow));
  Refresh();
}

void CGalleryManageDlg::OnItemDownloaded(LPARAM lParam) {
  std::unique_ptr<CGalleryDownloadedItem> item = CGalleryObserverPoster::TakeItem(lParam);
  if (!item || !m_list.GetSafeHwnd()) return;
  // Notifications for another gallery, or for the other manager (bSys compared with m_bOnline),
  // are ignored.
  if (item->bSys != m_bOnline || item->strGallery.CompareNoCase(m_strSpecialty) != 0) return;
  CString folder = item->strFolder;
  folder.TrimRight(_T('\\'));
  const CString full = folder.IsEmpty() ? item->strItem : folder + _T("\\") + item->strItem;
  // An item that is already local keeps its local thumbnail; only online rows show the freshly
  // cached slide.
  if (m_reader.IsItemExist(FolderPart(full), BlockName(full))) return;
  for (int row = 0; row < m_list.GetCount(); ++row)
    if (GetRowFullPath(row).CompareNoCase(full) == 0) RemakeThumbnail(row);
}

void CGalleryManageDlg::ShowError(LPCTSTR lpszError) {
  if (lpszError && *lpszError) AfxMessageBox(lpszError, MB_OK | MB_ICONSTOP);
}

void CGalleryManageDlg::OnContextMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, ID_MENU_NEW, _T("新建"));
  menu.AppendMenu(MF_STRING, ID_MENU_RENAME, _T("改名"));
  menu.AppendMenu(MF_STRING, ID_MENU_REPICK, _T("修改"));
  menu.AppendMenu(MF_STRING, ID_MENU_DELETE, _T("删除"));
  const int row = m_list.GetCurSel();
  // The three item commands are greyed when the grid is empty, nothing is selected, or the item is
  // not local. New stays enabled, and OnNewItem does its own test.
  const bool off = m_grid.GetCount() == 0 || row < 0 || !IsRowLocal(row);
  if (off)
    for (UINT id : {ID_MENU_RENAME, ID_MENU_REPICK, ID_MENU_DELETE}) menu.EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
  POINT at{0, 0};
  ::GetCursorPos(&at);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

// ---- find -----------------------------------------------------------------------------------

void CGalleryManageDlg::OnFind() {
  const CString previous = m_strLastFind;
  CString text;
  GetDlgItemText(IDC_FIND_TEXT, text);
  m_strLastFind = text;
  HTREEITEM first = nullptr;
  // The first match from the root serves both as the "not found" test and as the wrap-around
  // target.
  if (!MfcUtils::MatchTreeItemByText(&m_tree, text, first, m_tree.GetRootItem()) || !first) {
    AfxMessageBox(_T("没有找到！"), MB_OK | MB_ICONSTOP);
    return;
  }
  HTREEITEM start = m_tree.GetRootItem();
  // Repeating the same text (case-insensitively) continues after the current selection. With
  // matches A then B, clicks select A, then B, then A again; new text starts from the root.
  if (text.CompareNoCase(previous) == 0 && m_tree.GetSelectedItem()) {
    HTREEITEM next = nullptr;
    start = MfcUtils::FindNextTreeItem(&m_tree, m_tree.GetSelectedItem(), next) && next ? next : m_tree.GetRootItem();
  }
  HTREEITEM found = nullptr;
  if (!MfcUtils::MatchTreeItemByText(&m_tree, text, found, start) || !found) found = first;
  m_tree.SelectItem(found);
  m_tree.Expand(found, TVE_EXPAND);
  m_tree.EnsureVisible(found);
}

// ---- folders --------------------------------------------------------------------------------

void CGalleryManageDlg::OnNewFolder() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected) return;
  const CString path = GetSelectedFolderPath();
  CStringArray existing;
  m_reader.GetSubClassNames(path, existing);
  HTREEITEM child = m_tree.GetChildItem(selected);
  CString name;
  // The default name starts from the first child's text, or a fixed name when there are no
  // children, made unique against the existing subfolders.
  StringUtils::GetValidNewNamebyPrefix(child ? m_tree.GetItemText(child) : CString(_T("新目录")), existing, name);
  if (!SharedkitUtils::GetNewValueByDlg(_T("输入图库目录名称"), existing, name)) return;
  // Checked here to give the user a message; the reader applies its own name test again.
  if (!FileUtils::IsValidFileName(name)) {
    AfxMessageBox(_T("目录名称无效，添加失败！"), MB_OK | MB_ICONSTOP);
    return;
  }
  TCHAR error[kErrorSize] = _T("");
  if (!m_reader.CreateFolder(path, name, error)) {
    ShowError(error);
    return;
  }
  // The new folder is added to the tree directly, without a rebuild; selecting it refills the list
  // through the notification.
  HTREEITEM item = m_tree.InsertItem(name, selected);
  m_tree.SelectItem(item);
}

void CGalleryManageDlg::OnRenameFolder() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
  // The root has no parent and cannot be renamed.
  if (!parent) return;
  const CString parentPath = GetTreeItemPath(parent);
  const CString oldName = m_tree.GetItemText(selected);
  CStringArray existing;
  m_reader.GetSubClassNames(parentPath, existing);
  CString name = oldName;
  if (!SharedkitUtils::GetNewValueByDlg(_T("修改图库目录名称"), existing, name)) return;
  if (!FileUtils::IsValidFileName(name)) {
    AfxMessageBox(_T("目录名称无效，修改失败！"), MB_OK | MB_ICONSTOP);
    return;
  }
  // A change of case alone is ignored, so "Pipes" to "PIPES" does nothing on disk or in the tree.
  if (name.CompareNoCase(oldName) == 0) return;
  if (!m_reader.RenameFolder(parentPath, oldName, name)) return;
  m_tree.SetItemText(selected, name);
  // The remembered folder follows the new name, so a later FillTree can find it again.
  Remembered().strFolder = GetSelectedFolderPath();
}

void CGalleryManageDlg::OnDeleteFolder() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  const CString path = GetSelectedFolderPath();
  // The root's path is "", so the whole gallery cannot be deleted here.
  if (!selected || path.IsEmpty()) return;
  if (AfxMessageBox(_T("将会同时删除其下的所有图块，确认删除吗？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!m_reader.DeleteFolder(path)) return;
  m_tree.DeleteItem(selected);
  // If deleting the item left nothing selected, FillList empties the list and grid.
  if (!m_tree.GetSelectedItem()) {
    FillList();
    Refresh();
  }
}

bool CGalleryManageDlg::ChooseFolder(LPCTSTR lpszTitle, CString& strFolder) {
  return GalleryFolderBrowser::Browse(this, lpszTitle, strFolder);
}

void CGalleryManageDlg::OnExport() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected) return;
  CString target;
  if (!ChooseFolder(_T("请选择导出的目录："), target) || target.IsEmpty()) return;
  // The folder that will appear in the target is named after the selected folder, or "Gallery" for
  // the root; the user confirms before a folder of that name is replaced.
  const CString name = m_tree.GetParentItem(selected) ? m_tree.GetItemText(selected) : CString(_T("Gallery"));
  CString inTarget = target;
  inTarget.TrimRight(_T("\\/"));
  if (FileUtils::IsExist(inTarget + _T("\\") + name)) {
    CString ask;
    ask.Format(_T("此文件夹已包含名为“%s”的文件夹，是否替换？"), name.GetString());
    if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  TCHAR error[kErrorSize] = _T("");
  if (!m_reader.CopyFolderTo(GetSelectedFolderPath(), target, error)) ShowError(error);
}

void CGalleryManageDlg::OnImport() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected) return;
  CString source;
  if (!ChooseFolder(_T("请选择导入的目录："), source) || source.IsEmpty()) return;
  CString trimmed = source;
  trimmed.TrimRight(_T("\\/"));
  const CString name = FileUtils::GetFileName(trimmed);
  // Drive roots are refused: "C:\" trims to "C:", which has length 2 with a colon.
  if (name.IsEmpty() || (trimmed.GetLength() == 2 && trimmed[1] == _T(':'))) {
    AfxMessageBox(_T("不能选择磁盘根目录，导入失败！"), MB_OK | MB_ICONSTOP);
    return;
  }
  const CString path = GetSelectedFolderPath();
  if (m_reader.IsFolderExist(path, name)) {
    CString ask;
    ask.Format(_T("已包含名为“%s”的图库文件夹，是否替换？"), name.GetString());
    if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  TCHAR error[kErrorSize] = _T("");
  if (!m_reader.CopyFolderFrom(trimmed, path, error)) {
    ShowError(error);
    return;
  }
  // The current folder and fields are stored first, so FillTree reselects the same folder after
  // the rebuild.
  StoreRemembered();
  FillTree();
  HTREEITEM now = m_tree.GetSelectedItem();
  m_tree.Expand(now ? now : m_tree.GetRootItem(), TVE_EXPAND);
  FillList();
  Refresh();
}

// ---- blocks ---------------------------------------------------------------------------------

void CGalleryManageDlg::OnNewItem() {
  HTREEITEM selected = m_tree.GetSelectedItem();
  if (!selected || !m_tree.GetParentItem(selected)) return;
  const CString path = GetSelectedFolderPath();
  CStringArray existing;
  // Existing names are the row texts, including rows that name subfolder items.
  for (int i = 0; i < m_list.GetCount(); ++i) existing.Add(GetRowText(i));
  const int row = m_list.GetCurSel();
  CString name;
  StringUtils::GetValidNewNamebyPrefix(row >= 0 ? BlockName(GetRowText(row)) : CString(_T("新图块")), existing, name);
  if (!SharedkitUtils::GetNewValueByDlg(_T("输入图块名称"), existing, name)) return;
  if (!FileUtils::IsValidFileName(name)) {
    AfxMessageBox(_T("图块名称无效，添加失败！"), MB_OK | MB_ICONSTOP);
    return;
  }
  TCHAR error[kErrorSize] = _T("");
  bool made;
  {
    // The scope covers only the drawing selection; the error is shown after it ends.
    CEditorCommandScope pick(this);
    made = m_reader.CreateItemFromSelection(path, name, error);
  }
  if (!made) {
    ShowError(error);
    return;
  }
  // The index returned by AddString is used for the grid text and the selection; the thumbnail is
  // appended to the grid.
  const int added = m_list.AddString(name);
  CString full = path + _T("\\") + name;
  full.TrimLeft(_T('\\'));
  AddThumbnail(full);
  m_grid.SetItemText(added, name);
  SelectRow(added);
  Refresh();
}

void CGalleryManageDlg::OnRenameItem() {
  const int row = m_list.GetCurSel();
  if (row < 0 || !IsRowLocal(row)) return;
  const CString oldName = GetRowText(row);
  CStringArray existing;
  for (int i = 0; i < m_list.GetCount(); ++i) existing.Add(GetRowText(i));
  CString name = oldName;
  if (!SharedkitUtils::GetNewValueByDlg(_T("修改图块名称"), existing, name)) return;
  if (!FileUtils::IsValidFileName(name)) {
    AfxMessageBox(_T("图块名称无效，修改失败！"), MB_OK | MB_ICONSTOP);
    return;
  }
  if (name.CompareNoCase(oldName) == 0) return;
  TCHAR error[kErrorSize] = _T("");
  if (!m_reader.RenameItem(GetSelectedFolderPath(), oldName, name, error)) {
    ShowError(error);
    return;
  }
  // Deleting and reinserting at the same index keeps the list aligned with the grid row, which
  // only has its text changed.
  m_list.DeleteString(row);
  m_list.InsertString(row, name);
  m_grid.SetItemText(row, name);
  SelectRow(row);
  Refresh();
}

void CGalleryManageDlg::OnRepickItem() {
  const int row = m_list.GetCurSel();
  if (row < 0 || !IsRowLocal(row)) return;
  TCHAR error[kErrorSize] = _T("");
  bool made;
  {
    CEditorCommandScope pick(this);
    made = m_reader.RecreateItemFromSelection(GetSelectedFolderPath(), GetRowText(row), error);
  }
  if (!made) {
    ShowError(error);
    return;
  }
  // The slide was made again, so the thumbnail is reloaded from it.
  m_grid.SetItemBmpFormSld(row, m_reader.GetShowSldFileName(GetRowFullPath(row), true));
  m_grid.SetItemText(row, GetRowText(row));
}

void CGalleryManageDlg::OnDeleteItem() {
  const int row = m_list.GetCurSel();
  if (row < 0 || !IsRowLocal(row)) return;
  const CString full = GetRowFullPath(row);
  if (full.IsEmpty()) return;
  if (AfxMessageBox(_T("确认删除图块吗？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  TCHAR error[kErrorSize] = _T("");
  if (!m_reader.DeleteItem(full, error)) {
    ShowError(error);
    return;
  }
  m_list.DeleteString(row);
  // The grid row goes too. The selection moves to the row now at the same index, or to the
  // previous one when the last row was deleted.
  m_grid.Del(row);
  if (row < m_list.GetCount())
    SelectRow(row);
  else if (row > 0)
    SelectRow(row - 1);
  Refresh();
}

// ---- placement ------------------------------------------------------------------------------

void CGalleryManageDlg::OnPlace() {
  const int row = m_list.GetCurSel();
  // Placement needs a selected folder and a local item.
  if (!m_tree.GetSelectedItem() || row < 0 || !IsRowLocal(row)) return;
  const CString item = GetRowFullPath(row);
  CEditorCommandScope pick(this);
  CGalleryBlockPlacer placer(m_reader, m_monitor);
  // The placer calls the lambda whenever it needs settings, so it gets the field values current at
  // that moment.
  placer.Place(item, [this] { return ReadSettings(); });
}

void CGalleryManageDlg::OnPickScale() {
  CEditorCommandScope pick(this);
  // Only block references can be picked, and the filter list is freed by AutoResbuf.
  AutoResbuf filter(acutBuildList(RTDXF0, _T("INSERT"), RTNONE));
  AcDbObjectId id;
  if (!AcUiUtils::UserSelectSingleEntity(_T("\n选择提取缩放比例的块参照:"), id, filter)) return;
  AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
  if (ref.openStatus() != Acad::eOk) return;
  const AcGeVector3d s = ref->scaleFactors();
  // Reading the fields first keeps the other typed values, which UpdateData(FALSE) would otherwise
  // overwrite with the older members.
  ReadFieldsQuietly();
  // The factors keep their signs: a mirrored reference gives a negative one.
  m_nScaleOnScreen = 0;
  m_dScaleX = ThreeDecimals(s.x);
  m_dScaleY = ThreeDecimals(s.y);
  // Turning off on-screen scale, and then re-enabling the fields, makes the picked factors the
  // ones that are used.
  UpdateData(FALSE);
  EnableScaleFields();
}

void CGalleryManageDlg::OnPickAngle() {
  CEditorCommandScope pick(this);
  ReadFieldsQuietly();
  CString prompt;
  // The prompt offers the current angle in degrees as the default; cancelling or any result other
  // than RTNORM leaves it unchanged.
  prompt.Format(_T("\n指定旋转角度 <%g>:"), m_dAngle);
  ads_real angle = 0;
  if (acedGetAngle(nullptr, prompt, &angle) != RTNORM) return;
  // acedGetAngle gives radians, so 1.5708 becomes 90.000 degrees.
  m_dAngle = ThreeDecimals(angle * 180.0 / kPi);
  UpdateData(FALSE);
}
