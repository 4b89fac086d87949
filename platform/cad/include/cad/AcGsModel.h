#pragma once
// A model of the graphics system: what a view shows is added to a view with a model, and
// destroying the model (through the manager) takes it out of every view.
#include "CadApi.h"

class KTN_CAD_API AcGsModel {
 public:
  AcGsModel() = default;
  AcGsModel(const AcGsModel&) = delete;
  AcGsModel& operator=(const AcGsModel&) = delete;
  virtual ~AcGsModel() = default;
};
