// Writes a document in the catalogue files' layout.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace XmlFormatter {

// UTF-8 text: the XML declaration alone on the first line, then one element
// per line indented by one tab per level; an element holding only text keeps
// it on its line; an element without content is written <Name/>. Lines end
// with CR LF, the last one too. Without bFormatted, the same without line
// breaks and indentation.
std::string Write(const pugi::xml_document& doc, bool bFormatted);

}  // namespace XmlFormatter
