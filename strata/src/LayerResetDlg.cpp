/*
 * Runs the one-key layering dialog around the module's single page view. Opening the dialog
 * creates the view's window in place of the static control. OK reads the names and colours the
 * view holds and moves model space's text, dimensions and hatches onto their layers, and only then
 * closes the dialog.
 */
#include "LayerResetDlg.h"

#include "LayerEdits.h"
#include "LayerResetView.h"
#include "LayerUtils.h"
#include "cad/AcDbDimension.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbHatch.h"
#include "cad/AcDbMText.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbText.h"

CLayerResetDlg::CLayerResetDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

BOOL CLayerResetDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  // The view object outlives the dialog; each opening creates a new window for it in place of
  // IDC_PAGE_PLACE.
  CLayerResetView::Get().CreateFromStatic(IDC_PAGE_PLACE, this);
  return TRUE;
}

void CLayerResetDlg::ApplyLayering(const CString& textLayer, const AcCmColor& textColor, const CString& dimLayer,
                                   const AcCmColor& dimColor, const CString& hatchLayer, const AcCmColor& hatchColor) {
  // A layer that cannot be got or made gives the null id, and the entities of its kind then stay
  // where they are.
  const AcDbObjectId text = LayerUtils::GetOrCreateColorLayer(textLayer, textColor);
  const AcDbObjectId dim = LayerUtils::GetOrCreateColorLayer(dimLayer, dimColor);
  const AcDbObjectId hatch = LayerUtils::GetOrCreateColorLayer(hatchLayer, hatchColor);
  AcDbObjectIdArray entities;
  LayerEdits::ModelSpaceEntities(entities);
  for (int i = 0; i < entities.length(); ++i) {
    // Entities are opened for reading first and upgraded only when they must move, so those
    // already on their layer are never opened for writing.
    AcDbEntityPointer entity(entities[i], AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk) continue;
    AcDbObjectId to;
    if (entity->isKindOf(AcDbText::desc()) || entity->isKindOf(AcDbMText::desc()))
      to = text;
    else if (entity->isKindOf(AcDbDimension::desc()))
      to = dim;
    else if (entity->isKindOf(AcDbHatch::desc()))
      to = hatch;
    // Entities of other kinds keep a null target and are passed over.
    if (to.isNull() || entity->layerId() == to) continue;
    if (entity->upgradeOpen() != Acad::eOk) continue;  // on a locked layer
    entity->setLayer(to, true);
  }
}

void CLayerResetDlg::OnOK() {
  const CLayerResetView& view = CLayerResetView::Get();
  ApplyLayering(view.GetTextLayer(), view.GetTextColor(), view.GetDimLayer(), view.GetDimColor(),
                view.GetHatchLayer(), view.GetHatchColor());
  // The layering runs before the base closes the dialog, while the view still holds the chosen
  // names and colours.
  CMoxResizeDialog::OnOK();
}

LRESULT CLayerResetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering TRUE keeps the focus on the dialog while the host works.
  if (message == WM_ACAD_KEEPFOCUS) return TRUE;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
