// One named component of a component type.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

class CATALOG_API COneCompNode {
 public:
  COneCompNode() = default;
  // Sets all three values at once; a default-built component has an empty name, so it is invalid
  // until a name is set.
  COneCompNode(const CString& name, UINT nLayerColor, double dWidth)
      : m_strName(name), m_nLayerColor(nLayerColor), m_dWidth(dWidth) {}

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  UINT GetLayerColor() const { return m_nLayerColor; }
  void SetLayerColor(UINT nColor) { m_nLayerColor = nColor; }
  double GetWidth() const { return m_dWidth; }
  void SetWidth(double dWidth) { m_dWidth = dWidth; }
  // Only the name decides validity; the layer color and width are never checked.
  bool IsValid() const { return !m_strName.IsEmpty(); }

  // Name, LayerColor and Width as attributes of the Item element.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

 private:
  CString m_strName;
  // Starts at 255 until a loaded or set value replaces it.
  UINT m_nLayerColor = 255;
  double m_dWidth = 0;
};
