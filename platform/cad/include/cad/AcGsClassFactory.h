#pragma once
// Makes and deletes the graphics system's views.
#include "CadApi.h"

class AcGsView;

class KTN_CAD_API AcGsClassFactory {
 public:
  // A view of its own: no device, nothing shown, looking down the Z axis at the origin.
  AcGsView* createView();
  // Takes the view off its device and deletes it; null is ignored.
  void deleteView(AcGsView* view);
};
