#include "InitAppInfo.h"

void CInitAppInfo::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  if (!nLoading || sec->IsSectionExists(L"MenuClass")) {
    CXTPPropExchangeSection button(sec->GetSection(L"MenuClass"));
    m_buttonNode.ExchangeMembers(button, nLoading);
  }
  if (!nLoading || sec->IsSectionExists(L"ExternalFiles")) {
    CXTPPropExchangeSection files(sec->GetSection(L"ExternalFiles"));
    m_filesNode.ExchangeMembers(files, nLoading);
  }
}
