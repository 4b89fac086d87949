/*
 * Hands out one process-wide services object, built on the first call; every caller gets the same
 * pointer.
 */
#include "cad/AcDbHostApplicationServices.h"

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices s;
  return &s;
}
