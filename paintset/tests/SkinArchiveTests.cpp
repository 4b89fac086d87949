// Skin archives from outside: entries found without regard to case, and the
// hostile kinds (sizes that lie, bombs, archives cut short, damaged entries)
// refused without unpacking them; descriptions read or refused with a reason.
#include <gtest/gtest.h>

#include <SkinArchive.h>
#include <SkinDescription.h>
#include <SkinFiles.h>
#include <SkinInfo.h>

#include <TestFiles.h>
#include <win/CodePage.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace skintest;

namespace {

TEST(SkinArchive, EntriesAreFoundWithoutRegardToCaseOrSeparator) {
  CSkinArchive archive;
  // The third entry passes false for deflate, so it is stored unpacked, and the folder entry ends
  // in a slash with no bytes.
  ASSERT_TRUE(archive.OpenBytes(Zip({{"Scroll/ScrollH/Thumb.PNG", "abc"}, {"folder/", ""}, {"stored.bin", "xyz", false}})));
  std::string bytes;
  EXPECT_EQ(archive.Read(L"scroll\\scrollh\\thumb.png", bytes), CSkinArchive::ReadOk);
  EXPECT_EQ(bytes, "abc");
  // Blanks around the name are dropped, and forward or back slashes both match.
  EXPECT_TRUE(archive.HasEntry(L" SCROLL/SCROLLH/THUMB.PNG "));
  EXPECT_EQ(archive.Read(L"STORED.BIN", bytes), CSkinArchive::ReadOk);
  EXPECT_EQ(bytes, "xyz");
  // A folder entry is neither readable nor listed, so GetEntryNames yields only the two files,
  // spelled as written in the archive.
  EXPECT_EQ(archive.Read(L"folder", bytes), CSkinArchive::ReadMissing);
  EXPECT_EQ(archive.GetEntryNames(), (std::vector<CString>{L"Scroll/ScrollH/Thumb.PNG", L"stored.bin"}));
}

// Each damaged archive either fails OpenBytes or opens and then has its one entry refused by Read,
// with the result named in the case.
TEST(SkinArchive, HostileArchivesAreRefusedWithoutUnpackingThem) {
  const std::string zeros(20 << 20, '\0');  // packs into some 20 KB
  std::string good = Zip({{"a.png", "picture"}});
  std::string crc = good;
  // Both copies are flipped alike, so the headers still agree and only a check against the
  // unpacked data finds the fault.
  crc[14] ^= 0x55;                           // the local header's checksum
  crc[good.find("PK\x01\x02") + 16] ^= 0x55;  // and the directory's
  std::string encrypted = good;
  // Bit 0 of the general-purpose flags, the encryption flag, is set at offset 6 of the local
  // header and offset 8 of the directory record.
  encrypted[6] |= 1;
  encrypted[good.find("PK\x01\x02") + 8] |= 1;
  std::string past = good;
  // The end record is 22 bytes and its directory offset sits 6 to 3 bytes from the end; size - 5
  // is that offset's second little-endian byte, so the offset grows by 0x7F00 (32512), past this
  // small archive.
  past[past.size() - 5] = 0x7F;  // the directory's offset
  struct Case {
    const char* what;
    std::string archive;
    // What OpenBytes is expected to return for the case.
    bool opens;
    // What Read is then expected to return; an archive that does not open reports ReadMissing.
    CSkinArchive::ReadResult read;
  } cases[] = {
      {"a bomb: an honest size far beyond a picture", Zip({{"a.png", zeros}}), true, CSkinArchive::ReadTooLarge},
      {"a size that claims more", Zip({{"a.png", "picture", true, int64_t{1} << 31}}), true,
       CSkinArchive::ReadTooLarge},
      {"a size that claims less", Zip({{"a.png", std::string(5000, 'p'), true, 10}}), true,
       CSkinArchive::ReadDamaged},
      {"a stored entry longer than its data", Zip({{"a.png", "picture", false, 5000}}), true,
       CSkinArchive::ReadDamaged},
      {"a wrong checksum", crc, true, CSkinArchive::ReadDamaged},
      {"an encrypted entry", encrypted, true, CSkinArchive::ReadDamaged},
      {"an empty entry", Zip({{"a.png", ""}}), true, CSkinArchive::ReadEmpty},
      {"cut before its directory", good.substr(0, good.size() / 2), false, CSkinArchive::ReadMissing},
      {"a directory beyond its end", past, false, CSkinArchive::ReadMissing},
      {"no archive", "just some text", false, CSkinArchive::ReadMissing},
      {"nothing", "", false, CSkinArchive::ReadMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSkinArchive archive;
    EXPECT_EQ(archive.OpenBytes(c.archive), c.opens);
    // Filled beforehand so the check below proves a refused read empties the output instead of
    // leaving it untouched.
    std::string bytes = "left over";
    EXPECT_EQ(archive.Read(L"a.png", bytes), c.read);
    if (c.read != CSkinArchive::ReadOk) {
      EXPECT_TRUE(bytes.empty());
    }
  }
  // The good one, for contrast.
  CSkinArchive archive;
  // The unchanged archive reads fine, so each refusal above comes from its one change alone.
  ASSERT_TRUE(archive.OpenBytes(good));
  std::string bytes;
  EXPECT_EQ(archive.Read(L"a.png", bytes), CSkinArchive::ReadOk);
}

TEST(SkinArchive, ADamagedEntryOfASkinIsServedFromTheDefaultSkin) {
  fs::path folder = ktntest::ScratchPath("paintset");
  fs::remove_all(folder);
  // Stored with forward slashes, then asked for with backslashes.
  const char name[] = "scroll/scrollh/background.png";
  WriteSkin(folder, "default", {{name, SolidPng(2, 2, 0xFF112233)}, {"b.png", SolidPng(2, 2, 0xFF112233)},
                                {"c.png", SolidPng(2, 2, 0xFF112233)}, {"d.png", SolidPng(2, 2, 0xFF112233)}});
  std::string huge = SolidPng(1, 1, 0xFFFFFFFF);
  huge[16] = huge[20] = 0x00;
  // Bytes 16 to 23 of the PNG are the IHDR width and height, big-endian; their low bytes stay 0x00
  // 0x01, so each becomes 0x007F0001, 8323073 pixels.
  huge[17] = huge[21] = 0x7F;  // IHDR: 0x7F00.. by 0x7F00..: no skin's picture is that large
  // The first entry declares 2^30 unpacked bytes, b.png holds text, and c.png has the size set
  // above.
  WriteSkin(folder, "bad", {{name, SolidPng(2, 2, 0xFFAABBCC), true, int64_t{1} << 30},
                            {"b.png", "not a picture"},
                            {"c.png", huge},
                            // a good picture, but one no skin needs: 4097 x 4097 would take 64 MB to decode
                            {"d.png", BlankPng(4097, 4097)}});
  CSkinInfo service(CodePage::FromUtf8(folder.string()).c_str());
  ASSERT_TRUE(service.LoadSkin(L"bad"));
  for (const wchar_t* image : {L"scroll\\scrollh\\background.png", L"b.png", L"c.png", L"d.png"}) {
    SkinImagePtr got = service.GetImage(image);
    ASSERT_NE(got, service.Placeholder());
    Gdiplus::Color c;
    // The reference cast throws std::bad_cast unless the image is a Gdiplus::Bitmap, which fails
    // the test.
    dynamic_cast<Gdiplus::Bitmap&>(*got).GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF112233u);
  }
  // An image served from the default skin is not counted as missing.
  EXPECT_TRUE(service.GetMissingImages().empty());
  fs::remove_all(folder);
}

// Only the [Skin] section gives a title; section and key names match without regard to case, and
// blank lines count toward the line number.
TEST(SkinDescription, KeysAreReadAndKeptAndBadTextsNamedByLine) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    const wchar_t* title;
    const wchar_t* error;
  } cases[] = {
      {"UTF-8", "[Skin]\nTitle=湖水蓝\n", true, L"湖水蓝", L""},
      {"GBK, blanks and comments", "; made by hand\r\n [ skin ] \r\n  title =  \xBA\xFE\xCB\xAE\xC0\xB6 \r\n", true,
       L"湖水蓝", L""},
      {"UTF-16 with BOM", std::string("\xFF\xFE[\0S\0]\0\n\0", 10), true, L"", L""},
      {"another section's title", "[Other]\nTitle=x\n", true, L"", L""},
      {"empty", "", true, L"", L""},
      {"an open section", "[Skin\nTitle=x\n", false, L"", L"皮肤描述文件第 1 行的节名不完整：[Skin"},
      {"a line of nothing", "[Skin]\n\n=value\n", false, L"", L"皮肤描述文件第 3 行无法识别：=value"},
      {"too long", std::string(CSkinDescription::kMaxBytes + 1, ' '), false, L"",
       L"皮肤描述文件过大（65537 字节，最多 65536 字节）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSkinDescription d;
    EXPECT_EQ(d.Parse(c.text), c.ok);
    EXPECT_EQ(d.GetTitle(), c.title);
    EXPECT_EQ(d.GetError(), c.error);
  }
  CSkinDescription d;
  // Items of every section are kept, three here: Title, Author and Text.
  ASSERT_TRUE(d.Parse("[Skin]\nTitle=t\nAuthor=a\n[Colours]\nText=#112233\n"));
  EXPECT_EQ(d.GetValue(L"colours", L"TEXT"), L"#112233");  // kept, though unused
  EXPECT_EQ(d.GetItems().size(), 3u);
}

}  // namespace
