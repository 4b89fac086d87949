#pragma once
// The drawing view paints itself again when what it shows over the drawing changes: the temporary
// graphics and tool tip of its document's input-point monitors, the highlighted entities. Asking
// only marks the view's window to be painted; however often it is asked before the window system
// comes to paint, the view is painted once.
#include "cad/CadApi.h"

class AcApDocument;
class AcDbDatabase;

class KTN_CAD_API CadViewRepaint {
 public:
  // The view of a document is to be painted again; nothing when it has no view (no windows).
  static void request(const AcApDocument* doc);
  // The view of the document whose drawing this is.
  static void request(const AcDbDatabase* db);
};
