#pragma once
// The graphics system: manager, class factory, devices, models and views.
#include "AcGsClassFactory.h"
#include "AcGsDevice.h"
#include "AcGsManager.h"
#include "AcGsModel.h"
#include "AcGsView.h"
