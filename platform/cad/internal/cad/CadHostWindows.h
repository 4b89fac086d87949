#pragma once
// The host's windows: the main frame and one drawing view per open document, made by the windows
// library (CadWindowParts), which is opened the first time a window is needed. Headless, the host
// program allows them for its run and they are made when first asked for (an application asking
// for the frame, a menu group loaded); a run that asks for none opens neither the library nor the
// window system. The document manager reports documents opened and closed so each has its view.
#include <win/Types.h>

#include "cad/CadApi.h"
class AcApDocument;
class CFrameWnd;
class CWnd;
class CadWindowParts;

class KTN_CAD_API CadHostWindows {
 public:
  // The windows are made the first time one is asked for (frame(), viewOf()).
  static void allow();
  // Makes the main frame and a view for every open document now; nothing when they exist.
  static void create();
  // Destroys the views and the frame; none is made again until allowed or created.
  static void destroy();
  // The frame, made first when allowed; null when not allowed or it cannot be made.
  static CFrameWnd* frame();
  // The drawing view of a document, the windows made first when allowed; null for none.
  static CWnd* viewOf(const AcApDocument* doc);
  // The frame and a document's view when made, else null: for what only updates them.
  static CFrameWnd* madeFrame();
  static CWnd* madeViewOf(const AcApDocument* doc);
  // Their window handles: frameWindow() and viewWindow() make the windows first when allowed.
  static HWND frameWindow();
  static HWND viewWindow(const AcApDocument* doc);
  static HWND madeViewWindow(const AcApDocument* doc);
  // The frame, when made, lays out its bars and view again.
  static void recalcLayout();
  // The frame's message pane, when made, shows the host's own text again.
  static void clearMessage();

  static void documentCreated(AcApDocument* doc);
  static void documentDestroyed(AcApDocument* doc);

  // The windows library's parts, the library opened the first time; null (the reason on
  // standard error, once) when it cannot be opened.
  static CadWindowParts* parts();
  // Whether the library is open.
  static bool partsOpened();

  // Allows the windows for the length of a scope (the host program) and destroys them at its end.
  class Scope {
   public:
    Scope() { allow(); }
    ~Scope() { destroy(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
};
