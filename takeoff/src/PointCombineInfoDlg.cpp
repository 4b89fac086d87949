/*
 * Edits the four point-combining match flags (layer, colour, mirror, rotate) kept in the product
 * settings file. The constructor loads them through the dialog's own manager, DoDataExchange moves
 * them to and from the check boxes, and OnOK writes them back and saves. Edit shows the dialog
 * modally. Only on OK does it re-read the caller's manager from the file, so the caller sees the
 * saved flags.
 */
#include "PointCombineInfoDlg.h"

#include "SharedkitUtils.h"
#include "TakeoffResources.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

#include <ui/DataExchange.h>

CPointCombineInfoDlg::CPointCombineInfoDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_manager.Init(SharedkitUtils::GetProductRegFileName());
  const CCombineInfo info = m_manager.GetPointCombineInfo();
  m_nCaseLayer = info.GetCaseLayer();
  m_nCaseColor = info.GetCaseColor();
  m_nCaseMirror = info.GetCaseMirror();
  m_nCaseRotate = info.GetCaseRotate();
}

CPointCombineInfoDlg::~CPointCombineInfoDlg() {}

bool CPointCombineInfoDlg::Edit(CQuantitySettingManager& manager) {
  bool bConfirmed = false;
  {
    // The override lasts only for this block, so the dialog's resources are looked up in the
    // take-off module while it is built and shown.
    CAcModuleResourceOverride resources(TakeoffResources::Handle());
    CPointCombineInfoDlg dlg(CWnd::FromHandle(adsw_acadMainWnd()));
    bConfirmed = dlg.DoModal() == IDOK;
  }
  if (bConfirmed) manager.Init(SharedkitUtils::GetProductRegFileName());
  return bConfirmed;
}

BOOL CPointCombineInfoDlg::OnInitDialog() {
  const BOOL result = CMoxResizeDialog::OnInitDialog();
  m_groupBox.SubclassDlgItem(IDC_GROUP, this);
  return result;
}

void CPointCombineInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_CASE_LAYER, m_nCaseLayer);
  DDX_Check(pDX, IDC_CASE_COLOR, m_nCaseColor);
  DDX_Check(pDX, IDC_CASE_MIRROR, m_nCaseMirror);
  DDX_Check(pDX, IDC_CASE_ROTATE, m_nCaseRotate);
}

void CPointCombineInfoDlg::OnOK() {
  // If the exchange fails, the dialog stays open and nothing is saved.
  if (!UpdateData(TRUE)) return;
  // The precision is not the dialog's: it stays as the manager holds it.
  CCombineInfo info = m_manager.GetPointCombineInfo();
  info.SetCaseLayer(m_nCaseLayer);
  info.SetCaseColor(m_nCaseColor);
  info.SetCaseMirror(m_nCaseMirror);
  info.SetCaseRotate(m_nCaseRotate);
  m_manager.SetPointCombineInof(info);
  m_manager.Save();
  CMoxResizeDialog::OnOK();
}
