// CUGEdit: the edit box a UG-style grid lays over a cell while its text is
// edited. Enter and Tab end editing and keep the text; Escape ends it and
// drops the text; losing the focus keeps it.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

class CUGCtrl;

class KTN_UI_KITS_API CUGEdit : public CEdit {
 public:
  explicit CUGEdit(CUGCtrl* grid) : m_grid(grid) {}
  ~CUGEdit() override;

  // Shows the box at rect with the text (firstChar: the character that
  // started editing, which replaces the text; 0 selects the whole text).
  BOOL Start(const CRect& rect, const CString& text, UINT firstChar, UINT id);
  // Ends once; a refused text (Resume) lets it end again.
  void End(BOOL cancel, UINT key);
  bool HasEnded() const { return m_ended; }
  // The grid refused the text: editing goes on.
  void Resume();
  // Ends without telling the grid (the grid is going away).
  void Abandon() { m_ended = true; }

 protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  UINT OnGetDlgCode() override;

 private:
  CUGCtrl* m_grid;
  bool m_ended = false;
};
