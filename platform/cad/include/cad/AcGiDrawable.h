#pragma once
// What can draw itself into a draw context; entities are drawables.
#include "CadApi.h"
#include "AdsCodes.h"

class AcGiWorldDraw;
class AcGiViewportDraw;

class KTN_CAD_API AcGiDrawable {
 public:
  virtual ~AcGiDrawable() = default;
  // Draws the object's graphics; true when that is all it has to show.
  virtual Adesk::Boolean worldDraw(AcGiWorldDraw* wd) = 0;
  // Graphics that depend on the viewport; none unless a kind says otherwise.
  virtual void viewportDraw(AcGiViewportDraw* vd) {}
};
