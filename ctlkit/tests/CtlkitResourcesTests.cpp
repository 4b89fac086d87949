// The window-controls module's dialog icon as its look-up serves it: the
// file's bytes and the picture the icon loads as, against those recorded from
// its first, drawn version.
#include <ResourceListing.h>

#include <gtest/gtest.h>

#include "CtlkitModule.h"

namespace {

TEST(CtlkitResourcesTest, DialogIconIsTheOneRecordedFromItsDrawing) {
  const ktn::ui::DataResource* icon = ktn::ui::FindIcon(CtlkitModule::Handle(), CtlkitModule::kDialogIconId);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(ktntest::BytesChecksum(icon->data, icon->size), 0x3483462209350604ull);
  const auto p = ktntest::IconPicture(LoadIconW(CtlkitModule::Handle(), MAKEINTRESOURCEW(CtlkitModule::kDialogIconId)));
  EXPECT_EQ(p, (ktntest::PictureSum{48, 48, 0xCD9BECD581F8E405ull}));
}

}  // namespace
