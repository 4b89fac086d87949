/*
 * Process-wide registry of views, devices and models guarded by one recursive mutex. Devices and
 * models are created and destroyed here, while views register themselves through viewCreated and
 * viewDeleted. Destroying a model first strips it from every registered view, and an ending
 * database is removed from every view, so no view keeps an item referring to either.
 */
#include "cad/AcGsManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "cad/AcGsClassFactory.h"
#include "cad/AcGsDevice.h"
#include "cad/AcGsModel.h"
#include "cad/AcGsView.h"

struct AcGsManager::State {
  std::recursive_mutex lock;
  std::vector<AcGsView*> views;
  std::vector<AcGsDevice*> devices;
  std::vector<AcGsModel*> models;
  AcGsClassFactory factory;
};

AcGsManager::AcGsManager() : m_state(new State) {}

AcGsManager::~AcGsManager() { delete m_state; }

AcGsManager* acgsGetGsManager() {
  // Never destroyed: views may still be deleted while the process ends.
  static AcGsManager* manager = new AcGsManager;
  return manager;
}

AcGsDevice* AcGsManager::createAutoCADDevice(HWND window) {
  if (!window) return nullptr;
  auto* device = new AcGsDevice(window);
  std::lock_guard g(m_state->lock);
  m_state->devices.push_back(device);
  return device;
}

void AcGsManager::destroyAutoCADDevice(AcGsDevice* device) {
  if (!device) return;
  {
    std::lock_guard g(m_state->lock);
    auto& d = m_state->devices;
    auto it = std::find(d.begin(), d.end(), device);
    if (it == d.end()) return;  // not one of ours, or destroyed already
    d.erase(it);
  }
  // Deleted after the lock is released; the device's destructor detaches its views.
  delete device;
}

AcGsModel* AcGsManager::createAutoCADModel() {
  auto* model = new AcGsModel;
  std::lock_guard g(m_state->lock);
  m_state->models.push_back(model);
  return model;
}

void AcGsManager::destroyAutoCADModel(AcGsModel* model) {
  if (!model) return;
  {
    std::lock_guard g(m_state->lock);
    auto& m = m_state->models;
    auto it = std::find(m.begin(), m.end(), model);
    if (it == m.end()) return;
    m.erase(it);
    // Done under the lock so no view is added or removed while the model is being stripped from
    // them.
    for (AcGsView* view : m_state->views) view->releaseModel(model);
  }
  delete model;
}

AcGsClassFactory* AcGsManager::getGSClassFactory() { return &m_state->factory; }

void AcGsManager::databaseEnding(AcDbDatabase* db) {
  AcGsManager* manager = acgsGetGsManager();
  // Works on the process-wide manager reached through acgsGetGsManager, not on this object.
  std::lock_guard g(manager->m_state->lock);
  for (AcGsView* view : manager->m_state->views) view->releaseDatabase(db);
}

void AcGsManager::viewCreated(AcGsView* view) {
  std::lock_guard g(m_state->lock);
  m_state->views.push_back(view);
}

void AcGsManager::viewDeleted(AcGsView* view) {
  std::lock_guard g(m_state->lock);
  auto& v = m_state->views;
  v.erase(std::remove(v.begin(), v.end(), view), v.end());
}
