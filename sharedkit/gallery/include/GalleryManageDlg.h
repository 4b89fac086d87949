// CGalleryManageDlg: the gallery manager. The folder tree of one specialty's gallery, the blocks
// of the selected folder as a list and as thumbnails, the folder operations (new, rename,
// delete, import, export), the block operations (new, rename, re-pick, delete), downloads of
// online blocks on a double click, and placement of blocks into the drawing with a scale, an
// angle and mirroring, repeatedly, with the last placement taken back by "B".
//
// The slide download threads tell it of every item they fetched; their notifications are
// posted to the dialog's own thread, so the grid and the list are only ever touched there, and
// none is left behind once the dialog is destroyed.
#pragma once

#include <ui/ListBox.h>
#include <ui/TreeCtrl.h>

#include <memory>

#include "AsyncDownloadGalleryObserverBase.h"
#include "BmpGridCtrl.h"
#include "DrawBlkRefPointMonitor.h"
#include "GalleryBlockPlacer.h"
#include "GalleryFolderReader.h"
#include "MoxResizeDialog.h"
#include "XTResizeGroupBox.h"

class CGalleryObserverPoster;

class AFX_EXT_CLASS CGalleryManageDlg : public CMoxResizeDialog, public CAsyncDownloadGalleryObserverBase {
 public:
  enum { IDD = 104 };
  enum {
    IDC_SCALE_X = 102,
    IDC_SCALE_Y = 103,
    IDC_FIND_TEXT = 104,
    IDC_NEW_ITEM = 105,
    IDC_DELETE_ITEM = 106,
    IDC_NEW_FOLDER = 107,
    IDC_REPICK_ITEM = 108,
    IDC_ANGLE = 109,
    IDC_TREE = 110,
    IDC_RENAME_FOLDER = 111,
    IDC_DELETE_FOLDER = 112,
    IDC_FIND = 113,
    IDC_IMPORT = 114,
    IDC_EXPORT = 115,
    IDC_PICK_ANGLE = 116,
    IDC_GRID = 117,
    IDC_MIRROR_X = 118,
    IDC_LIST = 119,
    IDC_MIRROR_Y = 120,
    IDC_TOTAL = 121,
    IDC_CURRENT_ROW = 122,
    IDC_TOTAL_ROWS = 123,
    IDC_RENAME_ITEM = 124,
    IDC_PLACE = 125,
    IDC_FIRST_ROW = 126,
    IDC_PREV_ROW = 127,
    IDC_NEXT_ROW = 128,
    IDC_LAST_ROW = 129,
    IDC_SCALE_ON_SCREEN = 135,
    IDC_ANGLE_ON_SCREEN = 136,
    IDC_LOCAL_COUNT = 137,
    IDC_ONLINE_COUNT = 138,
    IDC_PICK_SCALE = 139,
  };
  // The context menu's commands.
  enum { ID_MENU_NEW = 60000, ID_MENU_RENAME = 60001, ID_MENU_REPICK = 60002, ID_MENU_DELETE = 60003 };
  // A download thread's notification, posted to the dialog (lParam: a CGalleryDownloadedItem).
  enum { WM_GALLERY_ITEM_DOWNLOADED = 0x8000 + 0x104 };

  explicit CGalleryManageDlg(CWnd* pParent = nullptr);
  ~CGalleryManageDlg() override;

  // The specialty, which is also the gallery's name.
  void SetSpecialty(LPCTSTR lpszSpecialty) { m_strSpecialty = lpszSpecialty ? lpszSpecialty : _T(""); }
  INT_PTR DoModal() override;
  // Keeps the settings for the next dialog, leaves both download managers, then goes.
  BOOL DestroyWindow() override;
  // On a download thread: hands the item over to the dialog's thread.
  void OnDownloadItemFinished(bool bSys, CString strGallery, CString strFolder, CString strItem) override;

  CBmpGridCtrl& GetGrid() { return m_grid; }
  CGalleryFolderReader& GetFolderReader() { return m_reader; }
  CTreeCtrl& GetTree() { return m_tree; }
  CListBox& GetList() { return m_list; }
  // The settings a new dialog starts from, back to their first values.
  static void ResetRememberedSettings();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The grid has reflowed: its rows are counted anew.
  void OnSize(UINT nType, int cx, int cy) override;
  // The folder of an import or an export, from the folder browser.
  virtual bool ChooseFolder(LPCTSTR lpszTitle, CString& strFolder);

 private:
  // Tree, list and grid.
  void FillTree();
  void InsertSubFolders(HTREEITEM hParent, const CString& strPath);
  CString GetTreeItemPath(HTREEITEM hItem) const;
  CString GetSelectedFolderPath() const;
  void FillList();
  void AddThumbnail(const CString& strFullPath);
  void RemakeThumbnail(int nRow);
  CString GetRowText(int nRow) const;
  CString GetRowFullPath(int nRow) const;
  static CString FolderPart(const CString& strFullPath);
  static CString BlockName(const CString& strFullPath);
  bool IsRowLocal(int nRow);
  void SelectRow(int nRow);
  void UpdateStatistics();
  void UpdateButtons();
  void Refresh();
  int GetCurrentRow() const;
  int GetTotalRows() const;
  void EnableScaleFields();

  // Commands.
  void OnFind();
  void OnNewFolder();
  void OnRenameFolder();
  void OnDeleteFolder();
  void OnImport();
  void OnExport();
  void OnNewItem();
  void OnRenameItem();
  void OnRepickItem();
  void OnDeleteItem();
  void OnPlace();
  void OnMoveRow(int nCommand);
  void OnPickScale();
  void OnPickAngle();
  void OnContextMenu();
  LRESULT OnGridNotify(const BmpGridNotify& notify);
  void OnDoubleClick(int nRow);
  void OnItemDownloaded(LPARAM lParam);
  void ShowError(LPCTSTR lpszError);

  // Settings.
  void LoadRemembered();
  void ReadFieldsQuietly();
  void StoreRemembered();
  CGalleryBlockPlacer::Settings ReadSettings();
  void LeaveDownloads();

  CBmpGridCtrl m_grid;
  CTreeCtrl m_tree;
  CListBox m_list;
  CXTResizeGroupBox m_groups[7];
  CGalleryFolderReader m_reader;
  CString m_strSpecialty;
  bool m_bOnline = true;
  bool m_bOpened = false;  // its gallery was read: the dialog is in use
  CDrawBlkRefPointMonitor m_monitor;
  std::unique_ptr<CGalleryObserverPoster> m_poster;
  bool m_bAttached = false;
  CString m_strLastFind;

  int m_nMirrorX = 0;
  int m_nMirrorY = 0;
  int m_nScaleOnScreen = 1;
  int m_nAngleOnScreen = 0;
  double m_dScaleX = 1.0;
  double m_dScaleY = 1.0;
  double m_dAngle = 0.0;
};
