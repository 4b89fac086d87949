// The panel as the client's extension manager loads it: by its library's
// name, through its two exports, one page per specialty.
#include <IUIExtension.h>
#include <PageMessages.h>

#include <win/Module.h>

#include "OSVersion.h"
#include "PanelTestSupport.h"

using namespace paneltest;

namespace {

// Fixture that loads the panel library the way the client's extension manager does, and unloads it
// in its teardown.
class ExtensionTest : public PanelTest {
 protected:
  void TearDown() override {
    // The panel library is unloaded before the base fixture's teardown runs, and only if Load()
    // obtained a handle.
    if (m_module) ::FreeLibrary(m_module);
    PanelTest::TearDown();
  }

  // As the extension manager does it: the library, its factory, its version.
  IUIExtension* Load() {
    // The library is found by its file name alone, so the normal DLL search order decides which
    // copy is loaded.
    m_module = ::LoadLibraryW(L"Panelhost.dll");
    EXPECT_NE(m_module, nullptr);
    // On every failure path Load() records a non-fatal expectation and returns nullptr, so each
    // caller must ASSERT on the result before using it.
    if (!m_module) return nullptr;
    auto factory =
        reinterpret_cast<PFN_CreateUIExtensionInterface>(::GetProcAddress(m_module, UI_EXTENSION_FACTORY_NAME));
    auto version = reinterpret_cast<PFN_GetInterfaceVersion>(::GetProcAddress(m_module, UI_EXTENSION_VERSION_NAME));
    EXPECT_NE(factory, nullptr);
    EXPECT_NE(version, nullptr);
    if (!factory || !version) return nullptr;
    // The version export must report 0 before the factory is called; a mismatch is recorded, but
    // the factory is still called.
    EXPECT_EQ(version(), 0);
    return factory();
  }

  HMODULE m_module = nullptr;
};

// Two specialties are added before loading, so the extension reports two windows: index 0 for the
// first name and index 1 for the second.
TEST_F(ExtensionTest, OffersOnePagePerSpecialtyAndTheirWindowsComeAndGo) {
  CString a = AddSpecialty("建筑", "");
  CString b = AddSpecialty("结构", "");
  IUIExtension* ext = Load();
  ASSERT_NE(ext, nullptr);
  ASSERT_EQ(ext->GetWindowCount(), 2);
  IUIExtensionWindow* first = ext->CreateWindow(0);
  IUIExtensionWindow* second = ext->CreateWindow(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Valid window indices are exactly 0 to count minus 1: index 2, one past the end, and index -1
  // both yield nullptr.
  EXPECT_EQ(ext->CreateWindow(2), nullptr);
  EXPECT_EQ(ext->CreateWindow(-1), nullptr);
  EXPECT_EQ(CString(first->GetName()), a);
  EXPECT_EQ(CString(second->GetName()), b);
  CSpecialtyInfoNode node;
  // The first window's icon path must match node 0 of the specialty data singleton and must not be
  // empty.
  ASSERT_TRUE(CSpecialtyInfoData::GetSingletonPtr()->GetNode(0, node));
  EXPECT_EQ(CString(first->GetIconFile()), node.GetIconFile());
  EXPECT_FALSE(CString(first->GetIconFile()).IsEmpty());

  // No window before the client makes the page current.
  EXPECT_EQ(first->GetHwnd(), nullptr);
  // Closing is allowed even while the page has no window.
  EXPECT_TRUE(first->QueryClose(7));
  SIZE size{800, 600};
  // Create makes a hidden child of the given parent; it only becomes visible after Activate and
  // Show.
  ASSERT_TRUE(first->Create(parent.GetSafeHwnd(), &size));
  HWND page = first->GetHwnd();
  ASSERT_TRUE(::IsWindow(page));
  EXPECT_EQ(::GetParent(page), parent.GetSafeHwnd());
  EXPECT_FALSE(::IsWindowVisible(page));
  EXPECT_TRUE(first->Activate(TRUE));
  EXPECT_TRUE(first->Show(TRUE));
  EXPECT_TRUE(::IsWindowVisible(page));
  SIZE bigger{820, 610};
  // Resize sets the page's client area to exactly the given size, here 820 by 610.
  first->Resize(&bigger);
  CRect rc;
  ::GetClientRect(page, &rc);
  EXPECT_EQ(rc.Width(), 820);
  EXPECT_EQ(rc.Height(), 610);
  // Notify(TRUE) is expected to return 0.
  EXPECT_EQ(first->Notify(TRUE), 0);
  EXPECT_TRUE(first->QueryClose(7));
  EXPECT_TRUE(first->Show(FALSE));
  EXPECT_FALSE(::IsWindowVisible(page));

  // The client destroys a page that left its list and creates it again later.
  first->DestroyWindow();
  EXPECT_FALSE(::IsWindow(page));
  // The same window object can create a new page after DestroyWindow.
  ASSERT_TRUE(first->Create(parent.GetSafeHwnd(), &size));
  EXPECT_TRUE(::IsWindow(first->GetHwnd()));

  // Windows are released before the extension that produced them.
  first->Release();
  second->Release();
  ext->Release();
}

// With no specialties recorded, the count is 0 and even index 0 yields no window.
TEST_F(ExtensionTest, WithoutSpecialtiesItOffersNoPage) {
  IUIExtension* ext = Load();
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->GetWindowCount(), 0);
  EXPECT_EQ(ext->CreateWindow(0), nullptr);
  ext->Release();
}

// The fixture's skin recorder must receive the name passed to OnSkinChanged exactly once and
// unchanged.
TEST_F(ExtensionTest, SkinChangesReachTheSkinService) {
  IUIExtension* ext = Load();
  ASSERT_NE(ext, nullptr);
  ext->OnSkinChanged(L"蓝色经典");
  ASSERT_EQ(skin.loaded.size(), 1u);
  EXPECT_EQ(skin.loaded[0], L"蓝色经典");
  ext->Release();
}

// Each row forces a running major.minor and service pack and checks IsOSVersionAtLeast against a
// platform code and a required service pack. For example, 6.1 sp0 against code 13 with sp1 is
// FALSE, while 6.1 sp1 is TRUE.
TEST(OSVersionTest, ComparesTheRunningVersionWithThePlatformCodes) {
  int major, minor, sp;
  // The real running version is saved so it can be restored after the overrides.
  COSVersion::GetRunningVersion(major, minor, sp);
  struct Case {
    int major, minor, sp, platform, askedSp;
    BOOL expected;
  } cases[] = {
      {5, 1, 0, 11, 0, FALSE}, {5, 1, 0, 8, 0, TRUE},  {5, 1, 0, 99, 0, TRUE}, {6, 1, 0, 13, 1, FALSE},
      {6, 1, 1, 13, 1, TRUE},  {6, 0, 0, 11, 0, TRUE}, {5, 2, 3, 10, 3, TRUE}, {5, 0, 4, 8, 0, FALSE},
  };
  // EXPECT (not ASSERT) keeps a failing row from leaving the loop, so the restore below always
  // runs.
  for (const Case& c : cases) {
    COSVersion::SetRunningVersion(c.major, c.minor, c.sp);
    EXPECT_EQ(COSVersion::IsOSVersionAtLeast(c.platform, c.askedSp), c.expected)
        << c.major << "." << c.minor << " sp" << c.sp << " against " << c.platform;
  }
  // The real version is restored because SetRunningVersion changes state that later tests read.
  COSVersion::SetRunningVersion(major, minor, sp);
}

}  // namespace
