/*
 * Tests the kit-pack catalogue CSpecKitPackData and the specialty list CSpecialtyInfoData, using
 * catalogues written into the InstallTest fixture's folder. It checks how install types pick the
 * node class, tag sorting and lookup, what a reload keeps, and the refusal of file names that
 * would leave their folders. It also checks the order of specialties, how their files resolve, and
 * that a specialty's catalogue is fetched from a local server only once per process.
 */
#include <gtest/gtest.h>

#include "KitPackTestSupport.h"
#include "MoxSpecKitPackNode.h"
#include "SpecKitPackData.h"
#include "SpecialtyInfoData.h"
#include "WebService.h"

using namespace KitPackTest;

namespace {

// Builds one pack whose icon file and icon address both use the pack name, with the given children
// inside.
std::string Pack(const std::string& name, const std::string& children) {
  return KitPackXml("Name=\"" + name + "\" Icon=\"" + name + ".png\" IconURL=\"http://127.0.0.1/" + name + ".png\"",
                    children);
}

// One tag with its name and sort order as child elements.
std::string Tag(const std::string& name, int order) {
  return "<Tag><Name>" + name + "</Name><SortOrder>" + std::to_string(order) + "</SortOrder></Tag>";
}

class KitPackCatalogueTest : public InstallTest {
 protected:
  // The specialty singleton is released after each test; the kit-pack data objects are locals.
  void TearDown() override { CSpecialtyInfoData::GetSingleton().Release(); }
};

TEST_F(KitPackCatalogueTest, PacksAreMadeByInstallTypeAndTagsSorted) {
  // InstallType 0 makes a plugin pack, a missing one makes an unknown-type pack, 7 is skipped, and
  // an empty element keeps the pack. Tags A and B repeat across packs, and a and b differ from
  // them only in case.
  folder.Write("spec/SpecArch.xml",
               Xml("<SettingInfo Name=\"建筑\" ImagePath=\"img\" Type=\"1\">"
                   "<DescribeUrl>http://127.0.0.1/d</DescribeUrl>" +
                   Pack("plain", "<DownloadUrls>http://127.0.0.1/plain.zip</DownloadUrls><Tags>" + Tag("A", 2) +
                                     Tag("B", 1) + "</Tags>") +
                   Pack("plugin", "<InstallType>0</InstallType><Tags>" + Tag("a", 3) + Tag("A", 2) + "</Tags>") +
                   Pack("unknown", "<InstallType>7</InstallType>") +
                   Pack("empty type", "<InstallType></InstallType><DownloadUrls>u1;u2</DownloadUrls><Tags>" +
                                          Tag("B", 0) + Tag("b", 5) + "</Tags>") +
                   "</SettingInfo>"));
  CSpecKitPackData data;
  ASSERT_TRUE(data.LoadFromFile(folder.Path("spec/SpecArch.xml"), error)) << error;
  EXPECT_EQ(data.GetSpecName(), L"建筑");
  EXPECT_EQ(data.GetUrlType(), OV::UrlType_TagPage);
  EXPECT_EQ(data.GetDescribeUrl(), L"http://127.0.0.1/d");
  EXPECT_EQ(data.GetVoteUrl(), L"");
  ASSERT_EQ(data.GetKitPackNodeCount(), 3) << "install type 7 is skipped";

  CSpecKitPackNode* pNode = nullptr;
  // Name lookup ignores case.
  ASSERT_TRUE(data.GetKitPackNodePtr(L"PLUGIN", pNode));
  EXPECT_NE(dynamic_cast<CMoxSpecKitPackNode*>(pNode), nullptr);
  ASSERT_TRUE(data.GetKitPackNodePtr(0, pNode));
  EXPECT_EQ(dynamic_cast<CMoxSpecKitPackNode*>(pNode), nullptr);
  EXPECT_EQ(pNode->GetInstallType(), OV::InstallType_Unknown);
  // A failed index lookup sets the pointer to null.
  EXPECT_FALSE(data.GetKitPackNodePtr(-1, pNode));
  EXPECT_EQ(pNode, nullptr);
  ASSERT_TRUE(data.GetKitPackNodePtr(2, pNode));
  // DownloadUrls is split at ';', so "u1;u2" gives "u1" first.
  EXPECT_EQ(pNode->GetFirstDownloadUrl(), L"u1");

  std::vector<CTagItem> tags;
  // Equal names merge into one tag, so A and B come once each. The list sorts as B (orders 1 and
  // 0), A (2), a (3), b (5), and names differing in case stay apart.
  ASSERT_EQ(data.GetSortedTagItems(tags), 4);
  const wchar_t* order[] = {L"B", L"A", L"a", L"b"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tags[i].m_strName, order[i]) << i;
  std::vector<CSpecKitPackNode*> nodes;
  // Lookup by tag name ignores case, so "b" finds "plain" and "empty type" through B and b. The
  // address comes from the first of them, "plain".
  EXPECT_EQ(data.GetKitPackNodesByTagName(L"b", nodes), 2);
  CString url;
  ASSERT_TRUE(data.GetUrlByTagName(L"b", url));
  EXPECT_EQ(url, L"http://127.0.0.1/plain.zip");
  EXPECT_FALSE(data.GetUrlByTagName(L"none", url));

  CString icon;
  ASSERT_TRUE(data.GetKitPackIconFile(L"plain", icon));
  // The icon resolves inside the ImagePath folder next to the catalogue.
  EXPECT_EQ(icon, folder.Path("spec/img/plain.png"));
  EXPECT_FALSE(data.AsyncDownloadKitPack(9, error));
  EXPECT_STREQ(error, L"没有找到索引 9 对应的节点信息,下载资源失败.");

  // A second load makes new packs and keeps what the file leaves out.
  folder.Write("spec/Other.xml", Xml("<SettingInfo Name=\"x\">" + Pack("plain", "") + "</SettingInfo>"));
  ASSERT_TRUE(data.LoadFromFile(folder.Path("spec/Other.xml"), error));
  EXPECT_EQ(data.GetUrlType(), OV::UrlType_TagPage);
  EXPECT_EQ(data.GetKitPackNodeCount(), 1);
  CSpecKitPackData fresh;
  ASSERT_TRUE(fresh.LoadFromFile(folder.Path("spec/Other.xml"), error));
  // The fresh object, which had no earlier Type, reads UrlType_Unknown from the same file.
  EXPECT_EQ(fresh.GetUrlType(), OV::UrlType_Unknown);

  EXPECT_FALSE(fresh.LoadFromFile(folder.Path("spec/missing.xml"), error));
  EXPECT_EQ(CString(error), L"加载工具集合 " + folder.Path("spec/missing.xml") + L" 文件出错！");
  folder.Write("spec/Wrong.xml", Xml("<KitPack/>"));
  EXPECT_FALSE(fresh.LoadFromFile(folder.Path("spec/Wrong.xml"), error));
  EXPECT_STREQ(error, L"OnBeforeExchange false.");
  // A failed load leaves no packs.
  EXPECT_EQ(fresh.GetKitPackNodeCount(), 0);
}

TEST_F(KitPackCatalogueTest, UnsafeNamesFromTheCatalogueStayInTheirFolders) {
  // Both the icon and the download name climb two folders up with "..\".
  folder.Write("spec/S.xml", Xml("<SettingInfo Name=\"s\" ImagePath=\"img\">" +
                                 KitPackXml("Name=\"p\" Icon=\"..\\..\\evil.png\"",
                                            "<DownloadName>..\\..\\sys\\evil.zip</DownloadName><MD5>x</MD5>") +
                                 "</SettingInfo>"));
  CSpecKitPackData data;
  ASSERT_TRUE(data.LoadFromFile(folder.Path("spec/S.xml"), error));
  CSpecKitPackNode* pNode = nullptr;
  ASSERT_TRUE(data.GetKitPackNodePtr(0, pNode));
  // A download name leading out of its folder reads as empty.
  EXPECT_EQ(pNode->GetLocalDownloadFileName(), L"");
  CString icon;
  EXPECT_FALSE(data.GetKitPackIconFile(0, icon));
  EXPECT_FALSE(data.AsyncDownloadKitPack(0, error));
  EXPECT_NE(CString(error).Find(L"无效"), -1) << CString(error).ToUtf8();
  // No sys folder beside the install root, so nothing was written outside.
  EXPECT_FALSE(fs::exists(root.parent_path() / "sys"));
}

TEST_F(KitPackCatalogueTest, SpecialtiesInScreenOrderAndTheirFiles) {
  // SortOrder is read from a child element, not an attribute. Entries without the element come
  // before the ordered ones, which the checks below find at 2, 3 and 4.
  folder.Write("platform/SpecialtyInfo.xml",
               Xml("<SettingInfo Name=\"专业\" ImagePath=\"Images\">"
                   "<Specialty Name=\"Three\" LocalFile=\"3.xml\"><SortOrder>3</SortOrder></Specialty>"
                   "<Specialty Name=\"One\" Icon=\"1.png\"><SortOrder>1</SortOrder></Specialty>"
                   "<Specialty Name=\"Attr\" SortOrder=\"9\"/>"
                   "<Specialty Name=\"Two\"><SortOrder>2</SortOrder></Specialty>"
                   "<Specialty Name=\"Evil\" LocalFile=\"..\\evil.xml\" URL=\"http://127.0.0.1/x\"/>"
                   "</SettingInfo>"));
  CSpecialtyInfoData& data = CSpecialtyInfoData::GetSingleton();
  ASSERT_TRUE(data.LoadFromFile(folder.Path("platform/SpecialtyInfo.xml"), error)) << error;
  ASSERT_EQ(data.GetNodeCount(), 5);
  CSpecialtyInfoNode node;
  std::vector<CString> names;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(data.GetNode(i, node));
    names.push_back(node.m_strName);
  }
  EXPECT_EQ(names[3], L"Two");
  EXPECT_EQ(names[4], L"Three");
  EXPECT_EQ(names[2], L"One");
  EXPECT_FALSE(data.GetNode(5, node));
  ASSERT_TRUE(data.GetNode(L"three", node));
  // LocalFile resolves in the catalogue's folder and Icon in its ImagePath folder; names match
  // ignoring case.
  EXPECT_EQ(node.GetXmlFile(), folder.Path("platform/3.xml"));
  ASSERT_TRUE(data.GetNode(L"ONE", node));
  EXPECT_EQ(node.GetIconFile(), folder.Path("platform/Images/1.png"));

  // An entry of another catalogue still resolves against the process-wide one.
  CSpecialtyInfoNode other;
  other.m_strLocalFile = L"Other.xml";
  EXPECT_EQ(other.GetXmlFile(), folder.Path("platform/Other.xml"));

  ASSERT_TRUE(data.GetNode(L"Evil", node));
  // A LocalFile leading out with "..\" resolves to nothing and cannot be downloaded.
  EXPECT_EQ(node.GetXmlFile(), L"");
  EXPECT_FALSE(node.DownloadXml(error));
  ASSERT_TRUE(data.GetNode(L"One", node));
  // "One" has neither URL nor LocalFile.
  EXPECT_FALSE(node.DownloadXml(error));
  EXPECT_STREQ(error, L"节点XML文件的URL地址和名称均不能为空。");

  EXPECT_FALSE(data.LoadFromFile(folder.Path("platform/none.xml"), error));
  EXPECT_EQ(CString(error), L"加载文件 " + folder.Path("platform/none.xml") + L" 出错！");
  // A failed load leaves no specialties.
  EXPECT_EQ(data.GetNodeCount(), 0);
}

TEST_F(KitPackCatalogueTest, ASpecialtysCatalogueIsFetchedOncePerProcess) {
  ktn::WebService web(SampleWebDir().string());
  ASSERT_TRUE(web.Start());
  std::string url = web.Url("/kitpack/SpecArch.xml");
  // Two specialties share a URL but differ in name case and local file; the third points at an
  // address the server lacks.
  folder.Write("platform/SpecialtyInfo.xml", Xml("<SettingInfo><Specialty Name=\"建筑-once\" URL=\"" + url +
                                                 "\" LocalFile=\"SpecArch.xml\"/>"
                                                 "<Specialty Name=\"建筑-ONCE\" URL=\"" +
                                                 url +
                                                 "\" LocalFile=\"SpecArch2.xml\"/>"
                                                 "<Specialty Name=\"missing\" URL=\"" +
                                                 web.Url("/none.xml") +
                                                 "\" LocalFile=\"none.xml\"/>"
                                                 "</SettingInfo>"));
  CSpecialtyInfoData& data = CSpecialtyInfoData::GetSingleton();
  ASSERT_TRUE(data.LoadFromFile(folder.Path("platform/SpecialtyInfo.xml"), error));
  CSpecialtyInfoNode node;
  ASSERT_TRUE(data.GetNode(0, node));
  ASSERT_TRUE(node.DownloadXml(error)) << error;
  EXPECT_EQ(folder.Read("platform/SpecArch.xml"), ReadBytes(SampleWebDir() / "kitpack/SpecArch.xml"));
  // The server's request count shows whether a later call fetched again.
  const size_t requests = web.Requests().size();
  EXPECT_TRUE(node.DownloadXml(error));
  EXPECT_EQ(web.Requests().size(), requests) << "no second fetch";
  ASSERT_TRUE(data.GetNode(1, node));
  EXPECT_TRUE(node.DownloadXml(error)) << "a name in another case is another specialty";
  EXPECT_GT(web.Requests().size(), requests);

  ASSERT_TRUE(data.GetNode(2, node));
  folder.Write("platform/none.xml", "earlier copy");
  // A failed fetch keeps the earlier local copy unchanged.
  EXPECT_FALSE(node.DownloadXml(error));
  EXPECT_EQ(folder.Read("platform/none.xml"), "earlier copy");
}

}  // namespace
