/*
 * Edits the name, colour and width of each catalogue entry of one component type. FillGrid loads
 * the type's node from CCompInfoData, and SaveToCatalog rebuilds that node from every row and
 * replaces it. The width column is visible and editable only for line types. Names are checked as
 * they are edited for validity and case-insensitive uniqueness, and colours are picked with an
 * ellipsis button.
 */
#include "CompDefineGrid.h"

#include "AcadUtils.h"
#include "CompInfoData.h"
#include "ComponentGridColumns.h"
#include "LayerColorChoice.h"
#include "StringUtils.h"
#include "TakeoffNames.h"

// The one named colour text maps to 256; any other text is read as its leading integer, or 0 if it
// has none.
int CCompDefineGrid::ColorOfText(const CString& text) {
  if (text == L"随层") return 256;
  return _wtoi(text);
}

bool CCompDefineGrid::IsValidCompName(const CString& name) {
  CString reason;
  return TakeoffNames::Check(name, reason);
}

void CCompDefineGrid::OnSetup() {
  UseHints(TRUE);
  m_nEllipsisIndex = AddCellType(&m_ellipsis);
  ComponentGridColumns::Setup(*this, {{L"构件名称", 150}, {L"颜色", 80}, {L"宽度", 60}}, kColorCol, m_nEllipsisIndex);
  CUGCell def;
  GetColDefault(kWidthCol, &def);
  def.SetCellType(UGCT_DROPLIST);
  // The drop list offers widths 0 to 10, though OnEditFinish accepts any non-empty text.
  def.SetLabelText(L"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  SetColDefault(kWidthCol, &def);
}

void CCompDefineGrid::SetColorCell(long row, int color) {
  QuickSetText(kColorCol, row, AcadUtils::GetColor(color));
  QuickSetBackColor(kColorCol, row, AcadUtils::GetRGB(color));
}

void CCompDefineGrid::SetRow(long row, const CString& name, int color, double width) {
  QuickSetText(kNameCol, row, name);
  SetColorCell(row, color);
  CString text;
  text.Format(L"%g", width);
  QuickSetText(kWidthCol, row, text);
}

void CCompDefineGrid::FillGrid(KTN::CompType eType) {
  m_nType = eType;
  SetNumberRows(0, FALSE);
  // For types other than line, the width column is hidden at width 0, and OnColSized keeps it
  // there.
  SetColWidth(kWidthCol, IsLineType() ? 60 : 0);
  CCompTypeNode node;
  if (CCompInfoData::GetSingleton().GetCompTypeNode(eType, node)) {
    std::vector<COneCompNode> entries;
    node.GetNodes(entries, true);
    for (const COneCompNode& entry : entries) {
      AppendRow(FALSE);
      SetRow(GetNumberRows() - 1, entry.GetName(), static_cast<int>(entry.GetLayerColor()), entry.GetWidth());
    }
  }
  RedrawAll();
  FitToWindow(kNameCol, kWidthCol);
}

bool CCompDefineGrid::SaveToCatalog() {
  CCompInfoData& data = CCompInfoData::GetSingleton();
  const auto eType = static_cast<KTN::CompType>(m_nType);
  CCompTypeNode node;
  // A type with no node makes the save fail, and the dialog reports it.
  if (!data.GetCompTypeNode(eType, node)) return false;
  node.ClearNodes();
  for (long row = 0; row < GetNumberRows(); ++row) {
    const int color = ColorOfText(QuickGetText(kColorCol, row));
    // Non-numeric width text becomes 0.
    const double width = _wtof(QuickGetText(kWidthCol, row));
    node.AddNode(COneCompNode(QuickGetText(kNameCol, row), static_cast<UINT>(color), width));
  }
  return data.ReplaceCompTypeNode(eType, node);
}

bool CCompDefineGrid::AddNewRow(CString& strError) {
  CStringArray names;
  for (long row = 0; row < GetNumberRows(); ++row) names.Add(QuickGetText(kNameCol, row));
  CString name;
  // The new name is built from the given head so that it differs from every name already in the
  // rows.
  if (!StringUtils::GetValidNewNamebyHead(L"新名称", names, name)) {
    strError = L"计算新名称失败！";
    return false;
  }
  const CCompInfoData& data = CCompInfoData::GetSingleton();
  const auto eType = static_cast<KTN::CompType>(m_nType);
  // The defaults are colour 1 and width 0 when the catalogue has none for the type.
  UINT color = 1;
  if (!data.GetLayerColor(eType, color)) color = 1;
  double width = 0;
  if (!data.GetWidth(eType, width)) width = 0;
  AppendRow(FALSE);
  const long row = GetNumberRows() - 1;
  SetRow(row, name, static_cast<int>(color), width);
  RedrawAll();
  FitToWindow(kNameCol, kWidthCol);
  GotoCell(kNameCol, row);
  return true;
}

bool CCompDefineGrid::DeleteCurRow(CString& strError) {
  const long row = GetCurrentRow();
  if (row < 0 || row >= GetNumberRows()) {
    strError = L"对不起，没有选中任何项！";
    return false;
  }
  DeleteRow(row);
  RedrawAll();
  return true;
}

int CCompDefineGrid::OnCanSizeCol(int col) { return col != kWidthCol || IsLineType(); }

void CCompDefineGrid::OnColSized(int col, int* width) {
  if (col == kWidthCol && !IsLineType()) *width = 0;
}

void CCompDefineGrid::OnLClicked(int col, long row, int updn, RECT*, POINT*, BOOL processed) {
  // Acts only on an unhandled button press over a data row.
  if (!updn || processed || row < 0) return;
  if (col == kNameCol || (col == kWidthCol && IsLineType())) StartEdit(col, row, 0);
}

int CCompDefineGrid::OnEditStart(int col, long, CWnd**) {
  return col == kNameCol || (col == kWidthCol && IsLineType());
}

int CCompDefineGrid::OnEditFinish(int col, long row, CWnd*, LPCTSTR string, BOOL cancelFlag) {
  if (cancelFlag) return TRUE;
  const CString text = string ? string : L"";
  // Empty text is rejected in every column.
  if (text.IsEmpty()) return FALSE;
  if (col != kNameCol) return TRUE;
  CString reason;
  if (!TakeoffNames::Check(text, reason)) {
    MessageBox(reason);
    return FALSE;
  }
  // The row's own name, compared ignoring case, passes. Without this check the scan below would
  // match the row itself. For example, a name changed only in case, abc to ABC, is accepted.
  if (text.CompareNoCase(QuickGetText(kNameCol, row)) == 0) return TRUE;
  for (long r = 0; r < GetNumberRows(); ++r) {
    if (text.CompareNoCase(QuickGetText(kNameCol, r)) == 0) {
      MessageBox(L"对不起，该构件名称已经存在！");
      return FALSE;
    }
  }
  return TRUE;
}

int CCompDefineGrid::OnCellTypeNotify(long ID, int col, long row, long msg, long) {
  // Only the ellipsis button of the colour column opens the chooser. The cell changes only when
  // the chooser returns true.
  if (ID != m_nEllipsisIndex || msg != UGCT_ELLIPSISBUTTONCLICK || col != kColorCol) return TRUE;
  int chosen = 0;
  if (LayerColorChoice::Choose(ColorOfText(QuickGetText(col, row)), chosen)) {
    SetColorCell(row, chosen);
    RedrawAll();
  }
  return TRUE;
}
