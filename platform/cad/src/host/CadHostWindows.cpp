#include "cad/CadHostWindows.h"

#include <ui/ControlBar.h>
#include <ui/FrameWnd.h>

#include <map>
#include <memory>

#include "view/CadDrawingWindow.h"
#include "cad/AcApDocManager.h"
#include "host/CadMenuGroups.h"

namespace {
CFrameWnd* g_frame = nullptr;
std::map<const AcApDocument*, std::unique_ptr<CWnd>>& views() {
  static auto* v = new std::map<const AcApDocument*, std::unique_ptr<CWnd>>;
  return *v;
}

void createView(AcApDocument* doc) {
  if (!g_frame || !doc || views().count(doc)) return;
  auto view = std::make_unique<CadDrawingWindow>(doc);
  RECT client{};
  g_frame->GetClientRect(&client);
  if (!view->CreateEx(0, nullptr, doc->docTitle(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, g_frame,
                      0xE900 + (UINT)views().size()))
    return;
  views()[doc] = std::move(view);
  g_frame->RecalcLayout();
}

void destroyView(std::unique_ptr<CWnd>& view) {
  if (view && view->GetSafeHwnd()) view->DestroyWindow();
  view.reset();
}
}  // namespace

void CadHostWindows::create() {
  if (g_frame) return;
  auto* frame = new CFrameWnd;
  frame->m_bAutoDelete = false;
  if (!frame->Create(nullptr, L"cadhost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1024, 768})) {
    delete frame;
    return;
  }
  // Applications dock their bars along the edges; the drawing view takes what they leave.
  frame->EnableDocking(CBRS_ALIGN_ANY);
  g_frame = frame;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) createView(it->document());
  delete it;
}

void CadHostWindows::destroy() {
  // The menu groups' tool bars live in the frame.
  CadMenuGroups::instance().reset();
  for (auto& [doc, view] : views()) destroyView(view);
  views().clear();
  if (!g_frame) return;
  CFrameWnd* frame = g_frame;
  g_frame = nullptr;
  if (frame->GetSafeHwnd()) frame->DestroyWindow();
  delete frame;
}

CFrameWnd* CadHostWindows::frame() { return g_frame; }

CWnd* CadHostWindows::viewOf(const AcApDocument* doc) {
  auto it = views().find(doc);
  return it == views().end() ? nullptr : it->second.get();
}

void CadHostWindows::documentCreated(AcApDocument* doc) { createView(doc); }

void CadHostWindows::documentDestroyed(AcApDocument* doc) {
  auto it = views().find(doc);
  if (it == views().end()) return;
  destroyView(it->second);
  views().erase(it);
}
