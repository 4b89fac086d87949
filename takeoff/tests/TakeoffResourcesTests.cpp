// The take-off module's resources as its look-up serves them: the dialog
// templates against a recorded listing, the panel's icons against the
// pictures recorded from their first, drawn versions.
#include <ResourceListing.h>
#include <TestFiles.h>
#include <TestPaths.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "TakeoffResource.h"
#include "TakeoffResources.h"

namespace {

TEST(TakeoffResourcesTest, DialogTemplatesAreTheRecordedOnes) {
  // The listing is compared as a whole, so any change to a dialog template needs this data file
  // updated to match.
  const std::filesystem::path expected =
      std::filesystem::path(KTN_SOURCE_DIR) / "takeoff/tests/data/dialog-templates.txt";
  EXPECT_EQ(ktntest::DialogTemplatesListing(TakeoffResources::Handle()), ktntest::ReadAll(expected));
}

TEST(TakeoffResourcesTest, IconsAreThePicturesRecordedFromTheirDrawing) {
  struct Case {
    UINT id;
    ktntest::PictureSum picture;
  } cases[] = {
      {IDI_POINT_COUNT, {16, 16, 0x7CE8AD3B0F29BC70ull}},
      {IDI_SELECT_BLOCKS, {16, 16, 0x32B94F679BBE05DCull}},
      {IDI_SAMPLE_BLOCKS, {16, 16, 0x733873B1D3DF852Dull}},
      {IDI_SAMPLE_TEXTS, {16, 16, 0xEFF5848CAE895C5Dull}},
      {IDI_HORIZONTAL_LINE, {16, 16, 0x7285FA185C671DE5ull}},
      {IDI_VERTICAL_LINE, {16, 16, 0xA3FF5859B05200E5ull}},
      {IDI_SELECT_CURVES, {16, 16, 0x9CD0BC12A99E21ACull}},
      {IDI_SAMPLE_CURVES, {16, 16, 0xDFFB728EAE851905ull}},
      {IDI_POLYGON_AREA, {16, 16, 0xE6304AB7423AD049ull}},
      {IDI_RECTANGLE_AREA, {16, 16, 0xF1954A3A60D94D85ull}},
      {IDI_INNER_POINT_AREA, {16, 16, 0x8BE72247CFABBC55ull}},
      {IDI_SELECT_AREA, {16, 16, 0x8C8C4E4D937B8228ull}},
      {IDI_LAYER_ON_ALL, {16, 16, 0x64BAB5A6949371A5ull}},
      {IDI_LAYER_ISOLATE, {16, 16, 0x0CD26E5142C597ADull}},
      {IDI_LAYER_OFF, {16, 16, 0x36F6502D126870B8ull}},
      {IDI_LAYER_SELECT, {16, 16, 0x1DF3D20C370C0A7Cull}},
      {IDI_CLEAR, {16, 16, 0x08480613AFC92125ull}},
      {IDI_DEFINE, {16, 16, 0x802F41D631362075ull}},
      {IDI_CHECK, {16, 16, 0x4B038B6D6DC4EC85ull}},
      {IDI_ADD_TO_TABLE, {16, 16, 0xF7D167CBC95E002Cull}},
      {IDI_CATALOG_PINNED, {16, 16, 0x4C8628C06D471AE5ull}},
      {IDI_CATALOG_HIDDEN, {16, 16, 0x5E79222235D094C5ull}},
  };
  // The module's resource table is looked up by its handle; if it is null, the icon checks cannot
  // run.
  const ktn::ui::ModuleResources* table = ktn::ui::ResourcesOf(TakeoffResources::Handle());
  ASSERT_NE(table, nullptr);
  // The count check makes sure the module has no icon beyond the cases listed.
  EXPECT_EQ(table->icons.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each icon is loaded by its numeric id through its handle, and its size and picture checksum
    // must match the recorded values.
    EXPECT_EQ(ktntest::IconPicture(LoadIconW(TakeoffResources::Handle(), MAKEINTRESOURCEW(c.id))), c.picture);
  }
}

}  // namespace
