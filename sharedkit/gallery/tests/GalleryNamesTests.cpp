// Gallery block names read back, the names that may become paths below a gallery's root, and
// the root itself, which exists only below a registered install folder.
#include <gtest/gtest.h>

#include "GalleryNames.h"
#include "GalleryTestFolder.h"

// The cases pin how a name is read back: the class is the part after the prefix, and the item is
// the part after the last separator. A name that holds only the prefix and class yields neither. A
// trailing separator yields the class alone. Repeated separators count as one, and lower-case
// prefixes are not gallery names.
TEST(GalleryNames, BlockNamesCarryTheGalleryAndTheItem) {
  EXPECT_EQ(GalleryNames::GetGalleryBlockName(L"园林", L"乔木\\银杏"), CString(L"KTN$BENCHSET$园林$乔木$银杏"));
  struct Case {
    const wchar_t* name;
    bool gallery;
    const wchar_t* cls;   // null: none
    const wchar_t* item;  // null: none
  } cases[] = {
      {L"KTN$BENCHSET$园林$乔木$银杏", true, L"园林", L"银杏"},
      {L"KTN$BENCHSET$园林$银杏", true, L"园林", L"银杏"},
      {L"KTN$BENCHSET$园林", true, nullptr, nullptr},
      {L"KTN$BENCHSET$园林$", true, L"园林", nullptr},
      {L"KTN$BENCHSET$$$园林$银杏", true, L"园林", L"银杏"},
      {L"ktn$benchset$园林$银杏", false, nullptr, nullptr},
      {L"门", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.name).GetString());
    EXPECT_EQ(GalleryNames::IsGalleryBlockName(c.name), c.gallery);
    // Both outputs start as "?", so a getter that returns false is never checked for what it
    // leaves; only a true result is compared.
    CString cls = L"?", item = L"?";
    EXPECT_EQ(GalleryNames::GetGalleryBlockClass(c.name, cls), c.cls != nullptr);
    if (c.cls) EXPECT_EQ(cls, CString(c.cls));
    EXPECT_EQ(GalleryNames::GetGalleryBlockItem(c.name, item), c.item != nullptr);
    if (c.item) EXPECT_EQ(item, CString(c.item));
  }
}

// A safe name is always a safe relative path too, but a name may hold no separator of either kind,
// which is why "乔木\\银杏" passes only the first check.
TEST(GalleryNames, OnlyPathsThatStayBelowTheirRootAreSafe) {
  struct Case {
    const wchar_t* path;
    // Dot parts, roots, drive prefixes (even "C:x"), empty parts, trailing separators and control
    // characters fail both checks.
    bool relative;
    bool name;
  } cases[] = {
      {L"银杏", true, true},
      {L"乔木\\银杏", true, false},
      {L"乔木/银杏", true, false},
      {L"a.b", true, true},
      {L"..", false, false},
      {L"乔木\\..\\..\\etc", false, false},
      {L"..\\x", false, false},
      {L".", false, false},
      {L"\\etc\\passwd", false, false},
      {L"/etc/passwd", false, false},
      {L"C:\\Windows", false, false},
      {L"C:x", false, false},
      {L"a\\\\b", false, false},
      {L"a\\", false, false},
      {L"a\tb", false, false},
      {L"a\nb", false, false},
      {L"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.path).GetString());
    EXPECT_EQ(GalleryNames::IsSafeRelativePath(c.path), c.relative);
    EXPECT_EQ(GalleryNames::IsSafeName(c.path), c.name);
  }
  EXPECT_FALSE(GalleryNames::IsSafeRelativePath(nullptr));
  // A cache file name is made only of safe names.
  EXPECT_TRUE(GalleryNames::GetGalleryCacheFileName(true, L"园林", L"..\\..\\x", true).IsEmpty());
  // An unsafe gallery or item gives an empty cache name instead of a path outside the cache.
  EXPECT_TRUE(GalleryNames::GetGalleryCacheFileName(true, L"..", L"x", true).IsEmpty());
}

class GalleryRootTest : public GalleryTestFolder {};

TEST_F(GalleryRootTest, TheRootLiesBelowTheInstallFolderAndIsEmptyWithoutOne) {
  // The install folder comes from the registry's DisplayPath, C:\Kestran\, followed by Gallery and
  // the gallery name; with no gallery name the result keeps its trailing backslash.
  EXPECT_EQ(GalleryNames::GetGalleryRoot(L"园林"), CString(L"C:\\Kestran\\Gallery\\园林"));
  EXPECT_EQ(GalleryNames::GetGalleryRoot(nullptr), CString(L"C:\\Kestran\\Gallery\\"));
  // A registry store without the product's entry: no install folder, no relative root either.
  setenv("KTN_REGISTRY_DIR", (root + "/no-product").c_str(), 1);
  EXPECT_TRUE(GalleryNames::GetGalleryRoot(L"园林").IsEmpty());
  EXPECT_TRUE(GalleryNames::GetGalleryRoot(nullptr).IsEmpty());
}
