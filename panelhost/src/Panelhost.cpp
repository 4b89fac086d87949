/*
 * Exported entry points of the extension. The factory makes a CPanelhost, which reports one window
 * per specialty node and, for each, builds a child page wrapped in an extension window. Every
 * entry first switches to this module's MFC state so that its resources are found.
 */
#include "Panelhost.h"

#include <ui/ModuleState.h>

#include <new>

#include "DlgChildPage.h"
#include "ExtensionWnd.h"
#include "PanelhostResource.h"
#include "SkinInfoHolder.h"
#include "SpecialtyInfoData.h"

void CPanelhost::Release() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  delete this;
}

int CPanelhost::GetWindowCount() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CSpecialtyInfoData::GetSingletonPtr()->GetNodeCount();
}

void CPanelhost::OnSkinChanged(const wchar_t* skinName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSkinInfoHolder::GetInstance()->LoadSkin(skinName);
}

IUIExtensionWindow* CPanelhost::CreateWindow(int index) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSpecialtyInfoNode node;
  if (!CSpecialtyInfoData::GetSingletonPtr()->GetNode(index, node)) return nullptr;
  auto* pPage = new CDlgChildPage(node.m_strName, nullptr);
  return new CExtensionWnd(node.m_strName, node.GetIconFile(), pPage, IDD_PANEL_PAGE);
}

IUIExtension* CreateUIExtensionInterface() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Returns null instead of throwing if allocation fails.
  return new (std::nothrow) CPanelhost();
}

int GetInterfaceVersion() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return 0;
}
