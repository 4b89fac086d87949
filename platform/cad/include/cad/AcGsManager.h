#pragma once
// The host's graphics system: devices made on windows, models that hold what views show, and
// the class factory that makes views. There is one manager (acgsGetGsManager); everything it
// makes is destroyed through it.
#include "CadApi.h"
#include <win/Types.h>

class AcDbDatabase;
class AcGsClassFactory;
class AcGsDevice;
class AcGsModel;
class AcGsView;

class KTN_CAD_API AcGsManager {
 public:
  AcGsManager(const AcGsManager&) = delete;
  AcGsManager& operator=(const AcGsManager&) = delete;

  // A device painting into the window; null without a window.
  AcGsDevice* createAutoCADDevice(HWND window);
  // Takes the device's views off it and deletes it (the views stay, without a device).
  void destroyAutoCADDevice(AcGsDevice* device);
  AcGsModel* createAutoCADModel();
  // Every view lets go of what it showed in the model, then the model is deleted.
  void destroyAutoCADModel(AcGsModel* model);
  AcGsClassFactory* getGSClassFactory();

  // Host side. The views let go of every object of a database that ends (or is emptied).
  static void databaseEnding(AcDbDatabase* db);
  // Host side: views come and go through the class factory.
  void viewCreated(AcGsView* view);
  void viewDeleted(AcGsView* view);

 private:
  friend KTN_CAD_API AcGsManager* acgsGetGsManager();
  AcGsManager();
  ~AcGsManager();
  struct State;
  State* m_state;
};

KTN_CAD_API AcGsManager* acgsGetGsManager();
