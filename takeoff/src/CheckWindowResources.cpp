// The dialog templates of the component check window and of the matching settings dialogs.
#include "CompCheckDlg.h"
#include "LineFilterInfoDlg.h"
#include "PointCombineInfoDlg.h"
#include "TakeoffResources.h"

#include <ui/CommCtrl.h>

namespace TakeoffResources {

// Appends three in-memory dialog templates, with sizes in dialog units: the line-filter settings
// dialog, the point-combine settings dialog and the component check window. Each control entry
// gives its window class, text, id and styles, followed by its placement.
void AddCheckWindowDialogs(std::vector<ktn::ui::DialogTemplate>& dialogs) {
  // kFrame gives the two settings dialogs a fixed frame. The check window uses WS_THICKFRAME
  // instead, so it can be resized, and CCompCheckDlg lays its controls out again with SetResize.
  const DWORD kFrame = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // Group boxes have no WS_TABSTOP, so tabbing passes over them.
  const DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
  // Line-filter settings: a group box holding two check boxes, with OK and Cancel below it.
  dialogs.push_back({CLineFilterInfoDlg::IDD,
                     kFrame,
                     0,
                     0,
                     0,
                     140,
                     74,
                     L"设置参数",
                     L"宋体",
                     9,
                     {{L"Button", L"", CLineFilterInfoDlg::IDC_GROUP, kGroup, 0, 7, 4, 126, 42},
                      {L"Button", L"区分图层", CLineFilterInfoDlg::IDC_CASE_LAYER, kCheck, 0, 20, 16, 60, 10},
                      {L"Button", L"区分颜色", CLineFilterInfoDlg::IDC_CASE_COLOR, kCheck, 0, 20, 30, 60, 10},
                      {L"Button", L"确认", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 24, 53, 44, 14},
                      {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 78, 53, 44, 14}}});
  // Same size, group box and OK and Cancel as the line-filter dialog, but with four check boxes
  // set two by two inside the group box.
  dialogs.push_back({CPointCombineInfoDlg::IDD,
                     kFrame,
                     0,
                     0,
                     0,
                     140,
                     74,
                     L"设置参数",
                     L"宋体",
                     9,
                     {{L"Button", L"", CPointCombineInfoDlg::IDC_GROUP, kGroup, 0, 7, 4, 126, 42},
                      {L"Button", L"区分图层", CPointCombineInfoDlg::IDC_CASE_LAYER, kCheck, 0, 16, 16, 52, 10},
                      {L"Button", L"区分颜色", CPointCombineInfoDlg::IDC_CASE_COLOR, kCheck, 0, 74, 16, 52, 10},
                      {L"Button", L"区分镜像", CPointCombineInfoDlg::IDC_CASE_MIRROR, kCheck, 0, 16, 30, 52, 10},
                      {L"Button", L"区分旋转", CPointCombineInfoDlg::IDC_CASE_ROTATE, kCheck, 0, 74, 30, 52, 10},
                      {L"Button", L"确认", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 24, 53, 44, 14},
                      {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 78, 53, 44, 14}}});
  using D = CCompCheckDlg;
  // None of the check window's buttons carries BS_DEFPUSHBUTTON, so none of them is the default
  // button.
  const DWORD kPush = WS_VISIBLE | WS_TABSTOP;
  // The check window has the type tree on the left and the data and detail grids stacked on the
  // right. Unit, precision and action controls run along the bottom. The two grids are empty
  // static controls that CCompCheckDlg attaches its grid objects to. IDC_UNIT_M carries WS_GROUP,
  // so m and mm form one radio group. The back button lacks WS_VISIBLE and sits at the top-left
  // corner; Shrink shows it when the window is cut down to it.
  dialogs.push_back(
      {D::IDD,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
       0,
       0,
       0,
       400,
       258,
       L"构件核查",
       L"宋体",
       9,
       {{L"Button", L"构件类型", D::IDC_GROUP_TYPES, kGroup, 0, 7, 4, 90, 226},
        {WC_TREEVIEW, L"", D::IDC_TYPE_TREE,
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
         12, 16, 80, 209},
        {L"Button", L"构件数据(双击左键返查图纸,单击右键设置数据)", D::IDC_GROUP_DATA, kGroup, 0, 102, 4, 291, 128},
        {L"Static", L"", D::IDC_DATA_GRID, WS_VISIBLE, 0, 107, 16, 281, 111},
        {L"Button", L"构件明细", D::IDC_GROUP_DETAIL, kGroup, 0, 102, 135, 291, 95},
        {L"Static", L"", D::IDC_DETAIL_GRID, WS_VISIBLE, 0, 107, 147, 281, 78},
        {L"Static", L"单位:", -1, WS_VISIBLE, 0, 7, 240, 22, 8},
        {L"Button", L"m", D::IDC_UNIT_M, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 30, 238, 24, 12},
        {L"Button", L"mm", D::IDC_UNIT_MM, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 56, 238, 28, 12},
        {L"Static", L"精度:", -1, WS_VISIBLE, 0, 92, 240, 22, 8},
        {WC_COMBOBOX, L"", D::IDC_PRECISION, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 116, 237, 40, 60},
        {L"Button", L"刷新", D::IDC_REFRESH, kPush, 0, 230, 237, 50, 14},
        {L"Button", L"导出Excel", D::IDC_EXPORT, kPush, 0, 285, 237, 50, 14},
        {L"Button", L"关闭", IDCANCEL, kPush, 0, 343, 237, 50, 14},
        {L"Button", L"返回", D::IDC_BACK, WS_TABSTOP, 0, 7, 7, 40, 14}}});
}

}  // namespace TakeoffResources
