#include "CadDrawingWindow.h"

#include <ui/PaintDC.h>

#include "cad/AcApDocManager.h"
#include "cad/AcEdInputPointManager.h"
#include "cad/CadDrawingView.h"
#include "cad/CadHost.h"
#include "cad/CadTransientGraphics.h"

void CadDrawingWindow::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  AcDbDatabase* db = m_doc ? m_doc->database() : nullptr;
  // The host has one view: the current document's. Another document's window shows its drawing
  // through the same view.
  CadDrawingView::paint(dc.GetSafeHdc(), client, db, CadHost::instance().variables().view(),
                        m_doc ? &m_doc->inputPointManager()->transientGraphics() : nullptr);
}
