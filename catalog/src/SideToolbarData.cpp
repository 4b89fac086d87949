#include "SideToolbarData.h"

#include "CatalogUtils.h"
#include "CatalogXmlUtils.h"
#include "TopToolbarData.h"

using namespace CatalogXmlUtils;

bool CSideToolbarData::Load(const CString& buttonName, LPTSTR pszError) {
  m_vecNodes.clear();
  m_strName.Empty();

  CTopToolbarData& top = CTopToolbarData::GetSingleton();
  CTopButtonNode button;
  if (!top.GetButtonNode(buttonName, button)) {
    SetErrorText(pszError, L"获取按钮 %s 对应的工具条信息出错！", buttonName.GetString());
    return false;
  }
  m_strFileName = top.GetXmlFilePath() + button.m_strXmlFile;

  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  OpenResult opened = OpenResult::CannotLoad;
  if (CatalogUtils::IsSafeRelativeName(button.m_strXmlFile)) opened = OpenForRead(px, m_strFileName);
  switch (opened) {
    case OpenResult::CannotLoad:
      SetErrorText(pszError, L"加载文件 %s 出错！", m_strFileName.GetString());
      return false;
    case OpenResult::WrongRoot:
      SetErrorText(pszError, L"OnBeforeExchange false,File=%s.", m_strFileName.GetString());
      return false;
    case OpenResult::Ok:
      break;
  }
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

int CSideToolbarData::GetNodes(std::vector<CSideToolbarNode>& nodes) const {
  nodes = m_vecNodes;
  return static_cast<int>(nodes.size());
}
