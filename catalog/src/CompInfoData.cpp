/*
 * Keeps the component catalogue of a SettingInfo XML file: a unit, a precision and a list of
 * CCompTypeNode. LoadFromFile records the file name and reads it, and Save writes back to that
 * name. Save refuses while the last read has failed, so a broken file is not overwritten. Lookups
 * by type take the first node of that type, and the per-component edits delegate to it.
 */
#include "CompInfoData.h"

#include "CatalogXmlUtils.h"

using namespace CatalogXmlUtils;

namespace {

struct TypeName {
  KTN::CompType eType;
  const wchar_t* pszName;
};

// Display names for the types. GetTypeName and GetCompType both search this table, so a new type
// needs an entry here.
const TypeName kTypeNames[] = {
    {KTN::CompTypePoint, L"点构件"},
    {KTN::CompTypeLine, L"线构件"},
    {KTN::CompTypeArea, L"面构件"},
    {KTN::CompTypeAll, L"全部类型"},
};

}  // namespace

bool CCompInfoData::LoadFromFile(LPCTSTR pszFileName, LPTSTR pszError) {
  m_strFileName = pszFileName ? pszFileName : L"";
  return ReadCatalog().Report(pszError);
}

CCatalogResult CCompInfoData::ReadCatalog() {
  // Set before anything can fail, so every early return leaves WriteCatalog refusing until a later
  // read succeeds.
  m_bLoadFailed = true;

  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  CString cannotLoad;
  cannotLoad.Format(L"加载构件信息 %s 文件出错！", m_strFileName.GetString());
  const CCatalogResult opened = OpenCatalog(px, m_strFileName, cannotLoad);
  // A file that cannot be opened also drops the types held, so lookups find nothing rather than
  // old data.
  if (!opened) {
    m_vecNodes.clear();
    return opened;
  }
  // A missing Unit reads as 0. Any number is cast to the unit enum as it stands, and GetUnitName
  // gives "Error" for lines unless the unit is metres or millimetres.
  int unit = 0;
  ExchangeInt(&px, L"Unit", unit);
  m_eUnitType = static_cast<KTN::UnitType>(unit);
  ExchangeUInt(&px, L"Prec", m_nPrec);

  // The types held before are read over in place (see
  // CCompTypeNode::ExchangeMembers), so a reload reuses their storage.
  size_t count = 0;
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"CompType"));
  // Suppose 5 types are held. If the file has 3 CompType children, the first 3 are read over and
  // the erase below drops the other 2; if it has 7, 2 are appended.
  for (POSITION pos = pEnum->GetPosition(); pos; ++count) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    if (count == m_vecNodes.size()) m_vecNodes.emplace_back();
    m_vecNodes[count].ExchangeMembers(sec, 1);
  }
  m_vecNodes.erase(m_vecNodes.begin() + static_cast<std::ptrdiff_t>(count), m_vecNodes.end());
  m_bLoadFailed = false;
  return CCatalogResult();
}

bool CCompInfoData::Save(LPTSTR pszError) { return WriteCatalog().Report(pszError); }

CCatalogResult CCompInfoData::WriteCatalog() {
  using Kind = CCatalogResult::Kind;
  // LoadFromFile stores an empty name for a null argument, and such a catalogue cannot be saved.
  if (m_strFileName.IsEmpty()) return CCatalogResult::Error(Kind::Failed, L"XML文件的名称不能为空！");
  if (m_bLoadFailed)
    return CCatalogResult::Error(Kind::Failed, L"构件信息 %s 文件未能加载，为避免覆盖原文件，拒绝保存！",
                                 m_strFileName.GetString());
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"SettingInfo");
  if (!PrepareForWrite(px)) return CCatalogResult::Error(Kind::Failed, kWrongRootText);
  int unit = static_cast<int>(m_eUnitType);
  ExchangeInt(&px, L"Unit", unit);
  ExchangeUInt(&px, L"Prec", m_nPrec);
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"CompType"));
  // The enumerator is given the count in advance, and each node writes its own section in vector
  // order.
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(m_vecNodes.size()));
  for (CCompTypeNode& node : m_vecNodes) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    node.ExchangeMembers(sec, 0);
  }
  if (!px.SaveToFile(m_strFileName)) return CCatalogResult::Error(Kind::Failed);
  return CCatalogResult();
}

// Both lookups go through kTypeNames. A type outside it, such as KTN::CompTypeNone, gives empty,
// and a name is matched ignoring case, with an unknown one giving KTN::CompTypeNone.
CString CCompInfoData::GetTypeName(KTN::CompType eType) {
  for (const TypeName& t : kTypeNames)
    if (t.eType == eType) return t.pszName;
  return CString();
}

KTN::CompType CCompInfoData::GetCompType(const CString& typeName) {
  for (const TypeName& t : kTypeNames)
    if (typeName.CompareNoCase(t.pszName) == 0) return t.eType;
  return KTN::CompTypeNone;
}

// Only line lengths follow the catalogue unit. Points and areas have fixed units, and any other
// type gives "Error".
CString CCompInfoData::GetUnitName(KTN::CompType eType) const {
  switch (eType) {
    case KTN::CompTypePoint:
      return L"个";
    case KTN::CompTypeLine:
      if (m_eUnitType == KTN::UnitMeter) return L"m";
      if (m_eUnitType == KTN::UnitMillimeter) return L"mm";
      return L"Error";
    case KTN::CompTypeArea:
      return L"m2";
    default:
      return L"Error";
  }
}

// Returns the first node of the type as a pointer into m_vecNodes, which holds only until the
// vector is reloaded or grows.
CCompTypeNode* CCompInfoData::Find(KTN::CompType eType) {
  for (CCompTypeNode& n : m_vecNodes)
    if (n.GetType() == eType) return &n;
  return nullptr;
}

const CCompTypeNode* CCompInfoData::Find(KTN::CompType eType) const {
  for (const CCompTypeNode& n : m_vecNodes)
    if (n.GetType() == eType) return &n;
  return nullptr;
}

bool CCompInfoData::GetLayerName(KTN::CompType eType, CString& name) const {
  const CCompTypeNode* n = Find(eType);
  if (!n) return false;
  name = n->GetLayerName();
  return true;
}

bool CCompInfoData::GetLayerColor(KTN::CompType eType, UINT& nColor) const {
  const CCompTypeNode* n = Find(eType);
  if (!n) return false;
  nColor = n->GetLayerColor();
  return true;
}

bool CCompInfoData::GetWidth(KTN::CompType eType, double& dWidth) const {
  const CCompTypeNode* n = Find(eType);
  if (!n) return false;
  dWidth = n->GetWidth();
  return true;
}

bool CCompInfoData::SetLayerColor(KTN::CompType eType, UINT nColor) {
  CCompTypeNode* n = Find(eType);
  if (!n) return false;
  n->SetLayerColor(nColor);
  return true;
}

bool CCompInfoData::GetCompTypeNode(KTN::CompType eType, CCompTypeNode& node) const {
  const CCompTypeNode* n = Find(eType);
  if (!n) return false;
  node = *n;
  return true;
}

bool CCompInfoData::ReplaceCompTypeNode(KTN::CompType eType, const CCompTypeNode& node) {
  CCompTypeNode* n = Find(eType);
  if (!n) return false;
  *n = node;
  return true;
}

bool CCompInfoData::GetOneCompNode(KTN::CompType eType, const CString& name, COneCompNode& node) const {
  const CCompTypeNode* n = Find(eType);
  return n && n->FindNode(name, node);
}

bool CCompInfoData::GetCompWidth(KTN::CompType eType, const CString& name, double& dWidth) const {
  COneCompNode node;
  if (!GetOneCompNode(eType, name, node)) return false;
  dWidth = node.GetWidth();
  return true;
}

bool CCompInfoData::AddOneCompNode(KTN::CompType eType, const COneCompNode& node) {
  CCompTypeNode* n = Find(eType);
  return n && n->AddNode(node);
}

bool CCompInfoData::ReplaceOneCompNode(KTN::CompType eType, const COneCompNode& node) {
  CCompTypeNode* n = Find(eType);
  return n && n->ReplaceNode(node);
}

bool CCompInfoData::RemoveOneCompNode(KTN::CompType eType, const CString& name) {
  CCompTypeNode* n = Find(eType);
  return n && n->RemoveNode(name);
}

// Fails when newName already exists. The search ignores case, so changing only the case ("Beam" to
// "beam") is refused too. The renamed component moves to the end, since AddNode appends.
bool CCompInfoData::ModifyCompNodeName(KTN::CompType eType, const CString& oldName, const CString& newName) {
  CCompTypeNode* n = Find(eType);
  if (!n) return false;
  COneCompNode node;
  if (n->FindNode(newName, node)) return false;
  if (!n->FindNode(oldName, node)) return false;
  // Check the new name before the old component goes, so a refused name
  // never loses the component.
  COneCompNode renamed = node;
  renamed.SetName(newName);
  if (!renamed.IsValid()) return false;
  n->RemoveNode(oldName);
  return n->AddNode(renamed);
}

// Clears names first, then fills them sorted by StringUtils::StrCompare; a missing type gives 0.
int CCompInfoData::GetCompNames(KTN::CompType eType, CStringArray& names) const {
  names.RemoveAll();
  if (const CCompTypeNode* n = Find(eType)) {
    std::vector<COneCompNode> nodes;
    n->GetNodes(nodes, true);
    for (const COneCompNode& node : nodes) names.Add(node.GetName());
  }
  return static_cast<int>(names.GetSize());
}

// Explicitly instantiates CSingleton for this class in this file.
template class CSingleton<CCompInfoData>;
