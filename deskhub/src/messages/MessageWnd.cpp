/*
 * Holds the kind, title and message of both message windows, paints their picture during erase and
 * lets the top band drag the window by answering HTCAPTION. A null title or message becomes an
 * empty string.
 */
#include "messages/MessageWnd.h"

#include "messages/MessageDrawing.h"

CMessageWnd::CMessageWnd(int kind, LPCWSTR title, LPCWSTR message)
    : m_nKind(kind), m_strTitle(title ? title : L""), m_strMessage(message ? message : L"") {}

void CMessageWnd::PublishBackground(const wchar_t* frameImage) {
  MessageDrawing::PublishBackground(m_back, this, frameImage);
}

BOOL CMessageWnd::OnEraseBkgnd(CDC* dc) {
  MessageDrawing::Draw(dc, this, m_back, m_nKind, m_strTitle, m_strMessage);
  return TRUE;
}

LRESULT CMessageWnd::OnNcHitTest(CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  if (client.y >= 0 && client.y < MessageDrawing::kCaptionHeight) return HTCAPTION;
  return CWnd::OnNcHitTest(point);
}

// The background is released while the window still exists, so its property can still be removed.
void CMessageWnd::OnDestroy() {
  m_back.Release();
  CWnd::OnDestroy();
}
