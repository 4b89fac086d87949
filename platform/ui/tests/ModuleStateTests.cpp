// Switching to a module's resources for the length of a call.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

namespace {

void Probe() {}

TEST(ModuleState, ManageStateMakesTheCallersModuleCurrentForTheScope) {
  HINSTANCE before = AfxGetResourceHandle();
  // A value other than this module's handle, so both the switch and the restore show.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x7777));
  HINSTANCE self = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  {
    // Inside the block the module holding Probe is current; leaving it restores the earlier
    // handle.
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
  // Null fails; a repeated initialise keeps the first module; termination clears the record.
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

#include <ui/Resources.h>

namespace {

// A resource is looked for in the current resource module first, then along
// the chain of registered modules; not found anywhere, the current one answers.
TEST(ModuleState, FindResourceHandleFollowsTheModuleChain) {
  // Judging by the lookups below, mine answers string 5701 and menu 5702, and other answers
  // strings 5701 and 5703; both are static, so the registered pointers stay valid until they are
  // unregistered.
  static const ktn::ui::ModuleResources mine{{}, {{5701, L"本模块"}}, {}, {}, {}, {{5702, {{L"文件", 1, 0, {}}}}}};
  static const ktn::ui::ModuleResources other{{}, {{5701, L"别的"}, {5703, L"只在别处"}}, {}, {}, {}, {}};
  HINSTANCE a = reinterpret_cast<HINSTANCE>(0x5701), b = reinterpret_cast<HINSTANCE>(0x5702);
  ktn::ui::RegisterModuleResources(b, &other);
  ktn::ui::RegisterModuleResources(a, &mine);
  HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(a);
  // String 5701 is in both modules, but the current one, a, answers first; 5703 is only in b;
  // string 5702 and dialog 5702 are nowhere, so a answers.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(5701), RT_STRING), a);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(5702), RT_MENU), a);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(5703), RT_STRING), b);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(5702), RT_STRING), a) << "found nowhere";
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(5702), RT_DIALOG), a);
  // ::FindResourceW searches only the module it is given, so a finds its own menu 5702 but not b's
  // string 5703.
  EXPECT_NE(::FindResourceW(a, MAKEINTRESOURCEW(5702), RT_MENU), nullptr);
  EXPECT_EQ(::FindResourceW(a, MAKEINTRESOURCEW(5703), RT_STRING), nullptr) << "one module only";
  EXPECT_EQ(::FindResourceW(a, MAKEINTRESOURCEW(5701), RT_BITMAP), nullptr);
  // Restores the handle and drops both registrations so that later tests see neither module.
  AfxSetResourceHandle(before);
  ktn::ui::UnregisterModuleResources(a);
  ktn::ui::UnregisterModuleResources(b);
}

}  // namespace
