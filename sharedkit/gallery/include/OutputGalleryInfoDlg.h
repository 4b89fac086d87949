// COutputGalleryInfoDlg: the gallery export dialog. The gallery folder and the export folder are
// chosen with the folder browser (neither may be the other, nor lie inside it); "导出" copies
// the gallery below the export folder with its GalleryList.xml (CGalleryXMLCreator) and tells in
// the message box where the export went and which items could not be copied. The dialog stays
// open until "关闭".
#pragma once

#include "MoxResizeDialog.h"

class AFX_EXT_CLASS COutputGalleryInfoDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 107 };
  enum {
    IDC_GALLERY_DIR = 140,
    IDC_BROWSE_GALLERY_DIR = 141,
    IDC_EXPORT_DIR = 142,
    IDC_BROWSE_EXPORT_DIR = 143,
    IDC_MESSAGE = 144,
  };

  explicit COutputGalleryInfoDlg(CWnd* pParent = nullptr);
  ~COutputGalleryInfoDlg() override;

  // Runs with the gallery module's resources first in the chain.
  INT_PTR DoModal() override;

  const CString& GetGalleryDir() const { return m_strGalleryDir; }
  const CString& GetExportDir() const { return m_strExportDir; }
  const CString& GetMessage() const { return m_strMessage; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Exports; the dialog stays open.
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnBnClickedGalleryDir();
  void OnBnClickedExportDir();

 private:
  // Asks for one of the two folders. A chosen folder that is the other one, or lies inside it or
  // around it, is not taken and the message says why (sameText, nestedText).
  void ChooseFolder(LPCTSTR lpszTitle, CString& strFolder, const CString& strOther, LPCTSTR lpszSameText,
                    LPCTSTR lpszNestedText);
  // "导出" is enabled exactly when both folders are set; the boxes show the folders and the message.
  void Refresh();

  CString m_strExportDir;
  CString m_strMessage;
  CString m_strGalleryDir;
};
