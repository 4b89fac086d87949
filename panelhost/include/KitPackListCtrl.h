// The owner-drawn list of kit packs: one row per pack with a check box, the
// pack's icon, its name in bold over its brief, optional version, size and
// progress columns and up to two action buttons. Clicks on a check box or a
// button are posted to the parent (wParam = row).
#pragma once

#include <win/Platform.h>

#include <vector>

#include <ui/Afxwin.h>

#define WM_KITLIST_BUTTONCLICK (WM_APP + 1001)
#define WM_KITLIST_BUTTON2CLICK (WM_APP + 1002)
// lParam: the new check state.
#define WM_KITLIST_CHECKCHANGED (WM_APP + 1003)

class AFX_EXT_CLASS CKitPackListCtrl : public CWnd {
 public:
  enum Part { PartCheck = 0, PartButton1 = 1, PartButton2 = 2, PartIcon = 3, PartProgress = 4, PartRow = 5 };

  struct Row {
    CString strIcon, strName, strBrief, strVersion, strSize, strButton1, strButton2;
    BOOL bChecked = FALSE, bCheckDisabled = FALSE, bButton1Disabled = FALSE, bButton2Disabled = FALSE;
    int nProgressMax = 100, nProgress = 0, nData = 0;
  };

  CKitPackListCtrl();

  int AddItem(LPCTSTR lpszIcon, LPCTSTR lpszName, LPCTSTR lpszBrief, LPCTSTR lpszVersion, LPCTSTR lpszSize);
  void DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  int GetCheck(int nRow) const;
  void SetCheck(int nRow, int nState);
  int GetItemData(int nRow) const;
  void SetItemData(int nRow, int nData);
  void SetProgress(int nRow, int nValue);
  void SetButtonText(int nRow, LPCTSTR lpszText);
  void EnableButton(int nRow, BOOL bEnable);
  void SetRedrawFlag(BOOL bRedraw);
  void ShowProgressColumn(BOOL bShow);
  void ShowVersionColumn(BOOL bShow);
  void ShowSecondButtonColumn(BOOL bShow);

  const Row& GetRow(int nRow) const { return m_rows[nRow]; }
  // The left edges of the version, size, progress, first- and second-button columns.
  int GetColumnPos(int n) const { return m_nPos[n - 1]; }
  int GetIconX() const { return m_nIconX; }
  int GetSelectedRow() const { return m_nSelRow; }
  int GetHotRow() const { return m_nHotRow; }
  int GetHotPart() const { return m_nHotPart; }
  int GetPressedRow() const { return m_nPressedRow; }
  CRect GetPartRect(int nRow, int nPart) const;
  void HitTest(CPoint point, int& nRow, int& nPart) const;
  // The fill width of the progress bar for a row.
  int GetProgressFill(int nRow) const;
  void UpdateScrollBar();

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnMouseHover(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Reset();
  void LayoutColumns(int cx);
  int ScrollPos() const;
  bool ValidRow(int nRow) const { return nRow >= 0 && nRow < GetItemCount(); }
  void InvalidatePart(int nRow, int nPart);
  CSize ImageSize(const wchar_t* lpszImage, int nFrames) const;

  int m_nRowHeight;
  int m_nIconSize;
  int m_nIconX;
  int m_nPos[5];
  int m_nProgressWidth;
  int m_nSelRow, m_nHotRow, m_nHotPart, m_nPressedRow, m_nPressedPart;
  BOOL m_bHover, m_bTracking, m_bRedraw;
  BOOL m_bHideCheck, m_bHideProgress, m_bHideVersion, m_bHideSize, m_bHideButton1, m_bHideButton2;
  CString m_strButton1Default, m_strButton2Default;
  std::vector<Row> m_rows;
};
