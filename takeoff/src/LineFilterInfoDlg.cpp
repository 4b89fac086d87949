/*
 * A modal dialog with two check boxes for the line filter's case-layer and case-colour settings,
 * read from the product's registration file when it is constructed and written back by OnOK. Edit
 * shows it with the take-off's resources and, on OK, re-initialises the caller's manager from the
 * same file so the caller sees the saved values.
 */
#include "LineFilterInfoDlg.h"

#include "SharedkitUtils.h"
#include "TakeoffResources.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

#include <ui/DataExchange.h>

CLineFilterInfoDlg::CLineFilterInfoDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_manager.Init(SharedkitUtils::GetProductRegFileName());
  const CFilterInfo info = m_manager.GetLineFilterInfo();
  m_nCaseLayer = info.GetCaseLayer();
  m_nCaseColor = info.GetCaseColor();
}

CLineFilterInfoDlg::~CLineFilterInfoDlg() {}

bool CLineFilterInfoDlg::Edit(CQuantitySettingManager& manager) {
  bool bConfirmed = false;
  {
    // The override ends with this block, before the caller's manager is re-read.
    CAcModuleResourceOverride resources(TakeoffResources::Handle());
    CLineFilterInfoDlg dlg(CWnd::FromHandle(adsw_acadMainWnd()));
    bConfirmed = dlg.DoModal() == IDOK;
  }
  if (bConfirmed) manager.Init(SharedkitUtils::GetProductRegFileName());
  return bConfirmed;
}

BOOL CLineFilterInfoDlg::OnInitDialog() {
  const BOOL result = CMoxResizeDialog::OnInitDialog();
  m_groupBox.SubclassDlgItem(IDC_GROUP, this);
  return result;
}

void CLineFilterInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_CASE_LAYER, m_nCaseLayer);
  DDX_Check(pDX, IDC_CASE_COLOR, m_nCaseColor);
}

void CLineFilterInfoDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CFilterInfo info = m_manager.GetLineFilterInfo();
  info.SetCaseLayer(m_nCaseLayer);
  info.SetCaseColor(m_nCaseColor);
  m_manager.SetLineFilterInfo(info);
  m_manager.Save();
  CMoxResizeDialog::OnOK();
}
