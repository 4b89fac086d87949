#include <xml/XTPPropExchangeXMLNode.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include <pugixml.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <win/LargePageArena.h>
#include <win/Paths.h>

#include "XmlFormatter.h"
#include "XmlParserPages.h"
#include "XmlValueEscape.h"

namespace {

std::atomic<size_t> g_maxFileSize{64u * 1024u * 1024u};

// Parse flags: an element's text is kept unchanged, also when it is only
// blanks and line breaks; the layout between tags is not kept. The document
// type node is kept only so that it can be refused.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

// From this size on, a document's bytes and its parser's pages, and the texts read from it, are
// cut from arenas of large pages: a large catalogue's tens of thousands of nodes and names then
// take a fault and a page to clear each 2 MB rather than each 4 KB.
constexpr size_t kLargeDocument = size_t(1) << 20;

std::string ToUtf8(LPCTSTR s) { return s ? pugi::as_utf8(s) : std::string(); }
CString FromUtf8(const char* s) { return CString(pugi::as_wide(s).c_str()); }

// The system path of a path text of the suite (drives and UNC names mapped
// as every file-system call of the stand-in maps them).
std::string NativePath(LPCTSTR path) { return ktn::paths::Native(path ? path : L""); }

// Whether a document without a byte-order mark declares GBK or one of its
// subsets as its encoding.
bool DeclaresChineseCodePage(const char* data, size_t size) {
  if (size < 5 || std::memcmp(data, "<?xml", 5) != 0) return false;
  std::string decl(data, std::min<size_t>(size, 200));
  size_t end = decl.find("?>");
  if (end == std::string::npos) return false;
  decl.resize(end);
  for (char& c : decl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t enc = decl.find("encoding");
  if (enc == std::string::npos) return false;
  std::string rest = decl.substr(enc);
  return rest.find("gb2312") != std::string::npos || rest.find("gbk") != std::string::npos ||
         rest.find("gb18030") != std::string::npos;
}

// pugixml's handles hold nothing but the pointer to their data; converting
// them without the library's out-of-line constructors and accessors keeps
// the lookups of large catalogues cheap.
static_assert(std::is_trivially_copyable_v<pugi::xml_node> && sizeof(pugi::xml_node) == sizeof(void*));
static_assert(std::is_trivially_copyable_v<pugi::xml_attribute> && sizeof(pugi::xml_attribute) == sizeof(void*));
pugi::xml_node Node(pugi::xml_node_struct* p) { return std::bit_cast<pugi::xml_node>(p); }
pugi::xml_node_struct* Raw(pugi::xml_node n) { return std::bit_cast<pugi::xml_node_struct*>(n); }
pugi::xml_attribute Attribute(pugi::xml_attribute_struct* p) { return std::bit_cast<pugi::xml_attribute>(p); }
pugi::xml_attribute_struct* Raw(pugi::xml_attribute a) { return std::bit_cast<pugi::xml_attribute_struct*>(a); }

// The whole text content of an element: its text and that of all elements
// below it, in document order.
void AppendText(pugi::xml_node n, std::string& out) {
  for (pugi::xml_node c : n.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
    else if (c.type() == pugi::node_element)
      AppendText(c, out);
  }
}

// A name asked for by the suite, in UTF-8 as the document holds its names.
// Names are short and ASCII nearly always, and then stay on the stack.
class Utf8Name {
 public:
  explicit Utf8Name(LPCTSTR wide) {
    size_t i = 0;
    for (; i + 1 < sizeof m_short; ++i) {
      const unsigned w = static_cast<unsigned>(wide[i]);
      if (w - 1u >= 0x7Fu) break;  // the end, or not ASCII
      m_short[i] = static_cast<char>(w);
    }
    if (wide[i] == 0) {
      m_short[i] = 0;
      m_text = m_short;
      return;
    }
    m_long = pugi::as_utf8(wide);
    m_text = m_long.c_str();
  }
  Utf8Name(const Utf8Name&) = delete;
  Utf8Name& operator=(const Utf8Name&) = delete;

  const char* c_str() const { return m_text; }

 private:
  char m_short[64];
  std::string m_long;
  const char* m_text;
};

enum class NameMatch { Same, Different, NotAscii };

// Compares a name of the document (UTF-8) with a name asked for by the suite
// without converting either. Names are ASCII nearly always; NotAscii leaves
// the rest to a comparison in UTF-8.
__attribute__((always_inline)) inline NameMatch CompareName(const char* stored, const wchar_t* wide) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(stored);
  // Four characters a round: a character is read only once the ones before
  // it matched and were not the end, so neither text is read past its end.
  size_t i = 0;
  for (;; i += 4) {
    unsigned w = static_cast<unsigned>(wide[i]);
    if (w != s[i]) break;
    if (w == 0) return NameMatch::Same;
    w = static_cast<unsigned>(wide[i + 1]);
    if (w != s[i + 1]) {
      i += 1;
      break;
    }
    if (w == 0) return NameMatch::Same;
    w = static_cast<unsigned>(wide[i + 2]);
    if (w != s[i + 2]) {
      i += 2;
      break;
    }
    if (w == 0) return NameMatch::Same;
    w = static_cast<unsigned>(wide[i + 3]);
    if (w != s[i + 3]) {
      i += 3;
      break;
    }
    if (w == 0) return NameMatch::Same;
  }
  return (static_cast<unsigned>(wide[i]) >= 0x80 && s[i] >= 0x80) ? NameMatch::NotAscii : NameMatch::Different;
}

// The next sibling of that name. Record names are short: compared here
// rather than by a call for each sibling.
pugi::xml_node_struct* NextNamedSibling(pugi::xml_node n, const char* name) {
  for (pugi::xml_node s = n.next_sibling(); Raw(s); s = s.next_sibling()) {
    const char* a = s.name();
    const char* b = name;
    while (*a == *b && *a) ++a, ++b;
    if (*a == *b) return Raw(s);
  }
  return nullptr;
}

// The first child element of that name, or after n the next sibling element.
pugi::xml_node FirstChild(pugi::xml_node n, const char* name) {
  pugi::xml_node c = n.child(name);
  while (Raw(c) && c.type() != pugi::node_element) c = c.next_sibling(name);
  return c;
}

// Eight ASCII bytes as eight wide characters.
inline void Widen8(const unsigned char* p, wchar_t* out) {
#if defined(__SSE2__)
  if constexpr (sizeof(wchar_t) == 4) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i halves = _mm_unpacklo_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(halves, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(halves, zero));
    return;
  }
#endif
  for (int k = 0; k < 8; ++k) out[k] = static_cast<wchar_t>(p[k]);
}

// One character of two to four bytes at p (its first byte is not ASCII),
// written to out; returns where the next one starts. A malformed sequence
// gives U+FFFD for its first byte; a sequence cut short stops at the
// terminating zero.
inline const unsigned char* DecodeSequence(const unsigned char* p, wchar_t*& out) {
  const unsigned c = *p;
  if ((c & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    // Three bytes: the Chinese characters.
    *out++ = static_cast<wchar_t>(((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
    return p + 3;
  }
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  unsigned cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : (c & 0x1F);
  int i = 1;
  for (; extra > 0 && i <= extra && (p[i] & 0xC0) == 0x80; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  if (extra < 0 || i <= extra || cp > 0x10FFFF) {
    *out++ = static_cast<wchar_t>(0xFFFD);
    return p + 1;
  }
  *out++ = static_cast<wchar_t>(cp);
  return p + extra + 1;
}

// A stored value as the exchange hands it out: decoded from UTF-8 and, when
// it holds a backslash, unescaped. A value decodes straight into the
// variable when its buffer has room for as many characters as the text has
// bytes (there are never more characters than bytes) or when the value is
// too long for the stack; otherwise it is decoded on the stack and the
// variable takes as many characters as it has: a buffer sized by the bytes
// would hold three times the room a Chinese text needs, for as long as the
// text is kept.
void ReadValue(const char* utf8, CString& value, CLargePageArena* texts) {
  const size_t length = std::strlen(utf8);
  // Room for eight characters more than the longest value decoded here (see
  // the last bytes below).
  constexpr size_t kChunk = 256;
  wchar_t chunk[kChunk + 8];
  wchar_t* out = chunk;
  const bool inPlace = length <= static_cast<size_t>(value.GetAllocLength()) || length > kChunk;
  if (inPlace) out = value.GetBuffer(static_cast<int>(length));
  wchar_t* const begin = out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* const end = p + length;
  bool escaped = false;  // a backslash seen: escaping to undo
  // Eight bytes at a time while eight remain: the ASCII bytes that lead the
  // eight are widened together (all eight are written, which the output has
  // room for, as it has for one character per remaining byte), then one
  // character of more bytes is decoded.
  while (end - p >= 8) {
    std::uint64_t block;
    std::memcpy(&block, p, sizeof block);
    const std::uint64_t high = block & 0x8080808080808080ULL;
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    const int ascii = high ? std::countr_zero(high) >> 3 : 8;
    if (ascii > 0) {
      // A backslash among them: a byte of block ^ "\\..." is zero.
      const std::uint64_t x = block ^ 0x5C5C5C5C5C5C5C5CULL;
      std::uint64_t zero = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
      if (ascii < 8) zero &= (std::uint64_t{1} << (8 * ascii)) - 1;
      escaped |= zero != 0;
      Widen8(p, out);
      out += ascii;
      p += ascii;
      if (ascii == 8) continue;
    }
    // Characters of several bytes, the Chinese ones, mostly come in runs:
    // the next is decoded at once while it starts the same way.
    do {
      p = DecodeSequence(p, out);
    } while (end - p >= 8 && (*p & 0xF0) == 0xE0);
  }
  // The last bytes, fewer than eight: when the value has eight and the
  // output room for eight more characters, the last eight bytes are taken
  // at once, shifted so that those still to decode come first.
  const size_t written = static_cast<size_t>(out - begin);
  const size_t room = (inPlace ? static_cast<size_t>(value.GetAllocLength()) : kChunk + 8) - written;
  if (p < end && length >= 8 && room >= 8) {
    const int tail = static_cast<int>(end - p);
    std::uint64_t block;
    std::memcpy(&block, end - 8, sizeof block);
    block >>= 8 * (8 - tail);
    if ((block & 0x8080808080808080ULL) == 0) {
      const std::uint64_t x = block ^ 0x5C5C5C5C5C5C5C5CULL;
      const std::uint64_t zero = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
      escaped |= (zero & ((std::uint64_t{1} << (8 * tail)) - 1)) != 0;
      unsigned char bytes[8];
      std::memcpy(bytes, &block, sizeof bytes);
      Widen8(bytes, out);
      out += tail;
      p = end;
    }
  }
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      escaped |= c == '\\';
      *out++ = static_cast<wchar_t>(c);
      ++p;
      continue;
    }
    p = DecodeSequence(p, out);
  }
  const int count = static_cast<int>(out - begin);
  if (inPlace)
    value.ReleaseBuffer(count);
  else if (texts)
    value.SetString(chunk, count, *texts);
  else
    value.SetString(chunk, count);
  if (escaped) value = XmlValueEscape::Unescape(value.str());
}

// Whether a parsed document may be read: it has a root element and declares
// no document type (so no DTD and no entities).
bool IsAcceptable(const pugi::xml_document& doc) {
  for (pugi::xml_node n : doc.children())
    if (n.type() == pugi::node_doctype) return false;
  return static_cast<bool>(doc.document_element());
}

void SetText(pugi::xml_node n, const std::string& text) {
  // Replace the element's text, leaving its child elements alone.
  for (pugi::xml_node c = n.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
    c = next;
  }
  if (!text.empty()) n.prepend_child(pugi::node_pcdata).set_value(text.c_str());
}

// A position that never ends, for enumerators that write.
POSITION WritePosition() { return reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)); }

}  // namespace

// A document parsed in place, with the bytes it keeps.
struct CXTPPropExchangeXMLNode::ParsedDocument {
  CLargePageArena pages;  // a large document's bytes and its parser's pages
  CLargePageArena texts;  // the texts read from a large document, which may outlive it
  struct ArenaBlock {
    void* block = nullptr;
    ~ArenaBlock() { CLargePageArena::Free(block); }
  } arenaBytes;
  std::unique_ptr<char[]> heapBytes;
  pugi::xml_document doc;  // destroyed first, before the bytes it was parsed from
};

CXTPPropExchangeXMLNode::CXTPPropExchangeXMLNode(BOOL bLoading, CXTPPropExchangeXMLNode* pParent, LPCTSTR lpszSection)
    : CXTPPropExchange(bLoading), m_strSectionName(lpszSection ? lpszSection : L""), m_bRoot(pParent == nullptr) {
  if (pParent) {
    // A section of an existing node: the first child element of that name.
    m_doc = pParent->m_doc;
    m_pTexts = pParent->m_pTexts;
    m_bCompactMode = pParent->m_bCompactMode;
    CXTPPropExchange* p = pParent->GetSection(lpszSection);
    if (auto* sec = dynamic_cast<CXTPPropExchangeXMLNode*>(p)) m_node = sec->m_node;
    delete p;
  }
}

CXTPPropExchangeXMLNode::CXTPPropExchangeXMLNode(BOOL bLoading, std::shared_ptr<pugi::xml_document> doc,
                                                 CLargePageArena* pTexts, pugi::xml_node_struct* node,
                                                 BOOL bCompactMode, LPCTSTR lpszSection)
    : CXTPPropExchange(bLoading), m_doc(std::move(doc)), m_pTexts(pTexts), m_node(node), m_bRoot(FALSE) {
  // A section's name is its element's; only a missing section keeps the
  // name it was asked for.
  if (!node && lpszSection) m_strSectionName = lpszSection;
  m_bCompactMode = bCompactMode;
}

CXTPPropExchangeXMLNode::~CXTPPropExchangeXMLNode() = default;

void CXTPPropExchangeXMLNode::Release() {
  if (m_pEnumerator) {
    m_pEnumerator->m_bSpareOut = false;  // kept for the enumerator's next record
    return;
  }
  delete this;
}

CString CXTPPropExchangeXMLNode::GetSectionName() const {
  if (!m_bRoot && m_node) return FromUtf8(Node(m_node).name());
  return m_strSectionName;
}

size_t CXTPPropExchangeXMLNode::GetMaxFileSize() { return g_maxFileSize.load(); }
void CXTPPropExchangeXMLNode::SetMaxFileSize(size_t nBytes) { g_maxFileSize.store(nBytes); }
unsigned int CXTPPropExchangeXMLNode::GetParseOptions() { return kParseFlags; }

BOOL CXTPPropExchangeXMLNode::Parse(std::shared_ptr<ParsedDocument> parsed, char* bytes, size_t size) {
  XmlParserPages::Install();
  std::wstring wide;
  if (DeclaresChineseCodePage(bytes, size) && CodePage::Decode(CP_GBK, std::string_view(bytes, size), wide)) {
    // Hand-written catalogues may be saved in the Chinese code page.
    const std::string utf8 = CodePage::ToUtf8(wide);
    size = utf8.size();
    parsed->heapBytes.reset(new char[size > 0 ? size : 1]);
    bytes = parsed->heapBytes.get();
    std::memcpy(bytes, utf8.data(), size);
    CLargePageArena::Free(parsed->arenaBytes.block);
    parsed->arenaBytes.block = nullptr;
  }
  const bool large = size >= kLargeDocument;
  const pugi::xml_encoding encoding = wide.empty() ? pugi::encoding_auto : pugi::encoding_utf8;
  CLargePageArena* const before = XmlParserPages::CutFrom(large ? &parsed->pages : nullptr);
  pugi::xml_parse_result r = parsed->doc.load_buffer_inplace(bytes, size, kParseFlags, encoding);
  XmlParserPages::CutFrom(before);
  if (!r || !IsAcceptable(parsed->doc)) return FALSE;
  m_pTexts = large ? &parsed->texts : nullptr;
  m_doc = std::shared_ptr<pugi::xml_document>(parsed, &parsed->doc);
  return TRUE;
}

BOOL CXTPPropExchangeXMLNode::LoadFromFile(LPCTSTR lpszFileName) {
  m_doc.reset();
  m_pTexts = nullptr;
  m_node = nullptr;
  if (!m_bLoading || lpszFileName == nullptr || *lpszFileName == 0) return FALSE;
  std::string path = NativePath(lpszFileName);
  // Only a regular file is opened (a pipe would block the open), and the size
  // is taken from the file opened, not from its name: another process may
  // replace the catalogue under that name at any moment.
  struct stat named;
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return FALSE;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > GetMaxFileSize()) {
    std::fclose(f);
    return FALSE;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  auto parsed = std::make_shared<ParsedDocument>();
  // Left uninitialised: the read fills it or the load fails.
  char* bytes = nullptr;
  if (size >= kLargeDocument) bytes = static_cast<char*>(parsed->arenaBytes.block = parsed->pages.Allocate(size));
  if (bytes == nullptr) {
    parsed->heapBytes.reset(new char[size > 0 ? size : 1]);
    bytes = parsed->heapBytes.get();
    // A large file's pages are had in one call rather than a fault each as it is read.
    XmlParserPages::HaveIfFresh(bytes, size);
  }
  const bool read = std::fread(bytes, 1, size, f) == size;
  std::fclose(f);
  if (!read) return FALSE;
  return Parse(std::move(parsed), bytes, size);
}

BOOL CXTPPropExchangeXMLNode::LoadFromString(LPCTSTR lpszXml) {
  if (!m_bLoading) return FALSE;
  std::string text = ToUtf8(lpszXml);
  // The declaration of text handed in as UTF-16 may name any encoding; the
  // bytes are UTF-8 now.
  XmlParserPages::Install();
  auto doc = std::make_shared<pugi::xml_document>();
  m_doc.reset();
  m_pTexts = nullptr;
  m_node = nullptr;
  if (text.size() > GetMaxFileSize()) return FALSE;
  pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8);
  if (!r || !IsAcceptable(*doc)) return FALSE;
  m_doc = std::move(doc);
  return TRUE;
}

BOOL CXTPPropExchangeXMLNode::OnBeforeExchange() {
  if (!m_bRoot) return TRUE;
  std::string name = ToUtf8(m_strSectionName);
  if (m_bLoading) {
    if (!m_doc) return FALSE;
    pugi::xml_node root = m_doc->document_element();
    if (!root || name != root.name()) return FALSE;
    m_node = root.internal_object();
    return TRUE;
  }
  if (name.empty()) return FALSE;
  m_doc = std::make_shared<pugi::xml_document>();
  m_pTexts = nullptr;
  pugi::xml_node root = m_doc->append_child(name.c_str());
  if (!root) return FALSE;
  root.append_attribute("CompactMode").set_value("1");
  m_node = root.internal_object();
  return TRUE;
}

BOOL CXTPPropExchangeXMLNode::ExchangeProp(LPCTSTR pszPropName, CString& strValue) {
  // Reading a named value of the compact form, the common case, first; the
  // rest out of line.
  if (m_bLoading && m_bCompactMode && m_node && pszPropName && *pszPropName) {
    pugi::xml_attribute_struct* a = FindStoredAttribute(pszPropName);
    if (!a) return FALSE;
    ReadValue(Attribute(a).value(), strValue, m_pTexts);
    return TRUE;
  }
  return ExchangeOtherProp(pszPropName, strValue);
}

BOOL CXTPPropExchangeXMLNode::ExchangeOtherProp(LPCTSTR pszPropName, CString& strValue) {
  pugi::xml_node node = Node(m_node);
  const bool own = pszPropName == nullptr || *pszPropName == 0;
  if (m_bLoading) {
    if (own) {
      std::string text;
      if (node) AppendText(node, text);
      ReadValue(text.c_str(), strValue, m_pTexts);
      return TRUE;
    }
    if (!node) return FALSE;
    if (m_bCompactMode) {
      pugi::xml_attribute_struct* a = FindStoredAttribute(pszPropName);
      if (!a) return FALSE;
      ReadValue(Attribute(a).value(), strValue, m_pTexts);
      return TRUE;
    }
    pugi::xml_node c = FirstChild(node, Utf8Name(pszPropName).c_str());
    if (!c) return FALSE;
    std::string text;
    AppendText(c, text);
    ReadValue(text.c_str(), strValue, m_pTexts);
    return TRUE;
  }

  if (!node) return FALSE;
  std::string value = pugi::as_utf8(XmlValueEscape::Escape(std::wstring(strValue.GetString())));
  if (own) {
    SetText(node, value);
    return TRUE;
  }
  std::string name = ToUtf8(pszPropName);
  if (m_bCompactMode) {
    pugi::xml_attribute a = node.attribute(name.c_str());
    if (!a) a = node.append_attribute(name.c_str());
    return a.set_value(value.c_str()) ? TRUE : FALSE;
  }
  pugi::xml_node c = FirstChild(node, name.c_str());
  if (!c) c = node.append_child(name.c_str());
  SetText(c, value);
  return TRUE;
}

// Inlined into its few callers: it runs for nearly every value read.
__attribute__((always_inline)) inline pugi::xml_attribute_struct* CXTPPropExchangeXMLNode::FindStoredAttribute(
    LPCTSTR pszPropName) {
  // Records are read in the order they are written, so the search starts
  // after the attribute found last (where the one asked for nearly always
  // is) and wraps round to the first.
  const pugi::xml_attribute last = Attribute(m_lastAttribute);
  const pugi::xml_attribute start = Raw(last) ? last.next_attribute() : Node(m_node).first_attribute();
  if (Raw(start) && CompareName(start.name(), pszPropName) == NameMatch::Same) {
    m_lastAttribute = Raw(start);
    return Raw(start);
  }
  return SearchStoredAttribute(pszPropName, Raw(start));
}

pugi::xml_attribute_struct* CXTPPropExchangeXMLNode::SearchStoredAttribute(LPCTSTR pszPropName,
                                                                           pugi::xml_attribute_struct* pStart) {
  const pugi::xml_node node = Node(m_node);
  const pugi::xml_attribute last = Attribute(m_lastAttribute);
  const pugi::xml_attribute start = Attribute(pStart);
  pugi::xml_attribute a = start;
  const pugi::xml_attribute_struct* stop = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    for (; Raw(a) != stop; a = a.next_attribute()) {
      switch (CompareName(a.name(), pszPropName)) {
        case NameMatch::Same:
          m_lastAttribute = Raw(a);
          return Raw(a);
        case NameMatch::Different:
          break;
        case NameMatch::NotAscii: {
          // A name past ASCII: compared in UTF-8.
          pugi::xml_attribute hint = start;
          pugi::xml_attribute_struct* found = Raw(node.attribute(Utf8Name(pszPropName).c_str(), hint));
          if (found) m_lastAttribute = found;
          return found;
        }
      }
    }
    if (!Raw(last)) break;  // the search began at the first attribute
    a = node.first_attribute();
    stop = Raw(start);
  }
  return nullptr;
}

const char* CXTPPropExchangeXMLNode::FindPropUtf8(LPCTSTR pszPropName, std::string& strBuffer) {
  if (!m_bLoading || !m_node || pszPropName == nullptr || *pszPropName == 0) return nullptr;
  if (m_bCompactMode) {
    pugi::xml_attribute_struct* a = FindStoredAttribute(pszPropName);
    if (!a) return nullptr;
    const char* text = Attribute(a).value();
    // Numbers mostly: a few characters, scanned here rather than by a call.
    const char* p = text;
    while (*p && *p != '\\') ++p;
    if (*p == 0) return text;
  }
  return FindOtherPropUtf8(pszPropName, strBuffer);
}

BOOL CXTPPropExchangeXMLNode::FindStoredPropUtf8(LPCTSTR pszPropName, const char*& pszText) {
  pszText = nullptr;
  // Only the compact form keeps a value as one stored text.
  if (!m_bLoading || !m_bCompactMode || !m_node || pszPropName == nullptr || *pszPropName == 0) return FALSE;
  if (pugi::xml_attribute_struct* a = FindStoredAttribute(pszPropName)) pszText = Attribute(a).value();
  return TRUE;
}

const char* CXTPPropExchangeXMLNode::FindOtherPropUtf8(LPCTSTR pszPropName, std::string& strBuffer) {
  if (m_bCompactMode) {
    // Found before, and holding escapes.
    strBuffer = Attribute(m_lastAttribute).value();
  } else {
    pugi::xml_node c = FirstChild(Node(m_node), Utf8Name(pszPropName).c_str());
    if (!c) return nullptr;
    strBuffer.clear();
    AppendText(c, strBuffer);
  }
  XmlValueEscape::UnescapeUtf8(strBuffer);
  return strBuffer.c_str();
}

CXTPPropExchange* CXTPPropExchangeXMLNode::GetSection(LPCTSTR pszSection) {
  pugi::xml_node node = Node(m_node);
  pugi::xml_node c;
  if (node && pszSection && *pszSection) {
    const Utf8Name name(pszSection);
    c = FirstChild(node, name.c_str());
    if (!c && !m_bLoading) c = node.append_child(name.c_str());
  }
  return new CXTPPropExchangeXMLNode(m_bLoading, m_doc, m_pTexts, c.internal_object(), m_bCompactMode, pszSection);
}

BOOL CXTPPropExchangeXMLNode::IsSectionExists(LPCTSTR pszSection) {
  pugi::xml_node node = Node(m_node);
  if (!node || pszSection == nullptr) return FALSE;
  if (!node.first_child()) return FALSE;  // most records have nothing below them
  return FirstChild(node, Utf8Name(pszSection).c_str()) ? TRUE : FALSE;
}

CXTPPropExchangeEnumerator* CXTPPropExchangeXMLNode::GetEnumerator(LPCTSTR pszSection) {
  return new CXMLEnumerator(this, pszSection);
}

CString CXTPPropExchangeXMLNode::GetXML(BOOL bFormatted) const {
  if (!m_doc) return CString();
  return FromUtf8(XmlFormatter::Write(*m_doc, bFormatted != FALSE).c_str());
}

BOOL CXTPPropExchangeXMLNode::SaveToFile(LPCTSTR lpszFileName, BOOL bFormatted) {
  if (!m_doc || lpszFileName == nullptr || *lpszFileName == 0) return FALSE;
  const std::string bytes = XmlFormatter::Write(*m_doc, bFormatted != FALSE);
  const std::string path = NativePath(lpszFileName);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FALSE;
    if (ktn::paths::IsReadOnly(path)) return FALSE;  // a read-only catalogue stays as it is
  }

  // A temporary file beside the target, renamed over it once complete, so a
  // failed write never leaves a truncated catalogue behind.
  static std::atomic<unsigned> s_saves{0};
  std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++s_saves);
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return FALSE;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return FALSE;
  }
  return TRUE;
}

// ---- list enumerator ------------------------------------------------------

CXTPPropExchangeXMLNode::CXMLEnumerator::CXMLEnumerator(CXTPPropExchangeXMLNode* pOwner, LPCTSTR lpszSection)
    : m_pOwner(pOwner), m_strSection(lpszSection ? lpszSection : L""), m_strSectionUtf8(ToUtf8(m_strSection)) {}

POSITION CXTPPropExchangeXMLNode::CXMLEnumerator::GetPosition(DWORD) {
  pugi::xml_node node = Node(m_pOwner->m_node);
  if (!node || m_strSection.IsEmpty()) return nullptr;
  if (!m_pOwner->m_bLoading) return WritePosition();
  pugi::xml_node c = FirstChild(node, m_strSectionUtf8.c_str());
  return reinterpret_cast<POSITION>(c.internal_object());
}

CXTPPropExchangeXMLNode::CXMLEnumerator::~CXMLEnumerator() {
  if (m_pSpare == nullptr) return;
  if (m_bSpareOut)
    m_pSpare->m_pEnumerator = nullptr;  // the caller still holds it and ends it
  else
    delete m_pSpare;
}

CXTPPropExchange* CXTPPropExchangeXMLNode::CXMLEnumerator::GetNext(POSITION& pos) {
  pugi::xml_node item = Node(nullptr);
  if (m_pOwner->m_bLoading) {
    item = Node(reinterpret_cast<pugi::xml_node_struct*>(pos));
    // Elements are the only named nodes of a document read (processing
    // instructions and declarations are not kept, a document type is
    // refused), so the next node of the name is the next record.
    pos = pos ? reinterpret_cast<POSITION>(NextNamedSibling(item, m_strSectionUtf8.c_str())) : nullptr;
  } else {
    pugi::xml_node node = Node(m_pOwner->m_node);
    if (node) item = node.append_child(m_strSectionUtf8.c_str());
  }
  if (m_pSpare && !m_bSpareOut) {
    // The caller ended the record before: its object serves again.
    CXTPPropExchangeXMLNode* p = m_pSpare;
    if (p->m_doc != m_pOwner->m_doc) p->m_doc = m_pOwner->m_doc;
    p->m_pTexts = m_pOwner->m_pTexts;
    p->m_node = Raw(item);
    p->m_lastAttribute = nullptr;
    p->m_bCompactMode = m_pOwner->m_bCompactMode;
    if (!p->m_node) p->m_strSectionName = m_strSection;
    m_bSpareOut = true;
    return p;
  }
  auto* p = new CXTPPropExchangeXMLNode(m_pOwner->m_bLoading, m_pOwner->m_doc, m_pOwner->m_pTexts, Raw(item),
                                        m_pOwner->m_bCompactMode,
                                        m_strSection);
  if (m_pSpare == nullptr) {
    m_pSpare = p;
    p->m_pEnumerator = this;
    m_bSpareOut = true;
  }
  return p;
}
