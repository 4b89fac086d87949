/*
 * Merges layers ticked in a list into one target layer. OnInitDialog fills the list and the combo
 * box with every layer name. The two pick buttons either tick source layers or fill the target
 * name from entities picked in the drawing. OnOK turns the ticked names back into ids, checks the
 * target name and creates the layer if needed, then hands both to LayerMerge::Merge. The list's
 * ticks and the combo's text are the state carried from picking to OK.
 */
#include "MergeLayerDlg.h"

#include "AcUiUtils.h"
#include "LayerMerge.h"
#include "LayerUtils.h"
#include "cad/AcDbLayerTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

CMergeLayerDlg::CMergeLayerDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

BOOL CMergeLayerDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_LAYER_LIST, this);
  m_combo.SubclassDlgItem(IDC_TARGET_LAYER, this);
  CRect client;
  m_list.GetClientRect(&client);
  // The columns share the client width: 400 pixels give 200 for the name and 160 for the
  // description.
  m_list.InsertColumn(0, L"图层名", LVCFMT_LEFT, client.Width() / 2);
  m_list.InsertColumn(1, L"说明", LVCFMT_LEFT, static_cast<int>(client.Width() * 0.4));
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);

  AcDbObjectIdArray layers;
  LayerUtils::GetAllLayerIds(layers);
  for (int i = 0; i < layers.length(); ++i) {
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layers[i], AcDb::kForRead);
    if (layer.openStatus() != Acad::eOk) continue;
    const ACHAR* name = nullptr;
    if (layer->getName(name) != Acad::eOk || !name) continue;
    const int row = m_list.InsertItem(m_list.GetItemCount(), name);
    m_list.SetItemText(row, 1, layer->description());
    // The combo gets the same names in the same table order, so SetCurSel(0) below shows the first
    // layer listed.
    m_combo.AddString(name);
  }
  m_combo.SetCurSel(0);
  return TRUE;
}

BOOL CMergeLayerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Only the two pick buttons are handled here; every other command, OK and Cancel among them,
  // goes to the base class.
  if (code == BN_CLICKED && id == IDC_PICK_LAYERS) {
    OnPickLayers();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_PICK_TARGET) {
    OnPickTarget();
    return TRUE;
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

void CMergeLayerDlg::TickLayers(const CStringArray& names) {
  // All ticks are cleared first, so after each pick only the layers of that pick are ticked.
  for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetCheck(row, FALSE);
  for (INT_PTR n = 0; n < names.GetSize(); ++n) {
    // The row of that very name: a longer name that merely begins with it is another layer.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
      // The match ignores case: the name "WALL" ticks the row "Wall".
      if (m_list.GetItemText(row, 0).CompareNoCase(names[n]) != 0) continue;
      m_list.SetCheck(row, TRUE);
      break;
    }
  }
}

void CMergeLayerDlg::OnPickLayers() {
  AcDbObjectIdArray entities;
  bool picked = false;
  {
    // The braces end the scope object's life as soon as the selection returns, before the list is
    // touched.
    CEditorCommandScope aside(this);
    picked = AcUiUtils::UserSelectEntities(nullptr, entities);
  }
  // A cancelled pick leaves the ticks as they were.
  if (!picked) return;
  AcDbObjectIdArray layers;
  LayerUtils::GetLayersOfEntities(entities, layers);
  CStringArray names;
  for (int i = 0; i < layers.length(); ++i) {
    const CString name = LayerUtils::GetLayerName(layers[i]);
    if (!name.IsEmpty()) names.Add(name);
  }
  TickLayers(names);
}

void CMergeLayerDlg::OnPickTarget() {
  AcDbObjectId entity;
  bool picked = false;
  {
    CEditorCommandScope aside(this);
    picked = AcUiUtils::UserSelectSingleEntity(L"\n选择目标层", entity);
  }
  if (!picked) return;
  const CString name = LayerUtils::GetLayerName(LayerUtils::GetEntityLayerId(entity));
  // Sets the combo's edit text, so the name shows even when it is typed rather than chosen from
  // the list.
  if (!name.IsEmpty()) m_combo.SetWindowText(name);
}

void CMergeLayerDlg::OnOK() {
  AcDbObjectIdArray merged;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (!m_list.GetCheck(row)) continue;
    // Names are looked up again at OK; a row whose layer cannot be found is skipped, and a repeat
    // id is added once.
    const AcDbObjectId id = LayerUtils::GetLayerIdByName(m_list.GetItemText(row, 0));
    if (!id.isNull() && !merged.contains(id)) merged.append(id);
  }
  if (merged.isEmpty()) {
    MessageBox(L"请选择需要合并的层");
    return;
  }
  CString target;
  m_combo.GetWindowText(target);
  target.Trim();
  if (target.IsEmpty()) {
    MessageBox(L"请输入目标层");
    return;
  }
  // The name is checked before anything is made or moves.
  if (!LayerUtils::IsValidLayerName(target)) {
    MessageBox(L"目标图层名无效：图层名不能含有 < > / \\ \" : ; ? * | , = ` 等字符，且不能超过 255 个字符。");
    return;
  }
  // Nothing has been made or moved before this point, so refusing creation leaves the drawing
  // unchanged.
  AcDbObjectId targetId = LayerUtils::GetLayerIdByName(target);
  if (targetId.isNull()) {
    if (MessageBox(L"目标图层不存在,是否创建?", L"图层不存在", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    targetId = LayerUtils::GetOrCreateLayer(target);
    if (targetId.isNull()) {
      MessageBox(L"无法创建目标图层，没有合并任何图层。");
      return;
    }
  }
  CStringArray kept;
  // On failure the dialog stays open.
  if (!LayerMerge::Merge(merged, targetId, kept)) {
    MessageBox(L"目标图层无法打开，没有合并任何图层。");
    return;
  }
  if (kept.GetSize() > 0) {
    CString list;
    // Layers kept by the merge are joined for the command line: ["A", "B"] prints "A, B".
    for (INT_PTR i = 0; i < kept.GetSize(); ++i) list += (i ? L", " : L"") + kept[i];
    acutPrintf(L"\n以下图层仍有对象或不能删除,已保留: %s", list.GetString());
  }
  // The dialog closes only here, after a merge that returned true.
  CMoxResizeDialog::OnOK();
}

LRESULT CMergeLayerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering TRUE keeps the keyboard focus on the dialog instead of letting the host take it
  // back.
  if (message == WM_ACAD_KEEPFOCUS) return TRUE;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
