#pragma once
// A device of the graphics system: one window and the views painted into it, in the order
// they were added.
#include "CadApi.h"
#include <vector>
#include <win/Types.h>

class AcGsView;

class KTN_CAD_API AcGsDevice {
 public:
  explicit AcGsDevice(HWND window) : m_window(window) {}
  AcGsDevice(const AcGsDevice&) = delete;
  AcGsDevice& operator=(const AcGsDevice&) = delete;
  ~AcGsDevice();

  HWND window() const { return m_window; }
  // The window's client size in pixels; views fill it. Negative sizes count as 0.
  void onSize(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }

  // A view belongs to one device at a time: adding it here takes it off the one it was on.
  bool add(AcGsView* view);
  bool erase(AcGsView* view);
  void eraseAll();
  int numViews() const { return static_cast<int>(m_views.size()); }
  AcGsView* viewAt(int i) const { return i >= 0 && i < numViews() ? m_views[i] : nullptr; }

  void invalidate();
  // Paints the views that are not valid into the window.
  void update();

 private:
  HWND m_window;
  int m_width = 0, m_height = 0;
  std::vector<AcGsView*> m_views;
};
