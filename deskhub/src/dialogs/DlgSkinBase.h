#pragma once

#include "DeskhubApi.h"
#include "dialogs/DlgTabCtrl.h"
#include "skin/BackDC.h"
#include "skin/DlgChild.h"
#include "skin/ImagePieces.h"
#include "skin/MyButton.h"

#include <ui/Dialog.h>

#include <memory>
#include <vector>

// The base of the skinned modal dialogs: a borderless, rounded dialog drawn
// from the skin with its title and icon at the top left, a close button, and
// by its style "确定" and "取消" (style 1) and a tab strip over a page host
// with one page dialog per tab (style 2). Pages are made on their first
// selection and deleted with the dialog.
class DESKHUB_API CDlgSkinBase : public CDialog {
 public:
  enum { kCloseId = 4002, kTabStripId = 4001, kFirstTabCommand = 3000, kLastTabCommand = 3010 };

  CDlgSkinBase(UINT templateId, CWnd* parent, int style = 2);
  ~CDlgSkinBase() override;

  // Appends a tab whose page (owned from now on) is made from its template
  // on its first selection.
  void AddTab(const CString& caption, CDialog* page, UINT templateId);
  void SelectTab(int index);
  // Selects the first tab with that caption (posted); nothing without one.
  void SelectTabByCaption(const CString& caption);
  int GetCurrentTab() const { return m_nCurTab; }
  CDialog* GetPage(int index) const { return m_tabs[index].page.get(); }
  CDlgTabCtrl& TabStrip() { return m_tabStrip; }
  CWnd& PageHost() { return m_pageHost; }
  CMyButton& CloseButton() { return m_close; }
  CMyButton& OkButton() { return m_ok; }
  CMyButton& CancelButton() { return m_cancel; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }
  // How the skinned dialogs cut their frame image with a top band of that
  // height (the about box's too).
  static ImagePieces::NineGrid DialogGrid(Gdiplus::Image* frame, int band);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintBackground();

 private:
  struct TabRecord {
    CString caption;
    std::unique_ptr<CDialog> page;
    UINT templateId = 0;
  };

  int m_nStyle;
  CBackDC m_back;
  CMyButton m_close;
  CDlgTabCtrl m_tabStrip;
  CDlgChild m_pageHost;
  CMyButton m_ok;
  CMyButton m_cancel;
  int m_nCurTab = -1;
  std::vector<TabRecord> m_tabs;
};
