// The layer merge dialog run by its command in the host: ticks and the target set as a user would,
// the merged drawing saved and read back by ezdxf, one U taking the merge back; the dialog's
// refusals leave it open with the drawing unchanged; a pick ticks the layer of that very name.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <MessageBoxExpectations.h>

#include "MergeLayerDlg.h"
#include "StrataHostFixture.h"
#include "cad/AcDbDatabase.h"

namespace {

using stratatest::StrataHostTest;

// Layers used in model space, paper space, a block definition and on a locked layer; the current
// layer among them.
const char* kMergeDrawing =
    "for name in ['AB', 'A', 'B', 'L', 'K']:\n"
    "    doc.layers.add(name)\n"
    "doc.layers.get('L').lock()\n"
    "blk = doc.blocks.new('BLK')\n"
    "blk.add_line((0, 0), (1, 1), dxfattribs={'layer': 'A'})\n"
    "msp = doc.modelspace()\n"
    "msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'A'})\n"
    "msp.add_line((0, 20), (10, 20), dxfattribs={'layer': 'L'})\n"
    "msp.add_line((0, 30), (10, 30), dxfattribs={'layer': 'B'})\n"
    "msp.add_line((0, 40), (10, 40), dxfattribs={'layer': 'AB'})\n"
    "msp.add_blockref('BLK', (50, 0), dxfattribs={'layer': 'K'})\n"
    "doc.layout('Layout1').add_line((0, 0), (10, 0), dxfattribs={'layer': 'A'})\n"
    "doc.header['$CLAYER'] = 'A'\n";

// What the merged drawing holds: its layers, the current one and every entity's layer.
const char* kReport =
    "print('LAYERS', sorted(l.dxf.name for l in doc.layers))\n"
    "print('CLAYER', doc.header.get('$CLAYER'))\n"
    "print('MODEL', [e.dxf.layer for e in doc.modelspace()])\n"
    "print('PAPER', [e.dxf.layer for e in doc.layout('Layout1')])\n"
    "print('BLOCK', [e.dxf.layer for e in doc.blocks.get('BLK')])\n"
    "print('LOCKED', [l.dxf.name for l in doc.layers if l.is_locked()])\n";

// The dialog the responder found, given steps to take on it in turn (one per idle of its loop).
class DialogSteps {
 public:
  using Step = std::function<void(CMergeLayerDlg&)>;
  explicit DialogSteps(std::vector<Step> steps) : m_steps(std::move(steps)) {
    ktn::ui::SetModalResponder([this](HWND h) {
      auto* dlg = dynamic_cast<CMergeLayerDlg*>(CWnd::FromHandlePermanent(h));
      if (!dlg || m_next >= m_steps.size()) return false;
      m_steps[m_next++](*dlg);
      return true;
    });
  }
  ~DialogSteps() { ktn::ui::SetModalResponder(nullptr); }
  size_t Taken() const { return m_next; }

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

void Tick(CMergeLayerDlg& dlg, const std::vector<CString>& names) {
  CListCtrl& list = dlg.GetLayerList();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    bool tick = false;
    for (const CString& n : names) tick = tick || list.GetItemText(row, 0) == n;
    list.SetCheck(row, tick);
  }
}

void Press(CMergeLayerDlg& dlg, int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

std::vector<std::wstring> Ticked(CMergeLayerDlg& dlg) {
  std::vector<std::wstring> out;
  CListCtrl& list = dlg.GetLayerList();
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.GetCheck(row)) out.push_back(list.GetItemText(row, 0).str());
  return out;
}

using MergeLayerDlgTest = StrataHostTest;

TEST_F(MergeLayerDlgTest, MergeMovesEntitiesOfEveryLayoutAndBlockAndOneUTakesItBack) {
  OpenDrawing(kMergeDrawing);
  const std::string before = ReadSaved(kReport, "before.dxf");
  ktntest::ScopedMessageBoxExpectation create(L"目标图层不存在,是否创建?", IDYES);
  DialogSteps steps({[](CMergeLayerDlg& dlg) {
    Tick(dlg, {L"A", L"L"});
    dlg.GetTargetCombo().SetWindowText(L"  T  ");
    Press(dlg, IDOK);
  }});
  script(L"KTN_HBTC\n");
  EXPECT_EQ(1u, steps.Taken());
  EXPECT_EQ(1, create.Count());
  EXPECT_EQ(0, OpenObjects());
  std::string out = ReadSaved(kReport + stratatest::StrataHostTest::MissingLayers());
  EXPECT_NE(out.find("LAYERS ['0', 'AB', 'B', 'Defpoints', 'K', 'T']"), std::string::npos) << out;
  // The merged current layer gives way to layer 0.
  EXPECT_NE(out.find("CLAYER 0"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL ['T', 'T', 'B', 'AB', 'K']"), std::string::npos) << out;
  EXPECT_NE(out.find("PAPER ['T']"), std::string::npos) << out;
  EXPECT_NE(out.find("BLOCK ['T']"), std::string::npos) << out;
  EXPECT_NE(out.find("MISSING []"), std::string::npos) << out;

  script(L"U\n");
  EXPECT_EQ(before, ReadSaved(kReport, "undone.dxf"));
}

TEST_F(MergeLayerDlgTest, ACurrentTargetStaysCurrentAndLayersStillUsedOrReservedAreKeptAndListed) {
  OpenDrawing(kMergeDrawing + std::string("doc.header['$CLAYER'] = 'B'\n"
                                           "doc.modelspace().add_line((0, 90), (1, 90), dxfattribs={'layer': 'Defpoints'})\n"));
  DialogSteps steps({[](CMergeLayerDlg& dlg) {
    Tick(dlg, {L"0", L"A", L"B", L"Defpoints"});
    dlg.GetTargetCombo().SetWindowText(L"B");
    Press(dlg, IDOK);
  }});
  const std::wstring transcript = script(L"KTN_HBTC\n");
  EXPECT_NE(std::wstring::npos, transcript.find(L"以下图层仍有对象或不能删除,已保留: 0, Defpoints")) << transcript;
  EXPECT_EQ(0, OpenObjects());
  const std::string out = ReadSaved(kReport + stratatest::StrataHostTest::MissingLayers());
  EXPECT_NE(out.find("LAYERS ['0', 'AB', 'B', 'Defpoints', 'K', 'L']"), std::string::npos) << out;
  EXPECT_NE(out.find("CLAYER B"), std::string::npos) << out;
  EXPECT_NE(out.find("MODEL ['B', 'L', 'B', 'AB', 'K', 'B']"), std::string::npos) << out;
  EXPECT_NE(out.find("MISSING []"), std::string::npos) << out;
}

// Each refusal keeps the dialog open and the drawing as it was; cancel ends it.
TEST_F(MergeLayerDlgTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
  OpenDrawing(kMergeDrawing);
  const std::string before = ReadSaved(kReport, "before.dxf");
  ktntest::ScopedMessageBoxExpectation none(L"请选择需要合并的层");
  ktntest::ScopedMessageBoxExpectation empty(L"请输入目标层");
  ktntest::ScopedMessageBoxExpectation invalid(L"目标图层名无效");
  ktntest::ScopedMessageBoxExpectation declined(L"目标图层不存在,是否创建?", IDNO);
  DialogSteps steps({
      [](CMergeLayerDlg& dlg) {
        Tick(dlg, {});
        Press(dlg, IDOK);
      },
      [](CMergeLayerDlg& dlg) {
        Tick(dlg, {L"A"});
        dlg.GetTargetCombo().SetWindowText(L"   ");
        Press(dlg, IDOK);
      },
      [](CMergeLayerDlg& dlg) {
        dlg.GetTargetCombo().SetWindowText(L"a*b");
        Press(dlg, IDOK);
      },
      [](CMergeLayerDlg& dlg) {
        dlg.GetTargetCombo().SetWindowText(L"新层");
        Press(dlg, IDOK);
      },
      [](CMergeLayerDlg& dlg) { Press(dlg, IDCANCEL); },
  });
  script(L"KTN_HBTC\n");
  EXPECT_EQ(5u, steps.Taken());
  EXPECT_EQ(1, none.Count());
  EXPECT_EQ(1, empty.Count());
  EXPECT_EQ(1, invalid.Count());
  EXPECT_EQ(1, declined.Count());
  EXPECT_EQ(0, OpenObjects());
  EXPECT_EQ(before, ReadSaved(kReport, "after.dxf"));
}

// A row "AB" above "A": picking an entity on A ticks A, not the first row beginning with it; the
// target picked from an entity takes that entity's layer name.
TEST_F(MergeLayerDlgTest, PicksTickTheRowOfThatVeryNameAndNameTheTarget) {
  OpenDrawing(kMergeDrawing);
  std::vector<std::wstring> ticked;
  CString target;
  DialogSteps steps({
      [](CMergeLayerDlg& dlg) { Press(dlg, IDC_PICK_LAYERS); },
      [&](CMergeLayerDlg& dlg) {
        ticked = Ticked(dlg);
        Press(dlg, IDC_PICK_TARGET);
      },
      [&](CMergeLayerDlg& dlg) {
        dlg.GetTargetCombo().GetWindowText(target);
        Press(dlg, IDCANCEL);
      },
  });
  // The row AB stands above A.
  script(L"KTN_HBTC\nW -1,-1 11,1\n\nW -1,29 11,31\n\n");
  EXPECT_EQ(3u, steps.Taken());
  EXPECT_EQ(std::vector<std::wstring>{L"A"}, ticked);
  EXPECT_STREQ(L"B", target);
  EXPECT_EQ(0, OpenObjects());
}

}  // namespace
