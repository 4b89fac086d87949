// The side tool bar of a top-bar button: a tool bar of the host in the host menu group "VEZOV",
// one button per entry of the ToolbarInfo section of the button's menu file, made through the
// host's automation interface, or shown again when it exists. Every automation step is checked:
// a bar that cannot be completed is deleted again, and an existing bar whose buttons no longer
// match its menu file is made again from the file.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "SideToolbarData.h"

struct IAcadApplication;
struct IAcadMenuGroup;
struct IAcadToolbar;

class AFX_EXT_CLASS CSideToolbarManager {
 public:
  // The host menu group the side tool bars belong to.
  static constexpr const wchar_t* kMenuGroupName = L"VEZOV";

  CSideToolbarManager() = default;
  virtual ~CSideToolbarManager() = default;

  // Loads the description of the side tool bar of the top-bar button at that index.
  bool LoadToolbarData(int nIndex, LPTSTR lpszError);
  // Shows the tool bar of the loaded description, making (or remaking) it when needed.
  bool BuildToolbar(LPTSTR lpszError);

  const CSideToolbarData& GetToolbarData() const { return m_data; }

  // One item of a tool bar as the description asks for it.
  struct Item {
    bool separator = false;
    CString name, help, macro, icon;
    bool operator==(const Item& other) const {
      return separator == other.separator && name == other.name && (separator || macro == other.macro);
    }
  };
  // The items of the description in bar order (separators in their places; a Command's trailing
  // blanks become one blank).
  std::vector<Item> GetItems() const;

 private:
  static bool GetAcadApplication(IAcadApplication** ppApp);
  static bool FindKtnMenuGroup(IAcadMenuGroup** ppGroup);
  static bool FindSideToolbar(const CString& strName, IAcadToolbar** ppToolbar);
  static bool AddSideToolbar(const CString& strName, IAcadToolbar** ppToolbar);
  static void ReportComError(const CString& strWhat, long hr);
  static bool ReadItems(IAcadToolbar* pToolbar, std::vector<Item>& items);
  bool FillToolbar(IAcadToolbar* pToolbar) const;

  CSideToolbarData m_data;
};
