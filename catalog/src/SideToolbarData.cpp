/*
 * Loads the side toolbar that belongs to one top-toolbar button. The button's entry in the top
 * toolbar singleton names an XML file in the top toolbar's folder. That file's ToolbarInfo section
 * gives the toolbar name and one node per Button element. GetNodes hands out a copy of the list.
 */
#include "SideToolbarData.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "TopToolbarData.h"

using namespace CatalogXmlUtils;

bool CSideToolbarData::Load(const CString& buttonName, LPTSTR pszError) {
  // Cleared first, so any failure below leaves no nodes and no name from an earlier load.
  m_vecNodes.clear();
  m_strName.Empty();

  CTopToolbarData& top = CTopToolbarData::GetSingleton();
  CTopButtonNode button;
  if (!top.GetButtonNode(buttonName, button)) {
    SetErrorText(pszError, L"获取按钮 %s 对应的工具条信息出错！", buttonName.GetString());
    return false;
  }
  // The button's file name is joined to the folder as it stands; it is checked just before
  // opening.
  m_strFileName = top.GetXmlFilePath() + button.m_strXmlFile;

  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  CString cannotLoad, wrongRoot;
  cannotLoad.Format(L"加载文件 %s 出错！", m_strFileName.GetString());
  wrongRoot.Format(L"OnBeforeExchange false,File=%s.", m_strFileName.GetString());
  // A file named outside the catalogue's folder is one that cannot be loaded.
  const CCatalogResult opened = CatalogUtils::IsSafeRelativeName(button.m_strXmlFile)
                                    ? OpenCatalog(px, m_strFileName, cannotLoad, wrongRoot)
                                    : CCatalogResult::Error(CCatalogResult::Kind::CannotLoad, cannotLoad);
  if (!opened) return opened.Report(pszError);
  // A file without ToolbarInfo is a valid, empty toolbar.
  if (!px.IsSectionExists(L"ToolbarInfo")) return true;
  CXTPPropExchangeSection info(px.GetSection(L"ToolbarInfo"));
  ExchangeText(info, L"Name", m_strName);
  CXTPPropExchangeEnumeratorPtr pEnum(info->GetEnumerator(L"Button"));
  for (POSITION pos = pEnum->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CSideToolbarNode node;
    ExchangeText(sec, L"Text", node.m_strText);
    ExchangeText(sec, L"Command", node.m_strCommand);
    ExchangeText(sec, L"Icon", node.m_strIcon);
    ExchangeText(sec, L"ToolTips", node.m_strToolTips);
    m_vecNodes.push_back(node);
  }
  return true;
}

// Returns the count of the copied nodes, which is 0 when none were loaded.
int CSideToolbarData::GetNodes(std::vector<CSideToolbarNode>& nodes) const {
  nodes = m_vecNodes;
  return static_cast<int>(nodes.size());
}
