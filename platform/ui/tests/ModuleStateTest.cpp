// Switching to a module's resources for the length of a call.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

namespace {

void Probe() {}

TEST(ModuleState, ManageStateMakesTheCallersModuleCurrentForTheScope) {
  HINSTANCE before = AfxGetResourceHandle();
  // A value other than this module's handle, so the switch inside the scope and the restore after
  // it both show.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x7777));
  HINSTANCE self = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  {
    // Inside this block the resource handle is the module holding Probe; leaving the block puts
    // back the value set above.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    EXPECT_EQ(AfxGetResourceHandle(), self);
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, self);
  }
  EXPECT_EQ(AfxGetResourceHandle(), reinterpret_cast<HINSTANCE>(0x7777));
  AfxSetResourceHandle(before);
}

}  // namespace

#include <ui/ExtensionModule.h>

namespace {

TEST(ModuleState, ExtensionModuleRecordsItsLibraryUntilItEnds) {
  AFX_EXTENSION_MODULE ext;
  // A null module fails and leaves the struct uninitialised; a second initialise succeeds but
  // keeps the first hModule, and termination clears it.
  EXPECT_FALSE(AfxInitExtensionModule(ext, nullptr));
  EXPECT_FALSE(ext.bInitialized);
  HINSTANCE self = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  ASSERT_TRUE(AfxInitExtensionModule(ext, self));
  EXPECT_TRUE(ext.bInitialized);
  EXPECT_EQ(ext.hModule, self);
  EXPECT_EQ(ext.hResource, self);
  EXPECT_TRUE(AfxInitExtensionModule(ext, reinterpret_cast<HINSTANCE>(0x7777)));
  EXPECT_EQ(ext.hModule, self) << "initialising again keeps the first module";
  AfxTermExtensionModule(ext);
  EXPECT_FALSE(ext.bInitialized);
  EXPECT_EQ(ext.hModule, nullptr);
}

}  // namespace
