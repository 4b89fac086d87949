/*
 * Creates views and deletes them, detaching each view from its device first so the device keeps no
 * pointer to it.
 */
#include "cad/AcGsClassFactory.h"

#include "cad/AcGsDevice.h"
#include "cad/AcGsView.h"

AcGsView* AcGsClassFactory::createView() { return new AcGsView; }

void AcGsClassFactory::deleteView(AcGsView* view) {
  if (!view) return;
  if (AcGsDevice* device = view->device()) device->erase(view);
  delete view;
}
