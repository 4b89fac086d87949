// The side tool bar of a top-bar button, described by the ToolbarInfo element
// of the button's menu file.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>

#include "SideToolbarNode.h"

class CATALOG_API CSideToolbarData {
 public:
  CSideToolbarData() = default;
  virtual ~CSideToolbarData() = default;
  CSideToolbarData(const CSideToolbarData&) = default;
  CSideToolbarData& operator=(const CSideToolbarData&) = default;

  // Loads the side tool bar of the active top-bar button of that name.
  bool Load(const CString& buttonName, LPTSTR pszError);

  CString GetToolbarName() const { return m_strName; }
  int GetNodeCount() const { return static_cast<int>(m_vecNodes.size()); }
  int GetNodes(std::vector<CSideToolbarNode>& nodes) const;
  // The menu file it was loaded from.
  CString GetFileName() const { return m_strFileName; }

 private:
  CString m_strFileName;
  CString m_strName;
  std::vector<CSideToolbarNode> m_vecNodes;
};
