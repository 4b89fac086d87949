#pragma once
// The view a drawing keeps: its active viewport's record (*Active in the viewport table), its
// centre, height and width and the direction looked along. A drawing opens at the view it kept, or
// at its extents when it kept none (no record, or the empty one the database makes for it), worked
// out when the view is first used; a save keeps the view shown in the record, touching it only
// when the view moved off it (and not at all when nothing looked at it), so a drawing opened and
// saved again as it was keeps its record to the byte.
#include "cad/CadApi.h"

class AcDbDatabase;
class CadView;

class KTN_CAD_API CadSavedView {
 public:
  // Shows the drawing as it opens: its kept view, else its extents (a drawing without entities
  // keeps the start view), worked out when the view is first used.
  static void show(AcDbDatabase* db, CadView& view);
  // Shows the extents of the drawing's current space; the view stays as it is without entities.
  static void showExtents(AcDbDatabase* db, CadView& view);
  // The view the record holds, as the view takes it; false when the drawing keeps none.
  static bool kept(AcDbDatabase* db, CadView& view);
  // Writes the view into the record before a save when it differs from what the record holds;
  // true when the record was changed.
  static bool keep(AcDbDatabase* db, const CadView& view);
};
