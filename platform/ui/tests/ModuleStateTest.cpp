// Switching to a module's resources for the length of a call.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

namespace {

void Probe() {}

TEST(ModuleState, ManageStateMakesTheCallersModuleCurrentForTheScope) {
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x7777));
  HINSTANCE self = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetResourceHandle(), self);
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, self);
  }
  EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(0x7777));
  AfxSetResourceHandle(before);
}

}  // namespace
