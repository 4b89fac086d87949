// The take-off's command table as the panel shows it: every command button's tip and icon, and the
// drawing view taking the focus for the layer commands that start by selecting.
#include "TakeoffFixture.h"

#include <ui/Input.h>
#include <ui/Profile.h>

#include "ButtonST.h"
#include "PickupQuantityDlg.h"
#include "TakeoffCommandTable.h"
#include "TakeoffResource.h"

// Before each test the memory profile is reset, the panel is created and shown, and messages are
// pumped so its buttons exist. After each test the panel is destroyed and the remembered names are
// cleared, so nothing carries over to the next test.
class TakeoffCommandTableTest : public TakeoffTest {
 protected:
  void SetUp() override {
    TakeoffTest::SetUp();
    if (HasFatalFailure()) return;
    ktn::ui::ResetMemoryProfile();
    dlg = CPickupQuantityDlg::GetPanel();
    ASSERT_NE(dlg, nullptr);
    dlg->ShowWindow(SW_SHOW);
    ktn::ui::PumpMessages();
  }
  void TearDown() override {
    CPickupQuantityDlg::DestroyPanel();
    CPickupQuantityDlg::RememberedNames().clear();
    TakeoffTest::TearDown();
  }
  CPickupQuantityDlg* dlg = nullptr;
};

// Every listed button must be a CButtonST with the row's tip and some icon. For rows that name a
// command, the table's descriptor for that command must carry the row's icon id. Rows with a null
// command check only the button.
TEST_F(TakeoffCommandTableTest, PanelButtonsShowTheTipsAndIconsOfTheirCommands) {
  const struct {
    UINT id;
    const wchar_t* command;  // null: the panel answers the button itself
    UINT icon;
    const wchar_t* tip;
  } rows[] = {
      {IDC_BTN_LG, L"KTN_LG", IDI_POINT_COUNT, L"量取个数。"},
      {IDC_BTN_XG, L"KTN_XG", IDI_SELECT_BLOCKS, L"选择图块，拾取个数。"},
      {IDC_BTN_SG, L"KTN_SG", IDI_SAMPLE_BLOCKS, L"筛选图块，统计个数。"},
      {IDC_BTN_ST, L"KTN_ST", IDI_SAMPLE_TEXTS, L"筛选内容相同的文字，统计个数。"},
      {IDC_BTN_LC, L"KTN_LC", IDI_HORIZONTAL_LINE, L"量取水平线长度。"},
      {IDC_BTN_LS, L"KTN_LS", IDI_VERTICAL_LINE, L"量取竖线长度。"},
      {IDC_BTN_XC, L"KTN_XC", IDI_SELECT_CURVES, L"选择直线、圆弧、多段线等，拾取长度。"},
      {IDC_BTN_SC, L"KTN_SC", IDI_SAMPLE_CURVES, L"筛选直线、圆弧、多段线等，统计长度。"},
      {IDC_BTN_LM, L"KTN_LM", IDI_POLYGON_AREA, L"量取任意多边形面积。"},
      {IDC_BTN_LR, L"KTN_LR", IDI_RECTANGLE_AREA, L"量取矩形面积。"},
      {IDC_BTN_XM, L"KTN_XM", IDI_INNER_POINT_AREA, L"拾取封闭区域内部点，计算面积。"},
      {IDC_BTN_SM, L"KTN_SM", IDI_SELECT_AREA, L"选择图案填充或组成封闭区域的对象，计算面积。"},
      {IDC_BTN_LAYER_ON_ALL, L"KTN_QKTC", IDI_LAYER_ON_ALL, L"打开所有图层。"},
      {IDC_BTN_LAYER_ISOLATE, L"KTN_GLTC", IDI_LAYER_ISOLATE, L"选择对象，关闭所有未选择对象所在图层。"},
      {IDC_BTN_LAYER_OFF, L"KTN_GBTC", IDI_LAYER_OFF, L"选择对象，关闭所在图层。"},
      {IDC_BTN_LAYER_SELECT, L"KTN_TCTY", IDI_LAYER_SELECT, L"选择对象，选中所在图层上的所有对象。"},
      {IDC_BTN_CLEAR, nullptr, IDI_CLEAR, L"清空当前数据。"},
      {IDC_BTN_DEFINE, L"KTN_GJDY", IDI_DEFINE, L"定义构件属性。"},
      {IDC_BTN_CHECK, L"KTN_GJHC", IDI_CHECK, L"核查图面上的所有构件，并可将构件工程量导出到Excel。"},
      {IDC_BTN_ADD_TO_TABLE, nullptr, IDI_ADD_TO_TABLE, L"将当前数据添加到工程量表格。"},
  };
  const CCommandTable& table = TakeoffCommandTable::Get();
  for (const auto& row : rows) {
    // dynamic_cast yields null when the control is not a CButtonST, which fails the assertion.
    auto* button = dynamic_cast<CButtonST*>(dlg->GetDlgItem(row.id));
    ASSERT_NE(button, nullptr) << row.id;
    EXPECT_EQ(button->GetTooltipText(), row.tip) << row.id;
    EXPECT_NE(button->GetIcon(), nullptr) << row.id;
    if (!row.command) continue;
    const CCommandDescriptor* command = table.Find(row.command);
    ASSERT_NE(command, nullptr) << row.command;
    EXPECT_EQ(command->icon, row.icon) << row.command;
  }
}

// Clicks each button in turn. The three layer commands that start by selecting must leave the
// focus on the drawing view. Layer on-all and KTN_XG must not.
TEST_F(TakeoffCommandTableTest, LayerButtonsThatSelectFirstGiveTheDrawingViewTheFocus) {
  ASSERT_NE(acedGetAcadDwgView(), nullptr);
  const struct {
    UINT id;
    bool selectsFirst;
  } rows[] = {{IDC_BTN_LAYER_ON_ALL, false},
              {IDC_BTN_LAYER_ISOLATE, true},
              {IDC_BTN_LAYER_OFF, true},
              {IDC_BTN_LAYER_SELECT, true},
              {IDC_BTN_XG, false}};
  for (const auto& row : rows) {
    // Each click starts with the focus on the panel, so a focus found on the view comes from that
    // click alone.
    dlg->SetFocus();
    CRect r;
    dlg->GetDlgItem(row.id)->GetWindowRect(&r);
    ktn::ui::Click(r.CenterPoint());
    ktn::ui::PumpMessages();
    EXPECT_EQ(::GetFocus() == acedGetAcadDwgView()->GetSafeHwnd(), row.selectsFirst) << row.id;
    // Clears what the click left typed on the host's command line before the next row.
    CadHost::instance().commandLine().clearTyped();
  }
}
