/*
 * Asks a document's view window to repaint in whole, unless a pending update already covers its
 * client area. The database overload finds its document through the document manager.
 */
#include "cad/CadViewRepaint.h"

#include <ui/Wnd.h>

#include "cad/AcApDocManager.h"
#include "cad/CadHostWindows.h"

void CadViewRepaint::request(const AcApDocument* doc) {
  if (!doc) return;
  HWND hwnd = CadHostWindows::madeViewWindow(doc);
  if (!hwnd || !IsWindow(hwnd)) return;
  // already waiting to be painted whole: a change more adds nothing
  RECT waiting{}, client{};
  // A pending region whose bounds cover the client area will repaint everything already.
  if (GetUpdateRect(hwnd, &waiting, FALSE) && GetClientRect(hwnd, &client) && waiting.left <= client.left &&
      waiting.top <= client.top && waiting.right >= client.right && waiting.bottom >= client.bottom)
    return;
  // A null rect marks the whole client area, and FALSE leaves the background unerased.
  InvalidateRect(hwnd, nullptr, FALSE);
}

void CadViewRepaint::request(const AcDbDatabase* db) {
  if (db && acDocManager) request(acDocManager->document(db));
}
