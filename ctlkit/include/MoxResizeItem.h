// One control registered with the resize layout.
#pragma once
#include "CtlkitApi.h"

#include "XTResizeRect.h"

#include <ui/Wnd.h>

class CMoxResize;

class CTLKIT_API CMoxResizeItem {
 public:
  CMoxResizeItem(CWnd* wnd, const CXTResizeRect& anchors, const CRect& rect, BOOL ownsWindowObject);
  virtual ~CMoxResizeItem();
  CMoxResizeItem(const CMoxResizeItem&) = delete;
  CMoxResizeItem& operator=(const CMoxResizeItem&) = delete;

  // Makes a plain group box transparent so the controls inside it show through.
  virtual bool MakeTransparent(CMoxResize* engine);

  BOOL m_bTransparent = FALSE;
  BOOL m_bOwnsWindowObject = FALSE;
  BOOL m_bPlaced = FALSE;
  CWnd* m_pWnd = nullptr;
  CXTResizeRect m_rrcAnchors;
  CXTResizeRect m_rrcCurrent;
  CXTResizeRect m_rrcInitial;
};
