#pragma once

#include "DeskhubApi.h"

#include <ui/Wnd.h>

// A vertical scroll bar of the client's own, drawn from the skin's track and
// thumb images: a position in pixels of its target's content (0 to the
// range), a thumb of half the bar's height that can be dragged, a track that
// can be clicked, and the arrow, Home and End keys. Every change reaches the
// target as WM_VSCROLL. It has no arrow buttons.
class DESKHUB_API CSkinScrollBar : public CWnd {
 public:
  enum { kId = 10000, kHoverTimer = 3 };

  CSkinScrollBar() = default;
  ~CSkinScrollBar() override;

  BOOL CreateBar(CWnd* target, const RECT& rect, CWnd* parent);
  BOOL PreTranslateMessage(MSG* msg) override;

  // Owners set these directly and then place the thumb.
  int m_nRange = 0;
  int m_nPos = 0;
  void PlaceThumb();

  int GetThumbTop() const { return m_nThumbTop; }
  int GetThumbHeight() const { return m_nThumbHeight; }
  // The mouse is over the thumb (cleared by the hover timer once it is not).
  BOOL IsHover() const { return m_bHover; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PositionFromThumb();
  void Tell(WPARAM code);
  void Draw(CDC* dc);
  void RepaintNow();

  CWnd* m_pTarget = nullptr;
  int m_nThumbTop = 25;
  CRect m_rcThumb{-1, -1, -1, -1};
  CRect m_rcClient{-1, -1, -1, -1};
  HCURSOR m_hCursor = nullptr;
  BOOL m_bHover = FALSE;
  BOOL m_bPressed = FALSE;
  BOOL m_bDragging = FALSE;
  int m_nThumbHeight = 0;
  int m_nLastY = 0;
};
