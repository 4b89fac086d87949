// The shared-services module's resources as its look-up serves them: the
// dialog templates against a recorded listing, the notifier's skin against
// the picture recorded from its first, drawn version.
#include <ResourceListing.h>
#include <TestFiles.h>
#include <TestPaths.h>

#include <win/Module.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "AskBarDlg.h"

namespace {

HINSTANCE Module() { return ktn::ModuleOfAddress(reinterpret_cast<const void*>(&CAskBarDlg::IsAskBarDlgCreated)); }

TEST(SharedkitResourcesTest, DialogTemplatesAreTheRecordedOnes) {
  const std::filesystem::path expected =
      std::filesystem::path(KTN_SOURCE_DIR) / "sharedkit/common/tests/data/dialog-templates.txt";
  EXPECT_EQ(ktntest::DialogTemplatesListing(Module()), ktntest::ReadAll(expected));
}

TEST(SharedkitResourcesTest, NotifierSkinIsThePictureRecordedFromItsDrawing) {
  HBITMAP skin = LoadBitmapW(Module(), MAKEINTRESOURCEW(CAskBarHtmlView::IDB_NOTIFIER_SKIN));
  const auto p = ktntest::BitmapPicture(skin);
  EXPECT_EQ(p, (ktntest::PictureSum{220, 110, 0x8FC7F8EEC19F7C99ull}));
  DeleteObject(skin);
}

}  // namespace
