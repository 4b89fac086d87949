// The component catalogue of take-off (CompInfo.xml): unit, precision and
// one entry per component type. One instance per process.
#pragma once
#include "CatalogApi.h"

#include <vector>

#include <win/Platform.h>

#include "CatalogResult.h"
#include "CompTypeNode.h"
#include "KTN.h"
#include "Singleton.h"

class CATALOG_API CCompInfoData : public CSingleton<CCompInfoData> {
 public:
  CCompInfoData() = default;
  virtual ~CCompInfoData() = default;

  bool LoadFromFile(LPCTSTR pszFileName, LPTSTR pszError);
  // Writes the whole catalogue to the file it was loaded from. Refused when
  // that load failed, so a broken catalogue is never replaced by an empty one.
  bool Save(LPTSTR pszError);

  KTN::UnitType GetUnitType() const { return m_eUnitType; }
  void SetUnitType(KTN::UnitType eUnit) { m_eUnitType = eUnit; }
  UINT GetPrec() const { return m_nPrec; }
  void SetPrec(UINT nPrec) { m_nPrec = nPrec; }

  static CString GetTypeName(KTN::CompType eType);
  static KTN::CompType GetCompType(const CString& typeName);
  CString GetUnitName(KTN::CompType eType) const;

  // By type: each acts on the first node of that type and is false when
  // there is none.
  bool GetLayerName(KTN::CompType eType, CString& name) const;
  bool GetLayerColor(KTN::CompType eType, UINT& nColor) const;
  bool GetWidth(KTN::CompType eType, double& dWidth) const;
  bool SetLayerColor(KTN::CompType eType, UINT nColor);
  bool GetCompTypeNode(KTN::CompType eType, CCompTypeNode& node) const;
  bool ReplaceCompTypeNode(KTN::CompType eType, const CCompTypeNode& node);
  bool GetOneCompNode(KTN::CompType eType, const CString& name, COneCompNode& node) const;
  bool GetCompWidth(KTN::CompType eType, const CString& name, double& dWidth) const;
  bool AddOneCompNode(KTN::CompType eType, const COneCompNode& node);
  bool ReplaceOneCompNode(KTN::CompType eType, const COneCompNode& node);
  bool RemoveOneCompNode(KTN::CompType eType, const CString& name);
  // Renames a component, keeping its colour and width; it moves to the end.
  bool ModifyCompNodeName(KTN::CompType eType, const CString& oldName, const CString& newName);
  int GetCompNames(KTN::CompType eType, CStringArray& names) const;

  void GetAllCompTypeNodes(std::vector<CCompTypeNode>& nodes) const { nodes = m_vecNodes; }
  void SetAllCompTypeNodes(const std::vector<CCompTypeNode>& nodes) { m_vecNodes = nodes; }

  CString GetFileName() const { return m_strFileName; }

 private:
  // Reads m_strFileName over the catalogue held.
  CCatalogResult ReadCatalog();
  CCatalogResult WriteCatalog();
  CCompTypeNode* Find(KTN::CompType eType);
  const CCompTypeNode* Find(KTN::CompType eType) const;

  CString m_strFileName;
  KTN::UnitType m_eUnitType = KTN::UnitMeter;
  UINT m_nPrec = 3;
  std::vector<CCompTypeNode> m_vecNodes;
  bool m_bLoadFailed = false;
};

// The one instance of the process lives in the library of the class.
extern template class CSingleton<CCompInfoData>;
