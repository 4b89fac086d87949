#pragma once
// The window of a host tool bar as the tool bar drives it (made by the windows library).
#include <string>
#include <vector>

class CadToolbarView {
 public:
  struct Button {
    bool separator = false;
    std::wstring name, help, macro, image;
  };
  virtual ~CadToolbarView() = default;
  // The window is there (not destroyed).
  virtual bool exists() const = 0;
  virtual void setButtons(const std::vector<Button>& buttons) = 0;
  virtual bool shown() const = 0;
  virtual void show(bool shown) = 0;
  // Docks the bar along an edge of its frame (AFX_IDW_DOCKBAR_TOP, ...).
  virtual void dock(unsigned dockBar) = 0;
  virtual void destroy() = 0;
};
