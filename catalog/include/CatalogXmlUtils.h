// Steps every catalogue class shares: opening a catalogue for reading or
// writing through the XML exchange, converting numbers and flags of records
// without regard to the locale, and writing error texts into the caller's
// buffer.
#pragma once
#include "CatalogApi.h"
#include "CatalogResult.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include <vector>

namespace CatalogXmlUtils {

// The size of the callers' error text buffers, in characters.
constexpr int kErrorTextSize = CCatalogResult::kErrorTextSize;

// Formats into the caller's buffer when it is not null, cut to fit.
CATALOG_API void SetErrorText(LPTSTR pszError, LPCTSTR pszFormat, ...);

enum class OpenResult { Ok, CannotLoad, WrongRoot };

// Loads the file into a reading node and prepares it (compact form).
CATALOG_API OpenResult OpenForRead(CXTPPropExchangeXMLNode& px, LPCTSTR pszFileName);
// The text of a catalogue whose root element is not the one expected.
inline constexpr const wchar_t* kWrongRootText = L"OnBeforeExchange false.";
// Opens the catalogue for reading as OpenForRead does; a failure carries
// cannotLoadText, or wrongRootText when the file is XML but not the catalogue.
CATALOG_API CCatalogResult OpenCatalog(CXTPPropExchangeXMLNode& px, LPCTSTR pszFileName, const CString& cannotLoadText,
                                       const CString& wrongRootText = kWrongRootText);
// Prepares a writing node (root element with CompactMode="1", compact form).
CATALOG_API bool PrepareForWrite(CXTPPropExchangeXMLNode& px);

// Integers as C's decimal conversion reads them: leading blanks skipped,
// stops at the first character that is not part of the number, 0 when there
// is none.
CATALOG_API int ToInt(const CString& text);
// Real numbers as C reads them; 0 for empty or non-numeric text.
CATALOG_API double ToDouble(const CString& text);
CATALOG_API CString FromInt(int value);
// Six significant digits in the general form ("%g"): 0.25, 1e+06.
CATALOG_API CString FromDouble(double value);

// Record values, read (pPX loading) or written. A missing number reads as 0.
CATALOG_API void ExchangeText(CXTPPropExchange* pPX, LPCTSTR pszName, CString& value);
// As ExchangeText, but a missing value reads as empty text, so a record read
// over one held before keeps nothing of it (only the text's buffer).
CATALOG_API void ExchangeRecordText(CXTPPropExchange* pPX, LPCTSTR pszName, CString& value);
CATALOG_API void ExchangeInt(CXTPPropExchange* pPX, LPCTSTR pszName, int& value);
CATALOG_API void ExchangeUInt(CXTPPropExchange* pPX, LPCTSTR pszName, UINT& value);
CATALOG_API void ExchangeDouble(CXTPPropExchange* pPX, LPCTSTR pszName, double& value);
// Written "1" or "0"; read as true unless the text is exactly "0" (so a
// missing value reads as true).
CATALOG_API void ExchangeFlag(CXTPPropExchange* pPX, LPCTSTR pszName, bool& value);
// The whole text of the first child element of that name (created when
// writing); a missing element reads as empty text.
CATALOG_API void ExchangeElementText(CXTPPropExchange* pPX, LPCTSTR pszSection, CString& value);

// A part of a record held in the first child element of that name, exchanged
// by the part's own ExchangeMembers: always when writing (the element is
// created), and on reading only when the element is there, so that a missing
// element leaves the part as it was.
template <typename Part>
void ExchangeChildPart(CXTPPropExchange* pPX, LPCTSTR pszSection, Part& part, int bLoading) {
  if (bLoading && !pPX->IsSectionExists(pszSection)) return;
  CXTPPropExchangeSection sec(pPX->GetSection(pszSection));
  part.ExchangeMembers(sec, bLoading);
}

// A list of records, each a child element of that name exchanged by the
// record's own ExchangeMembers: reading replaces the list with the elements
// found, in their order; writing adds one element per record.
template <typename Item>
void ExchangeItems(CXTPPropExchange* pPX, LPCTSTR pszItem, std::vector<Item>& items, int bLoading) {
  CXTPPropExchangeEnumeratorPtr pEnum(pPX->GetEnumerator(pszItem));
  if (bLoading) {
    items.clear();
    for (POSITION pos = pEnum->GetPosition(); pos;) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      Item item;
      item.ExchangeMembers(sec, bLoading);
      items.push_back(item);
    }
    return;
  }
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(items.size()));
  for (Item& item : items) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    item.ExchangeMembers(sec, bLoading);
  }
}

}  // namespace CatalogXmlUtils
