// The framework's module state: which module's resources a call uses. An
// exported entry point of a library switches to its own module for the
// length of the call with AFX_MANAGE_STATE(AfxGetStaticModuleState()).
#pragma once
#include "UiApi.h"

#include <win/Module.h>

struct KTN_UI_API AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
};

KTN_UI_API AFX_MODULE_STATE* AfxModuleStateOf(HINSTANCE module);
KTN_UI_API AFX_MODULE_STATE* AfxGetModuleState();

// Makes the module's resources current and puts the previous ones back at the end of the scope.
class KTN_UI_API AFX_MAINTAIN_STATE {
 public:
  explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE();
  AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
  AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

 private:
  HINSTANCE m_previous;
};

namespace ktn::ui::detail {
// One per compiled file, so its address tells the module the code belongs to.
[[maybe_unused]] static const char g_moduleAnchor = 0;
}  // namespace ktn::ui::detail

#define AfxGetStaticModuleState() \
  AfxModuleStateOf(::ktn::ModuleOfAddress(static_cast<const void*>(&::ktn::ui::detail::g_moduleAnchor)))
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE ktnManageState_(state)
