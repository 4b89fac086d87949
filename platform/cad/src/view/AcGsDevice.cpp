/*
 * Keeps the list of views shown on one device and ties each view to at most one device: add takes
 * a view from any other device first, while erase, eraseAll and the destructor detach views.
 * Resizing, invalidate and update pass on to every attached view, and sizes below 0 are clamped to
 * 0.
 */
#include "cad/AcGsDevice.h"

#include <algorithm>

#include "cad/AcGsView.h"

AcGsDevice::~AcGsDevice() { eraseAll(); }

void AcGsDevice::onSize(int width, int height) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  invalidate();
}

bool AcGsDevice::add(AcGsView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return false;
  if (AcGsDevice* other = view->device()) other->erase(view);
  m_views.push_back(view);
  view->attachDevice(this);
  view->invalidate();
  return true;
}

bool AcGsDevice::erase(AcGsView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return false;
  m_views.erase(it);
  view->attachDevice(nullptr);
  return true;
}

void AcGsDevice::eraseAll() {
  for (AcGsView* view : m_views) view->attachDevice(nullptr);
  m_views.clear();
}

void AcGsDevice::invalidate() {
  for (AcGsView* view : m_views) view->invalidate();
}

void AcGsDevice::update() {
  for (AcGsView* view : m_views) view->update();
}
