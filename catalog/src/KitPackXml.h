// Numbers of the kit-pack records that keep their default (-1) when the file
// leaves them out or empty. Internal to the library.
#pragma once

#include <win/Platform.h>
#include <xml/XTPPropExchange.h>

namespace KitPackXml {

// A number held as the text of a child element: written "%d"; on reading
// converted only when the text is not empty, else the value stays.
void ExchangeElementInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue);
// A number held in an attribute: written "%d"; on reading converted only when
// the attribute is there and not empty.
void ExchangeAttributeInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue);

}  // namespace KitPackXml
