/*
 * Implements the library's parts as one object for the whole process. It owns a main frame made on
 * demand, and a map from each document to that document's drawing view, a child window of the
 * frame. It also makes tool bars, colour dialogs and desktops, which go to the caller.
 * createWindows must run before any view can exist, because createView does nothing without a
 * frame. destroyWindows and documentDestroyed take views down before the frame.
 */
#include "CadWindowLibrary.h"

#include <ui/ControlBar.h>
#include <ui/FrameWnd.h>

#include "CadColorDialog.h"
#include "CadDesktop.h"
#include "CadDrawingWindow.h"
#include "CadToolbarWindow.h"
#include "cad/AcApDocManager.h"

CadWindowLibrary& CadWindowLibrary::instance() {
  // Left to the process's end: windows may still name it while the process ends.
  static auto* library = new CadWindowLibrary;
  return *library;
}

// The exported C entry through which the parts are reached; it returns the one instance every
// time.
extern "C" __attribute__((visibility("default"))) CadWindowParts* KtnCadWindowParts() {
  return &CadWindowLibrary::instance();
}

// A second call does nothing. m_bAutoDelete is cleared so the frame object is freed only by the
// delete in destroyWindows or in the failure branch below.
bool CadWindowLibrary::createWindows() {
  if (m_frame) return true;
  auto* frame = new CFrameWnd;
  frame->m_bAutoDelete = false;
  if (!frame->Create(nullptr, L"cadhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1024, 768})) {
    delete frame;
    return false;
  }
  // Applications dock their bars along the edges; the drawing view takes what they leave.
  frame->EnableDocking(CBRS_ALIGN_ANY);
  // The frame is stored before the loop because createView returns at once while m_frame is null;
  // each document already open then gets its view.
  m_frame = frame;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) createView(it->document());
  delete it;
  return true;
}

void CadWindowLibrary::destroyWindows() {
  // Views go first, while their parent frame still exists.
  for (auto& [doc, view] : m_views) destroyView(view);
  m_views.clear();
  if (!m_frame) return;
  CFrameWnd* frame = m_frame;
  // m_frame is cleared before the frame is destroyed, so recalcLayout, clearMessage and createView
  // called meanwhile see no frame.
  m_frame = nullptr;
  if (frame->GetSafeHwnd()) frame->DestroyWindow();
  delete frame;
}

CWnd* CadWindowLibrary::viewOf(const AcApDocument* doc) {
  auto it = m_views.find(doc);
  return it == m_views.end() ? nullptr : it->second.get();
}

HWND CadWindowLibrary::frameHandle() { return m_frame ? m_frame->GetSafeHwnd() : nullptr; }

HWND CadWindowLibrary::viewHandle(const AcApDocument* doc) {
  CWnd* view = viewOf(doc);
  return view ? view->GetSafeHwnd() : nullptr;
}

void CadWindowLibrary::recalcLayout() {
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->RecalcLayout();
}

void CadWindowLibrary::clearMessage() {
  if (m_frame && m_frame->GetSafeHwnd()) m_frame->SetMessageText(nullptr);
}

void CadWindowLibrary::createView(AcApDocument* doc) {
  // Nothing happens without a frame, for a null document, or for a document that already has a
  // view. The view fills the frame's client area, and its child id is 0xE900 plus the number of
  // views; the third view gets 0xE902. If creation fails the view is freed and the map stays
  // unchanged.
  if (!m_frame || !doc || m_views.count(doc)) return;
  auto view = std::make_unique<CadDrawingWindow>(doc);
  RECT client{};
  m_frame->GetClientRect(&client);
  if (!view->CreateEx(0, nullptr, doc->docTitle(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, m_frame,
                      0xE900 + (UINT)m_views.size()))
    return;
  m_views[doc] = std::move(view);
  m_frame->RecalcLayout();
}

// Empties the pointer whether or not a window was ever made for it.
void CadWindowLibrary::destroyView(std::unique_ptr<CWnd>& view) {
  if (view && view->GetSafeHwnd()) view->DestroyWindow();
  view.reset();
}

void CadWindowLibrary::documentDestroyed(AcApDocument* doc) {
  auto it = m_views.find(doc);
  if (it == m_views.end()) return;
  destroyView(it->second);
  m_views.erase(it);
}

// Null when there is no frame or the bar cannot be made. Otherwise the bar is docked on the
// frame's left dock bar and shown before the layout is recomputed.
std::unique_ptr<CadToolbarView> CadWindowLibrary::newToolbar(CFrameWnd* frame, const std::wstring& title) {
  auto window = std::make_unique<CadToolbarWindow>();
  if (!frame || !window->create(frame, title)) return nullptr;
  frame->DockControlBar(window.get(), AFX_IDW_DOCKBAR_LEFT);
  window->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  return window;
}

// color changes only when the dialog closes with IDOK; any other result leaves it untouched and
// returns false.
bool CadWindowLibrary::chooseColor(int& color, bool allowMeta, int layerColor, CWnd* parent) {
  CadColorDialog dialog(color, allowMeta, layerColor, parent);
  if (dialog.DoModal() != IDOK) return false;
  color = dialog.color();
  return true;
}

bool CadWindowLibrary::chooseTrueColor(AcCmColor& color, bool allowMeta, int layerColor, bool trueColors,
                                       CWnd* parent) {
  CadColorDialog dialog(color, allowMeta, layerColor, trueColors, parent);
  if (dialog.DoModal() != IDOK) return false;
  color = dialog.trueColor();
  return true;
}

std::unique_ptr<CadDesktopSession> CadWindowLibrary::newDesktop() { return std::make_unique<CadDesktop>(); }
