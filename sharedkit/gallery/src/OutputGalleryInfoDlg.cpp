/*
 * A resizable modal dialog in which the user picks a gallery folder and an export folder, then
 * exports the gallery through CGalleryXMLCreator. The two browse buttons go through ChooseFolder,
 * which refuses a folder that equals or overlaps the other one. Refresh enables the export button
 * only when both folders are set, and it writes the members to the controls. OnOK runs the export
 * and reports the result in the message box but leaves the dialog open. DoModal puts the library's
 * resource handle in front while the dialog runs, so its template is found.
 */
#include "OutputGalleryInfoDlg.h"

#include "cad/AcApDocManager.h"

#include <ui/DataExchange.h>

#include "GalleryFolderBrowser.h"
#include "GalleryXMLCreator.h"
#include "SharedkitGalleryModule.h"

namespace {

// The host's keep-focus message: the dialog keeps the focus while the command line would take it.
const UINT kAcadKeepFocus = 0x7101;

}  // namespace

COutputGalleryInfoDlg::COutputGalleryInfoDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {}

COutputGalleryInfoDlg::~COutputGalleryInfoDlg() {}

INT_PTR COutputGalleryInfoDlg::DoModal() {
  // Pushed before and popped after the modal loop, so the template and the controls load from this
  // library and the host's handle comes back afterwards.
  acDocManager->pushResourceHandle(SharedkitGalleryModule::Handle());
  const INT_PTR result = CMoxResizeDialog::DoModal();
  acDocManager->popResourceHandle();
  return result;
}

BOOL COutputGalleryInfoDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  // Set before Refresh, because Refresh copies the members into the controls.
  m_strMessage = _T("请指定图库文件夹和导出文件夹，然后点击“导出”按钮。");
  Refresh();
  return TRUE;
}

void COutputGalleryInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EXPORT_DIR, m_strExportDir);
  DDX_Text(pDX, IDC_MESSAGE, m_strMessage);
  DDX_Text(pDX, IDC_GALLERY_DIR, m_strGalleryDir);
}

// The browse buttons are handled here; every other command, IDOK included, goes to the base class,
// which leads to OnOK.
BOOL COutputGalleryInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_BROWSE_GALLERY_DIR: OnBnClickedGalleryDir(); return TRUE;
      case IDC_BROWSE_EXPORT_DIR: OnBnClickedExportDir(); return TRUE;
      default: break;
    }
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

void COutputGalleryInfoDlg::OnBnClickedGalleryDir() {
  ChooseFolder(_T("请指定图库文件夹的路径。"), m_strGalleryDir, m_strExportDir, _T("图库文件夹与导出文件夹重复！"),
               _T("图库文件夹与导出文件夹不能互相包含！"));
}

void COutputGalleryInfoDlg::OnBnClickedExportDir() {
  ChooseFolder(_T("请指定导出文件夹的路径。"), m_strExportDir, m_strGalleryDir, _T("导出文件夹与图库文件夹重复！"),
               _T("导出文件夹与图库文件夹不能互相包含！"));
}

void COutputGalleryInfoDlg::ChooseFolder(LPCTSTR lpszTitle, CString& strFolder, const CString& strOther,
                                         LPCTSTR lpszSameText, LPCTSTR lpszNestedText) {
  // Takes in any text typed into the edit boxes first, so the browser starts at the folder as it
  // is now shown.
  UpdateData(TRUE);
  CString chosen = strFolder;
  if (GalleryFolderBrowser::Browse(this, lpszTitle, chosen)) {
    // The comparison works on copies with trailing slashes removed, so "C:\G\" and "c:\g" count as
    // the same folder. The overlap test gets the untrimmed paths. On refusal strFolder keeps its
    // old value and only the message changes.
    CString a = chosen, b = strOther;
    a.TrimRight(_T("\\/"));
    b.TrimRight(_T("\\/"));
    if (!strOther.IsEmpty() && a.CompareNoCase(b) == 0)
      m_strMessage = lpszSameText;
    else if (!strOther.IsEmpty() && CGalleryXMLCreator::FoldersOverlap(chosen, strOther))
      m_strMessage = lpszNestedText;
    else
      strFolder = chosen;
  }
  Refresh();
}

void COutputGalleryInfoDlg::Refresh() {
  // Export is possible only when both folders are set.
  if (CWnd* pExport = GetDlgItem(IDOK)) pExport->EnableWindow(!m_strGalleryDir.IsEmpty() && !m_strExportDir.IsEmpty());
  UpdateData(FALSE);
}

void COutputGalleryInfoDlg::OnOK() {
  UpdateData(TRUE);
  // Guards against boxes that were cleared by typing after the last Refresh; nothing is reported
  // in that case.
  if (m_strGalleryDir.IsEmpty() || m_strExportDir.IsEmpty()) return;
  CGalleryXMLCreator creator(m_strGalleryDir);
  CStringArray arrFailed;
  CString strError;
  // The base class's OnOK is never called, so the dialog stays open after both success and
  // failure.
  if (!creator.Export(m_strExportDir, arrFailed, strError)) {
    m_strMessage.Format(_T("导出失败：%s"), strError.GetString());
    Refresh();
    return;
  }
  // The reported folder comes from the creator, not from m_strExportDir. The XML path is that
  // folder followed by GalleryList.xml.
  const CString base = creator.GetExportDir() + _T("\\");
  m_strMessage.Format(_T("导出成功！\r\n导出的图库位于：%s\r\nXML文件：%sGalleryList.xml"), base.GetString(),
                      base.GetString());
  // After a success, a count and then one line for each block that failed are appended.
  if (arrFailed.GetSize() > 0) {
    CString count;
    count.Format(_T("\r\n以下 %d 个图块未能导出："), static_cast<int>(arrFailed.GetSize()));
    m_strMessage += count;
    for (int i = 0; i < arrFailed.GetSize(); ++i) m_strMessage += _T("\r\n") + arrFailed[i];
  }
  Refresh();
}

LRESULT COutputGalleryInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers the message itself instead of passing it to the base class.
  if (message == kAcadKeepFocus) return 1;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}
