// The layer merge dialog ("图层合并"): the layers to merge ticked in a list of every layer (or by
// picking entities in the drawing), a target layer typed, chosen or picked; OK merges them.
#pragma once

#include <win/Platform.h>

#include <ui/ComboBox.h>
#include <ui/ListCtrl.h>

#include "MoxResizeDialog.h"
#include "StrataResource.h"

class AFX_EXT_CLASS CMergeLayerDlg : public CMoxResizeDialog {
 public:
  enum { IDD = IDD_MERGE_LAYER };
  // The host's message asking whether a dialog keeps the focus while the host works.
  enum { WM_ACAD_KEEPFOCUS = 0x7101 };

  explicit CMergeLayerDlg(CWnd* pParent = nullptr);

  CListCtrl& GetLayerList() { return m_list; }
  CComboBox& GetTargetCombo() { return m_combo; }
  // Ticks the rows named by the layers (the name compared without case, the whole name); clears
  // every other tick first. Names that name no row are passed over.
  void TickLayers(const CStringArray& names);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPickLayers();
  void OnPickTarget();
  CListCtrl m_list;
  CComboBox m_combo;
};
