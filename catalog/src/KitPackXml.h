// Exchange helpers of the kit-pack records: values held as the text of a child
// element, numbers in decimal, and the "NULL" word of the web service. Internal
// to the library.
#pragma once

#include <win/Platform.h>
#include <xml/XTPPropExchange.h>

namespace KitPackXml {

// The text of the first child element of that name (a missing element reads
// as empty text; writing creates the element).
void ExchangeElementText(CXTPPropExchange* pPX, LPCTSTR lpszName, CString& strValue);
// A number held as the text of a child element: written "%d"; on reading
// converted only when the text is not empty, else the value stays.
void ExchangeElementInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue);
// A number held in an attribute: written "%d"; on reading converted only when
// the attribute is there and not empty.
void ExchangeAttributeInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue);
// Decimal text to a number: leading blanks skipped, 0 for non-numeric text.
int ToInt(LPCTSTR lpszText);
// Empties the text when it is "NULL" in any letter case.
void ProcessNullString(CString& strText);
// Formats into the caller's 260-character buffer when it is not null, cut to
// fit.
void SetErrorText(LPTSTR lpszError, LPCTSTR lpszFormat, ...);

}  // namespace KitPackXml
