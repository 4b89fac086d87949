/*
 * Keeps one module state per instance handle, created on first lookup with that handle as both
 * instance and resource handle. AFX_MAINTAIN_STATE switches the current resource handle for its
 * lifetime and restores the previous one when destroyed.
 */
#include <ui/ModuleState.h>

#include <ui/WinApp.h>

#include <map>
#include <memory>
#include <mutex>

AFX_MODULE_STATE* AfxModuleStateOf(HINSTANCE module) {
  static std::mutex m;
  // Allocated once and never deleted, so returned pointers stay valid for the life of the process.
  static auto* states = new std::map<HINSTANCE, std::unique_ptr<AFX_MODULE_STATE>>;
  std::lock_guard g(m);
  auto& s = (*states)[module];
  if (!s) {
    s = std::make_unique<AFX_MODULE_STATE>();
    s->m_hCurrentInstanceHandle = module;
    s->m_hCurrentResourceHandle = module;
  }
  return s.get();
}

// Keyed by the current resource handle, so a state is created for it on first use.
AFX_MODULE_STATE* AfxGetModuleState() { return AfxModuleStateOf(AfxGetResourceHandle()); }

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) : m_previous(AfxGetResourceHandle()) {
  if (state) AfxSetResourceHandle(state->m_hCurrentResourceHandle);
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { AfxSetResourceHandle(m_previous); }
