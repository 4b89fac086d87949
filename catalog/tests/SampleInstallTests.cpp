#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "CatalogUtils.h"
#include "CompInfoData.h"
#include "SideToolbarData.h"
#include "TopToolbarData.h"

using namespace CatalogTest;

namespace {

// The catalogues of the sample install folder, found through the product's
// uninstall entry as the applications find them.
class SampleInstallTest : public RegistryTest {
 protected:
  void TearDown() override {
    CTopToolbarData::GetSingleton().Release();
    CCompInfoData::GetSingleton().Release();
  }
  TCHAR error[260] = {0};
};

TEST_F(SampleInstallTest, ComponentCatalogueSavesBackUnchanged) {
  fs::path root = InstallSample();
  const std::string original = ReadBytes(root / "sys/CompInfo.xml");
  CCompInfoData& data = CCompInfoData::GetSingleton();
  ASSERT_TRUE(data.LoadFromFile(CatalogUtils::GetCompInfoFileName(), error)) << error;
  ASSERT_TRUE(data.Save(error)) << error;
  EXPECT_EQ(ReadBytes(root / "sys/CompInfo.xml"), original);

  // A change is written, and only the change.
  ASSERT_TRUE(data.SetLayerColor(KTN::CompTypeArea, 6));
  ASSERT_TRUE(data.Save(error));
  std::string changed = original;
  const std::string from = "LayerName=\"KTN_面构件\" Type=\"2\" LayerColor=\"5\"";
  changed.replace(changed.find(from), from.size(), "LayerName=\"KTN_面构件\" Type=\"2\" LayerColor=\"6\"");
  EXPECT_EQ(ReadBytes(root / "sys/CompInfo.xml"), changed);
}

TEST_F(SampleInstallTest, TopToolbarSavesBackUnchanged) {
  fs::path root = InstallSample();
  const std::string original = ReadBytes(root / "sys/platform/TopToolbar.xml");
  CTopToolbarData& bar = CTopToolbarData::GetSingleton();
  ASSERT_TRUE(bar.LoadFromFile(CatalogUtils::GetTopToolbarFileName(), error)) << error;
  // Closing the last button and restoring it writes the file twice and ends
  // where it began.
  ASSERT_TRUE(bar.RemoveButtonNode(L"工具", error)) << error;
  EXPECT_NE(ReadBytes(root / "sys/platform/TopToolbar.xml"), original);
  ASSERT_TRUE(bar.RestoreButtonNode(L"工具", error)) << error;
  EXPECT_EQ(ReadBytes(root / "sys/platform/TopToolbar.xml"), original);

  for (int i = 0; i < bar.GetButtonNodeCount(); ++i) {
    CString name;
    bar.GetButtonName(i, name);
    CSideToolbarData side;
    EXPECT_TRUE(side.Load(name, error)) << error;
  }
  CSideToolbarData quantity;
  ASSERT_TRUE(quantity.Load(L"算量", error));
  EXPECT_EQ(quantity.GetToolbarName(), L"算量工具");
  EXPECT_EQ(quantity.GetNodeCount(), 3);
}

}  // namespace
