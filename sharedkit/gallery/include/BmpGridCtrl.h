// CBmpGridCtrl: a list of thumbnails laid out left to right in rows of equal cells, each cell an
// image and a text under it. It owns its grid window (CBmpGridCtrlHelper) and the image list of
// the thumbnails; items are addressed by one index counted row by row. The parent window hears
// of changes through WM_BMPGRID_NOTIFY (a BmpGridNotify record in wParam, sent) and of a right
// click anywhere on the grid through WM_BMPGRID_RBUTTONDOWN (the client point in wParam).
//
// Each item keeps its own image, text, data and the file its thumbnail was made from, so that
// deleting an item, replacing a thumbnail or reflowing the rows never mixes them up. The
// column count follows the window's width: the rows reflow when the grid is resized.
#pragma once

#include <win/Platform.h>
#include <ui/ImageList.h>
#include <ui/Point.h>

#include <kits/CellID.h>

#include <vector>

#define WM_BMPGRID_NOTIFY 0x1E0C
#define WM_BMPGRID_RBUTTONDOWN 0x4BE

// The value that marks "no item" in results and in notification fields.
#define BMPGRID_UNSET_INDEX (-999999999)

// The profile section the focused index is kept in when a save-info key is set.
#define BMPGRID_PROFILE_SECTION L"ZADARO_PROFILE_SECTION"

enum BmpGridNotifyCode {
  BMPGRID_ADD = 1,          // the edit strip's New: the parent adds the item
  BMPGRID_DELETE = 2,       // the edit strip's Delete: the parent may cancel (nDelIndex = unset)
  BMPGRID_FREEITEM = 3,     // an item is going away (pCtrl is null)
  BMPGRID_INSERTITEM = 4,   // an item was inserted
  BMPGRID_SELCHANGE = 5,    // the selected item changed
  BMPGRID_LBTNDOWN = 6,     // left button down on an item (hook for callers)
  BMPGRID_LBTNDBLCLK = 7,   // double click on an item
  BMPGRID_RBTNDOWN = 8,     // right button down on an item (hook for callers)
};

class CBmpGridCtrl;

struct BmpGridNotify {
  int nCode = 0;
  CBmpGridCtrl* pCtrl = nullptr;
  int nReserved = 0;
  int nDelIndex = BMPGRID_UNSET_INDEX;
  int nFreeIndex = BMPGRID_UNSET_INDEX;
  int nInsertIndex = BMPGRID_UNSET_INDEX;
  int nItemIndex = BMPGRID_UNSET_INDEX;
  int nReserved2 = BMPGRID_UNSET_INDEX;
  int nReserved3 = BMPGRID_UNSET_INDEX;
};

class CGridCtrlEx;
class CBmpGridCtrlHelper;

class AFX_EXT_CLASS CBmpGridCtrl {
 public:
  // nEditGroupFlags: bit 0 New, bit 1 Delete of the edit strip.
  CBmpGridCtrl(HINSTANCE hInst, LPCTSTR lpszSaveInfoKey, int nEditGroupFlags, int nBmpWidth, int nBmpHeight,
               int nGridWidth, int nGridHeight);
  virtual ~CBmpGridCtrl();
  CBmpGridCtrl(const CBmpGridCtrl&) = delete;
  CBmpGridCtrl& operator=(const CBmpGridCtrl&) = delete;

  // A new item showing the image of the image list; the unset value for an image not there.
  virtual int Insert(int nImage);
  // A new item whose thumbnail is made from the slide (with the caption across it).
  virtual int InsertFormSld(LPCTSTR lpszSldFile, LPCTSTR lpszCaption);
  virtual int InsertFormSld(LPCTSTR lpszSldFile);
  virtual BOOL SetItemData(int nItem, LPARAM lValue);
  virtual LPARAM GetItemData(int nItem) const;
  // Once the grid window exists (created or attached).
  virtual void OnInit();
  virtual void OnFreeItem(int nItem);
  virtual void OnInsertItem(int nItem);
  virtual bool OnAddItem();
  virtual bool OnDeleteItem();
  // A message of the parent (WM_NOTIFY from the grid) before the editable grid's own handling.
  virtual LRESULT ParentWndWndProc(MSG* pMsg, int& bCallDefault);
  virtual void OnGridSelChange(int nItem);
  virtual LRESULT OnGridLBtnDownCell(int nItem);
  virtual LRESULT OnGridRBtnDownCell(int nItem);
  virtual LRESULT OnGridLBtnDblClkCell(int nItem);

  // A bitmap file as a new item; the unset value when it cannot be loaded.
  int InsertFormBmp(LPCTSTR lpszBmpFile);
  // The cell's image (-1: none); its text is cleared.
  BOOL SetItemBmp(int nItem, int nImage);
  // A new thumbnail from the slide as the item's image (the text is cleared).
  BOOL SetItemBmpFormSld(int nItem, LPCTSTR lpszSldFile, LPCTSTR lpszCaption = nullptr);
  BOOL SetItemText(int nItem, LPCTSTR lpszText);
  CString GetItemText(int nItem) const;
  BOOL SetItemState(int nItem, UINT nState);
  UINT GetItemState(int nItem) const;
  void SetFocus(int nItem);
  int GetFocus() const;
  int GetSelectItemIndex() const { return m_nSelectIndex; }
  // The file the selected item's thumbnail was made from (empty when none).
  CString GetSelectItemName() const;
  CString GetItemFileName(int nItem) const;
  int GetItemImage(int nItem) const;
  BOOL Del(int nItem);
  void DeleteAllItems();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsValidBmpIndex(int nItem) const { return nItem >= 0 && nItem < GetCount(); }

  // Index arithmetic with the grid's column count.
  int GetColumnCount() const { return m_nCols; }
  int GetRowFromIndex(int nItem) const { return nItem / m_nCols; }
  int GetColFromIndex(int nItem) const { return nItem % m_nCols; }
  int GetIndexFromRowCol(int nRow, int nCol) const { return nRow * m_nCols + nCol; }
  int GetGridWidth() const;
  int GetGridHeight() const;
  int GetBmpWidth() const { return m_nBmpWidth; }
  int GetBmpHeight() const { return m_nBmpHeight; }
  CImageList& GetImageList() { return m_imageList; }
  CGridCtrlEx* GetGridCtrl() const;
  operator CGridCtrlEx*() const { return GetGridCtrl(); }
  void SetSaveInfo(LPCTSTR lpszKey) { m_strSaveInfoKey = lpszKey ? lpszKey : _T(""); }
  void Refresh();

  // Used by the grid window.
  bool OnIsSelFocus(const CCellID& cell) const;
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnDestroy();
  // The width changed: the column count follows and the items flow into the new rows.
  void Reflow();

 private:
  struct Item {
    int nImage = -1;
    CString strText;
    LPARAM lData = 0;
    CString strFileName;
  };
  friend class CBmpGridCtrlHelper;

  int ColumnsForWidth() const;
  void ShowItem(int nItem);
  void ClearCell(int nRow, int nCol);
  int AddSldImage(LPCTSTR lpszSldFile, LPCTSTR lpszCaption);
  int InsertImage(int nImage, LPCTSTR lpszFileName);
  void ApplySavedFocus();
  LRESULT Send(BmpGridNotify& notify) const;

  int m_nBmpWidth;
  int m_nBmpHeight;
  int m_nCols = 1;
  CBmpGridCtrlHelper* m_pGrid = nullptr;
  CImageList m_imageList;
  CString m_strSaveInfoKey;
  bool m_bFocusRestored = false;
  int m_nSelectIndex = 0;
  std::vector<Item> m_items;
};
