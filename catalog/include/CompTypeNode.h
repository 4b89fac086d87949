// The settings of one component type of take-off: its layer name and colour,
// its default width and its named components.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

#include "KTN.h"
#include "OneCompNode.h"

class CATALOG_API CCompTypeNode {
 public:
  CCompTypeNode() = default;

  KTN::CompType GetType() const { return m_eType; }
  void SetType(KTN::CompType eType) { m_eType = eType; }
  const CString& GetLayerName() const { return m_strLayerName; }
  void SetLayerName(const CString& name) { m_strLayerName = name; }
  UINT GetLayerColor() const { return m_nLayerColor; }
  void SetLayerColor(UINT nColor) { m_nLayerColor = nColor; }
  double GetWidth() const { return m_dWidth; }
  void SetWidth(double dWidth) { m_dWidth = dWidth; }
  // A type, a layer name and a colour index from 1 to 255.
  bool IsValid() const;
  int GetNodeCount() const { return static_cast<int>(m_vecNodes.size()); }

  // Component names compare without regard to case; the first match wins.
  bool FindNode(const CString& name, COneCompNode& node) const;
  // Refuses an invalid component and a name already present.
  bool AddNode(const COneCompNode& node);
  bool ReplaceNode(const COneCompNode& node);
  bool RemoveNode(const CString& name);
  void ClearNodes() { m_vecNodes.clear(); }
  // A copy of the components, in natural order of their names when asked.
  int GetNodes(std::vector<COneCompNode>& nodes, bool bSort = false) const;
  // An unnamed component with the type's colour and width.
  COneCompNode GetDefaultCompNode() const;

  // The layer of a component: "layer_name", with * : ; , replaced by their
  // full-width forms (× ： ； ，) so that the host accepts the name.
  CString CalcLayerName(const CString& name) const;
  UINT CalcLayerColor(const CString& name) const;

  // The CompType element: LayerName, Type, LayerColor, Width, then one Item
  // per component. Reading empties the components first.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

 private:
  const COneCompNode* Find(const CString& name) const;

  KTN::CompType m_eType = KTN::CompTypeNone;
  CString m_strLayerName;
  UINT m_nLayerColor = 255;
  double m_dWidth = 0;
  std::vector<COneCompNode> m_vecNodes;
};
