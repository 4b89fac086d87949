#pragma once
// The host's windows: the main frame and one drawing view per open document. Headless, made
// when the host starts and destroyed when it ends; the document manager reports documents
// opened and closed so each has its view.
#include "cad/CadApi.h"
class AcApDocument;
class CFrameWnd;
class CWnd;

class KTN_CAD_API CadHostWindows {
 public:
  // Creates the main frame and a view for every open document; nothing when they exist.
  static void create();
  // Destroys the views and the frame.
  static void destroy();
  // Null before create and after destroy.
  static CFrameWnd* frame();
  // The drawing view of a document; null for none or while the frame does not exist.
  static CWnd* viewOf(const AcApDocument* doc);

  static void documentCreated(AcApDocument* doc);
  static void documentDestroyed(AcApDocument* doc);

  // Creates the windows for the length of a scope (the host program, a test).
  class Scope {
   public:
    Scope() { create(); }
    ~Scope() { destroy(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
};
