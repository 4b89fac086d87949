/*
 * Checks how the app-info records write and read their XML: default values written for empty
 * records, which of several elements is read, a round trip through the written text, and the rule
 * that a missing element keeps held data while a present, empty list replaces it.
 */
#include <gtest/gtest.h>

#include "CatalogTestFolder.h"
#include "CatalogXmlUtils.h"
#include "InitAppInfo.h"
#include "UnloadAppInfo.h"

using namespace CatalogTest;

namespace {

// Writes one record into an element <Pack> under the root and returns the
// document text (without line breaks).
template <typename Record>
CString Written(Record& record, const wchar_t* element) {
  // Writes under root R into the element named by the caller, with the record's write direction.
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"R");
  EXPECT_TRUE(CatalogXmlUtils::PrepareForWrite(px));
  CXTPPropExchangeSection sec(px.GetSection(element));
  record.ExchangeMembers(sec, 0);
  return px.GetXML(FALSE);
}

template <typename Record>
void Read(Record& record, const std::string& xml, const wchar_t* element) {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(px.LoadFromString(CString(xml.c_str())));
  ASSERT_TRUE(px.OnBeforeExchange());
  // Compact mode matches the written form, where values appear as attributes under
  // CompactMode="1".
  px.SetCompactMode(TRUE);
  CXTPPropExchangeSection sec(px.GetSection(element));
  record.ExchangeMembers(sec, 1);
}

const wchar_t kDecl[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(AppFiles, EmptyRecordsWriteBothElements) {
  CInitAppInfo init;
  EXPECT_EQ(Written(init, L"InitApp"),
            CString(kDecl) +
                L"<R CompactMode=\"1\"><InitApp><MenuClass Name=\"\" XmlFile=\"\" IconURL=\"\" Icon=\"\" ToolTips=\"\" "
                L"EnableClose=\"1\" ShowSideToolbar=\"0\"/><ExternalFiles/></InitApp></R>");
  CUnloadAppInfo unload;
  EXPECT_EQ(Written(unload, L"UnloadApp"),
            CString(kDecl) + L"<R CompactMode=\"1\"><UnloadApp><MenuClass Name=\"\"/><ExternalFiles/></UnloadApp></R>");
}

TEST(AppFiles, ReadsButtonAndFileList) {
  CInitAppInfo init;
  Read(init,
       "<R><InitApp><MenuClass Name=\"建筑\" XmlFile=\"Arch.xml\" ShowSideToolbar=\"0\"/><MenuClass Name=\"No\"/>"
       "<ExternalFiles><FileItem FileType=\"1\" LocalFile=\"Arch.arx\"/><FileItem LocalFile=\"a.lsp\"/>"
       "<FileItem FileType=\"2\"/><FileItem FileType=\"3\" LocalFile=\"A.LSP\"/></ExternalFiles></InitApp></R>",
       L"InitApp");
  EXPECT_EQ(init.GetButtonNode().m_strName, L"建筑");
  EXPECT_TRUE(init.GetButtonNode().m_bEnableClose);
  EXPECT_FALSE(init.GetButtonNode().m_bShowSideToolbar);
  std::vector<CAppExternalFileItem> files;
  ASSERT_EQ(init.GetAppExternalFilesNode().GetNodes(files), 4);
  EXPECT_EQ(files[0].GetFileType(), 1);
  EXPECT_EQ(files[1].GetFileType(), 0) << "a missing FileType reads 0";
  EXPECT_EQ(files[2].GetLocalFileName(), L"");
  CAppExternalFileItem found;
  // The lookup is case-insensitive, so "a.LSP" matches both a.lsp and A.LSP and the first one is
  // returned.
  ASSERT_TRUE(init.GetAppExternalFilesNode().FindNode(L"a.LSP", found));
  EXPECT_EQ(found.GetFileType(), 0) << "the first of two equal names";

  // Round trip through the written form.
  CInitAppInfo copy;
  // Reads back the text Written produced, converted to UTF-8 for the loader.
  Read(copy, Written(init, L"InitApp").ToUtf8(), L"InitApp");
  std::vector<CAppExternalFileItem> again;
  ASSERT_EQ(copy.GetAppExternalFilesNode().GetNodes(again), 4);
  EXPECT_EQ(again[3].GetLocalFileName(), L"A.LSP");
  EXPECT_EQ(copy.GetButtonNode().m_strXmlFile, L"Arch.xml");
}

TEST(AppFiles, MissingElementsKeepAndEmptyListsReplace) {
  CAppExternalFilesNode files;
  CAppExternalFileItem item;
  item.SetLocalFileName(L"old.arx");
  files.AddNode(item);
  files.AddNode(item);
  EXPECT_EQ(files.GetNodeCount(), 2) << "duplicates are kept";

  CUnloadAppInfo unload(L"Old", files);
  // An empty UnloadApp element changes nothing: the name and both duplicate files are kept.
  Read(unload, "<R><UnloadApp/></R>", L"UnloadApp");
  EXPECT_EQ(unload.GetButtonName(), L"Old");
  EXPECT_EQ(unload.GetAppExternalFilesNode().GetNodeCount(), 2);

  // A present but empty ExternalFiles element replaces the list, leaving no files.
  Read(unload, "<R><UnloadApp><MenuClass Name=\"New\"/><ExternalFiles/></UnloadApp></R>", L"UnloadApp");
  EXPECT_EQ(unload.GetButtonName(), L"New");
  EXPECT_EQ(unload.GetAppExternalFilesNode().GetNodeCount(), 0);

  CTopButtonNode button;
  button.m_strName = L"Keep";
  CInitAppInfo init(button, files);
  // Without MenuClass the held button is kept, while the one listed file replaces the two held
  // before.
  Read(init, "<R><InitApp><ExternalFiles><FileItem LocalFile=\"n.lsp\"/></ExternalFiles></InitApp></R>", L"InitApp");
  EXPECT_EQ(init.GetButtonNode().m_strName, L"Keep");
  EXPECT_EQ(init.GetAppExternalFilesNode().GetNodeCount(), 1);
}

}  // namespace
