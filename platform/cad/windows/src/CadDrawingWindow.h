#pragma once
// The window of a document's drawing view: it paints what the host's view shows of the document's
// drawing, with the document's temporary graphics over it, each time the window system asks.
#include <ui/Wnd.h>

class AcApDocument;

class CadDrawingWindow : public CWnd {
 public:
  explicit CadDrawingWindow(AcApDocument* doc) : m_doc(doc) {}

 protected:
  void OnPaint() override;
  // The paint covers every pixel: nothing to erase first.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  AcApDocument* m_doc;
};
