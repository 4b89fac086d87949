/*
 * Serialises a pugixml document into one string. Write emits the declaration and then passes each
 * top-level element to WriteElement, which recurses through the tree. Attribute values and text go
 * through AppendEscaped. Only elements and text or CDATA children are written, and CDATA is
 * escaped like plain text. Comments and other node kinds are dropped. bFormatted only adds tabs
 * and CR LF, and the same text is kept or dropped either way.
 */
#include "XmlFormatter.h"

#include <cstdio>
#include <cstring>

namespace XmlFormatter {
namespace {

void AppendEscaped(std::string& out, const char* s, bool attribute) {
  // The bytes are read as unsigned so that UTF-8 lead and continuation bytes (0x80 and up) are not
  // below 0x20 and pass through unchanged.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    switch (*p) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      // A double quote is escaped only in attributes, because attribute values are always written
      // between double quotes.
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += '"';
        break;
      default:
        // For example, a tab (9) becomes the five characters &#9; and a line feed becomes &#10;.
        if (*p < 0x20) {
          // Control characters cannot stand literally in a value that is
          // read back unchanged (attribute line breaks are normalised).
          char buf[16];
          std::snprintf(buf, sizeof buf, "&#%u;", static_cast<unsigned>(*p));
          out += buf;
        } else {
          out += static_cast<char>(*p);
        }
        break;
    }
  }
}

// Only tabs, CR and LF count as layout, so a run holding a single space is content and is kept; an
// empty string counts as layout.
bool IsLayoutWhitespace(const char* s) {
  // Tabs and line breaks between two tags are layout, not content.
  for (; *s; ++s)
    if (*s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

bool IsText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

void WriteElement(std::string& out, pugi::xml_node node, int depth, bool fmt) {
  const char* eol = fmt ? "\r\n" : "";
  if (fmt) out.append(static_cast<size_t>(depth), '\t');
  out += '<';
  out += node.name();
  for (pugi::xml_attribute a : node.attributes()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    AppendEscaped(out, a.value(), true);
    out += '"';
  }

  // Children are scanned first to choose the shape: self-closing, text on the same line, or nested
  // lines.
  bool hasElement = false;
  bool hasText = false;
  for (pugi::xml_node c : node.children()) {
    if (c.type() == pugi::node_element)
      hasElement = true;
    else if (IsText(c))
      hasText = true;
  }

  if (!hasElement) {
    if (!hasText) {
      out += "/>";
      out += eol;
      return;
    }
    out += '>';
    // In a text-only element every text piece is written, layout whitespace included, so such
    // values keep their tabs and line breaks.
    for (pugi::xml_node c : node.children())
      if (IsText(c)) AppendEscaped(out, c.value(), false);
    out += "</";
    out += node.name();
    out += '>';
    out += eol;
    return;
  }

  out += '>';
  out += eol;
  for (pugi::xml_node c : node.children()) {
    if (c.type() == pugi::node_element) {
      WriteElement(out, c, depth + 1, fmt);
    } else if (IsText(c) && !IsLayoutWhitespace(c.value())) {
      AppendEscaped(out, c.value(), false);
    }
  }
  if (fmt) out.append(static_cast<size_t>(depth), '\t');
  out += "</";
  out += node.name();
  out += '>';
  out += eol;
}

}  // namespace

std::string Write(const pugi::xml_document& doc, bool bFormatted) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  if (bFormatted) out += "\r\n";
  // Top-level nodes other than elements, such as comments or a doctype, are not written.
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_element) WriteElement(out, n, 0, bFormatted);
  return out;
}

}  // namespace XmlFormatter
