// The XML form of the property exchange: one object per element of a
// document shared by the root node and all its sections.
//
// Reading never resolves a document type or an external entity (a document
// that declares one is refused) and refuses files larger than
// GetMaxFileSize(). Values are escaped on top of XML's own escaping: a
// backslash is written as two, line feed, carriage return and tab as \n, \r
// and \t. Saved files are UTF-8 with an XML declaration, one element per
// line, indented by tabs, with CR LF line ends; a save writes a temporary file
// beside the target and renames it over the target.
#pragma once
#include "XmlApi.h"

#include <memory>
#include <string>

#include <xml/XTPPropExchange.h>
#include <xml/XTPPropExchangeEnumerator.h>

namespace pugi {
struct xml_attribute_struct;
struct xml_node_struct;
class xml_document;
}  // namespace pugi

class CLargePageArena;

class KTN_XML_API CXTPPropExchangeXMLNode : public CXTPPropExchange {
 public:
  // A root node for reading (bLoading TRUE) or writing, whose element is
  // named lpszSection. pParent is for sections made by GetSection and must
  // be null for a root node.
  CXTPPropExchangeXMLNode(BOOL bLoading, CXTPPropExchangeXMLNode* pParent, LPCTSTR lpszSection);
  ~CXTPPropExchangeXMLNode() override;

  // Reading: parses the file. FALSE when the path does not exist, names a
  // folder, is too large, declares a document type or is not well-formed.
  BOOL LoadFromFile(LPCTSTR lpszFileName);
  // Reading: parses XML text held in memory (same refusals as above).
  BOOL LoadFromString(LPCTSTR lpszXml);

  // Reading: FALSE when nothing was loaded or the root element has another
  // name. Writing: creates the document and its root element, which carries
  // CompactMode="1" as its first attribute.
  BOOL OnBeforeExchange() override;

  BOOL ExchangeProp(LPCTSTR pszPropName, CString& strValue) override;
  const char* FindPropUtf8(LPCTSTR pszPropName, std::string& strBuffer) override;
  BOOL FindStoredPropUtf8(LPCTSTR pszPropName, const char*& pszText) override;
  CXTPPropExchange* GetSection(LPCTSTR pszSection) override;
  BOOL IsSectionExists(LPCTSTR pszSection) override;
  CXTPPropExchangeEnumerator* GetEnumerator(LPCTSTR pszSection) override;
  void Release() override;

  // Writes the document (formatted as described above). FALSE when the file
  // could not be written; the old file is then left as it was.
  BOOL SaveToFile(LPCTSTR lpszFileName, BOOL bFormatted = TRUE);
  // The document as text, in the form SaveToFile writes.
  CString GetXML(BOOL bFormatted = TRUE) const;

  // The name of the element this node stands for.
  CString GetSectionName() const;

  static size_t GetMaxFileSize();
  static void SetMaxFileSize(size_t nBytes);
  // The pugixml parse options documents are read with, for tools that
  // compare a load with a bare parse of the same file.
  static unsigned int GetParseOptions();

  class CXMLEnumerator;

 private:
  struct ParsedDocument;
  CXTPPropExchangeXMLNode(BOOL bLoading, std::shared_ptr<pugi::xml_document> doc, CLargePageArena* pTexts,
                          pugi::xml_node_struct* node, BOOL bCompactMode, LPCTSTR lpszSection);
  // Compact form: the attribute of that name, null when missing.
  pugi::xml_attribute_struct* FindStoredAttribute(LPCTSTR pszPropName);
  // ExchangeProp and FindPropUtf8 but for reading a plain named value of the
  // compact form (FindOtherPropUtf8 also takes that value when it holds
  // escapes: it is the attribute found last).
  BOOL ExchangeOtherProp(LPCTSTR pszPropName, CString& strValue);
  const char* FindOtherPropUtf8(LPCTSTR pszPropName, std::string& strBuffer);
  // The whole search of FindStoredAttribute, from pStart (the attribute
  // after the one found last, or the first) round to it.
  pugi::xml_attribute_struct* SearchStoredAttribute(LPCTSTR pszPropName, pugi::xml_attribute_struct* pStart);
  // Parses the bytes the document holds (`size` of them at `bytes`).
  BOOL Parse(std::shared_ptr<ParsedDocument> parsed, char* bytes, size_t size);

  std::shared_ptr<pugi::xml_document> m_doc;
  // Where the texts read from a large document are kept (null for others): an arena the document
  // holds, set and cleared with m_doc.
  CLargePageArena* m_pTexts = nullptr;
  pugi::xml_node_struct* m_node = nullptr;
  // The attribute found last (see FindStoredAttribute).
  pugi::xml_attribute_struct* m_lastAttribute = nullptr;
  CString m_strSectionName;
  BOOL m_bRoot;
  // The enumerator a list item goes back to when released; null for objects
  // that are deleted then.
  CXMLEnumerator* m_pEnumerator = nullptr;
};

class KTN_XML_API CXTPPropExchangeXMLNode::CXMLEnumerator : public CXTPPropExchangeEnumerator {
 public:
  CXMLEnumerator(CXTPPropExchangeXMLNode* pOwner, LPCTSTR lpszSection);
  ~CXMLEnumerator() override;
  CXMLEnumerator(const CXMLEnumerator&) = delete;
  CXMLEnumerator& operator=(const CXMLEnumerator&) = delete;
  POSITION GetPosition(DWORD dwCount = 0) override;
  CXTPPropExchange* GetNext(POSITION& pos) override;

 private:
  friend class CXTPPropExchangeXMLNode;
  CXTPPropExchangeXMLNode* m_pOwner;
  // The item handed out for the records, reused while the caller ends each
  // record before asking for the next; m_bSpareOut while the caller holds it.
  CXTPPropExchangeXMLNode* m_pSpare = nullptr;
  bool m_bSpareOut = false;
  CString m_strSection;
  std::string m_strSectionUtf8;  // as the document holds names
};
