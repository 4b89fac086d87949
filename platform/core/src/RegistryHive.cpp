/*
 * Keeps one registry hive both as a tree in memory and as a text file, and converts between the
 * two. Read and Write in the header take the process mutex and a flock on a companion .lock file.
 * Refresh then reloads the tree only when the file's presence, inode, size or modification time
 * differ from what was last seen. After Write's callback changes the tree, Save writes the whole
 * text to a temporary file and renames it over the hive. Format and Parse give the text form: a
 * header line, then one bracketed path line per key followed by one line per value, with texts and
 * paths escaped so every entry stays on one line.
 */
#include "RegistryHive.h"

#include <win/CodePage.h>
#include <win/Paths.h>
#include <win/Registry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ktn {
namespace {

// UTF-8 of one character (an invalid code point becomes U+FFFD).
void AppendUtf8(std::string& out, wchar_t c) {
  // ASCII is appended as it is; anything else goes through CodePage.
  if (static_cast<uint32_t>(c) < 0x80)
    out += static_cast<char>(c);
  else
    out += CodePage::ToUtf8(std::wstring_view(&c, 1));
}

// Lower-case digits used by every escape and hex writer here.
const char kHex[] = "0123456789abcdef";

// Value of one hex digit of either case, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes text in double quotes. Backslash, quote, newline, CR, tab and NUL are escaped by name and
// other control characters as \x and two digits, so the result never holds a line break and
// ReadQuoted reads it back: a tab then A becomes \tA.
void AppendQuoted(std::string& out, const std::wstring& text) {
  out += '"';
  for (wchar_t c : text) {
    switch (c) {
      case L'\\':
        out += "\\\\";
        break;
      case L'"':
        out += "\\\"";
        break;
      case L'\n':
        out += "\\n";
        break;
      case L'\r':
        out += "\\r";
        break;
      case L'\t':
        out += "\\t";
        break;
      case L'\0':
        out += "\\0";
        break;
      default:
        if (static_cast<uint32_t>(c) < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          AppendUtf8(out, c);
        }
    }
  }
  out += '"';
}

// Reads a quoted text starting at pos (on the opening quote); pos ends after
// the closing quote. False when the text is not well formed.
bool ReadQuoted(const std::string& line, size_t& pos, std::wstring& text) {
  if (pos >= line.size() || line[pos] != '"') return false;
  std::string raw;
  text.clear();
  size_t i = pos + 1;
  // Plain bytes are gathered and converted together, because a multi-byte UTF-8 character cannot
  // be decoded byte by byte; every escape first flushes the bytes before it.
  auto flush = [&] {
    text += CodePage::FromUtf8(raw);
    raw.clear();
  };
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      flush();
      pos = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= line.size()) return false;
      char e = line[i + 1];
      wchar_t w;
      switch (e) {
        case '\\':
          w = L'\\';
          break;
        case '"':
          w = L'"';
          break;
        case 'n':
          w = L'\n';
          break;
        case 'r':
          w = L'\r';
          break;
        case 't':
          w = L'\t';
          break;
        case '0':
          w = L'\0';
          break;
        case 'x': {
          // Exactly two digits follow, so the character is below 256.
          if (i + 3 >= line.size()) return false;
          int h = HexDigit(line[i + 2]), l = HexDigit(line[i + 3]);
          if (h < 0 || l < 0) return false;
          flush();
          text += static_cast<wchar_t>(h * 16 + l);
          i += 4;
          continue;
        }
        default:
          return false;
      }
      flush();
      text += w;
      i += 2;
      continue;
    }
    raw += c;
    ++i;
  }
  // The line ended before a closing quote.
  return false;
}

// Escapes what would break a section line: control characters, % itself and ], which would close
// the brackets early. Each becomes % and two hex digits, so a key named a]b is written a%5db;
// backslashes stay as the separator.
std::string EscapePath(const std::wstring& path) {
  std::string out;
  for (wchar_t c : path) {
    if (static_cast<uint32_t>(c) < 0x20 || c == L'%' || c == 0x7F || c == L']') {
      out += '%';
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// Reverses EscapePath; a % without two hex digits after it is kept as a literal.
std::wstring UnescapePath(const std::string& text) {
  std::string raw;
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += CodePage::FromUtf8(raw);
      raw.clear();
      out += static_cast<wchar_t>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      raw += text[i];
    }
  }
  out += CodePage::FromUtf8(raw);
  return out;
}

// The text of a string-typed value when its bytes are whole characters ending
// in a NUL; false otherwise.
bool TextOf(const RegistryValue& v, std::wstring& text) {
  // The byte count must be whole wchar_t units and the last unit must be NUL, which is dropped
  // from text.
  if (v.data.empty() || v.data.size() % sizeof(wchar_t) != 0) return false;
  size_t n = v.data.size() / sizeof(wchar_t);
  text.resize(n);
  std::memcpy(text.data(), v.data.data(), v.data.size());
  // For example, a multi-string holding a and b is a, NUL, b, NUL, NUL. Only the final NUL goes,
  // so the text keeps one trailing NUL that AppendQuoted writes as \0 and that the parser restores
  // when it appends the NUL back.
  if (text.back() != L'\0') return false;
  text.pop_back();
  // Surrogate halves and values past U+10FFFF cannot go through UTF-8, so such a value falls back
  // to the hex form.
  for (wchar_t c : text) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
  }
  return true;
}

// Writes the key's section and then its subkeys depth first in folded-name order; the root's
// section has an empty path, written [].
void FormatNode(const RegistryNode& node, const std::wstring& path, std::string& out) {
  out += '[';
  out += EscapePath(path);
  out += "]\n";
  for (const RegistryValue& v : node.values) {
    if (v.name.empty()) {
      out += '@';
    } else {
      AppendQuoted(out, v.name);
    }
    out += '=';
    std::wstring text;
    // Types 1, 2 and 7 are written as text only when TextOf accepts their bytes, and type 4 as a
    // DWORD only when it is exactly four bytes; any other value goes out as hex with its type and
    // reads back byte for byte.
    if ((v.type == 1 || v.type == 2 || v.type == 7) && TextOf(v, text)) {
      out += v.type == 1 ? "sz:" : v.type == 2 ? "expand_sz:" : "multi_sz:";
      AppendQuoted(out, text);
    } else if (v.type == 4 && v.data.size() == 4) {
      uint32_t d;
      std::memcpy(&d, v.data.data(), 4);
      char buf[16];
      // Always eight hex digits: a value of 42 is written dword:0000002a.
      std::snprintf(buf, sizeof buf, "dword:%08x", d);
      out += buf;
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
      for (BYTE b : v.data) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
      }
    }
    out += '\n';
  }
  for (const auto& [key, child] : node.children) {
    FormatNode(*child, path.empty() ? child->name : path + L"\\" + child->name, out);
  }
}

// Finds the node for a section path, creating each missing level; empty parts are skipped, so an
// empty path selects the root itself.
RegistryNode* NodeFor(RegistryNode& root, const std::wstring& path) {
  RegistryNode* node = &root;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::wstring folded = RegistryHive::Fold(name);
    auto it = node->children.find(folded);
    if (it == node->children.end()) {
      auto child = std::make_unique<RegistryNode>();
      child->name = name;
      it = node->children.emplace(folded, std::move(child)).first;
    }
    node = it->second.get();
  }
  return node;
}

// Parses one value line into node. Parse passes only non-empty lines, so line[0] exists. A line
// matching no form returns false and changes nothing.
bool ParseValueLine(const std::string& line, RegistryNode& node) {
  size_t pos = 0;
  std::wstring name;
  // @ stands for the default value, whose name is empty.
  if (line[0] == '@') {
    pos = 1;
  } else if (!ReadQuoted(line, pos, name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string rest = line.substr(pos + 1);
  RegistryValue v;
  v.name = name;
  auto setText = [&](DWORD type, size_t skip) {
    size_t p = skip;
    std::wstring text;
    if (!ReadQuoted(rest, p, text)) return false;
    // The stored data gets a NUL appended, matching the one TextOf removed when writing.
    text += L'\0';
    v.type = type;
    v.data.resize(text.size() * sizeof(wchar_t));
    std::memcpy(v.data.data(), text.data(), v.data.size());
    return true;
  };
  if (rest.rfind("sz:", 0) == 0) {
    if (!setText(1, 3)) return false;
  } else if (rest.rfind("expand_sz:", 0) == 0) {
    if (!setText(2, 10)) return false;
  } else if (rest.rfind("multi_sz:", 0) == 0) {
    if (!setText(7, 9)) return false;
  } else if (rest.rfind("dword:", 0) == 0) {
    std::string digits = rest.substr(6);
    // At most eight digits, so the value fits in 32 bits; fewer are accepted, so dword:2a is 42.
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t d = 0;
    for (char c : digits) {
      int h = HexDigit(c);
      if (h < 0) return false;
      d = d * 16 + h;
    }
    v.type = 4;
    v.data.resize(4);
    std::memcpy(v.data.data(), &d, 4);
  } else if (rest.rfind("hex(", 0) == 0) {
    // The type number lies between hex( and the first ): after it; stoul throws on no digits or on
    // overflow, which counts as a bad line.
    size_t close = rest.find("):");
    if (close == std::string::npos) return false;
    try {
      v.type = static_cast<DWORD>(std::stoul(rest.substr(4, close - 4)));
    } catch (...) {
      return false;
    }
    std::string hex = rest.substr(close + 2);
    // An odd digit count is rejected before any byte is read.
    if (hex.size() % 2) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
      int h = HexDigit(hex[i]), l = HexDigit(hex[i + 1]);
      if (h < 0 || l < 0) return false;
      v.data.push_back(static_cast<BYTE>(h * 16 + l));
    }
  } else {
    return false;
  }
  // A later line for the same name, in any case, replaces the earlier value in place.
  if (RegistryValue* old = node.Value(v.name)) {
    *old = std::move(v);
  } else {
    node.values.push_back(std::move(v));
  }
  return true;
}

// Nanosecond modification time, so changes within one second are told apart where the file system
// records nanoseconds.
long long MtimeNs(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

}  // namespace

// Looks up by folded name; null when missing.
RegistryNode* RegistryNode::Child(const std::wstring& childName) const {
  auto it = children.find(RegistryHive::Fold(childName));
  return it == children.end() ? nullptr : it->second.get();
}

// Linear scan comparing folded names, returning the first match.
RegistryValue* RegistryNode::Value(const std::wstring& valueName) {
  std::wstring folded = RegistryHive::Fold(valueName);
  for (RegistryValue& v : values) {
    if (RegistryHive::Fold(v.name) == folded) return &v;
  }
  return nullptr;
}

// Lower-cases only ASCII A to Z; names differing only in the case of other letters are distinct.
std::wstring RegistryHive::Fold(const std::wstring& name) {
  std::wstring out = name;
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  return out;
}

RegistryHive::RegistryHive(std::string file) : m_file(std::move(file)) {}

// Closing the descriptor also drops any flock this process still holds through it.
RegistryHive::~RegistryHive() {
  if (m_lockFd >= 0) ::close(m_lockFd);
}

// The map keeps every hive alive for the life of the process; its mutex makes concurrent first
// calls for one file share a single object.
std::shared_ptr<RegistryHive> RegistryHive::ForFile(const std::string& file) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<RegistryHive>> hives;
  std::lock_guard<std::mutex> guard(mutex);
  auto& hive = hives[file];
  if (!hive) hive = std::make_shared<RegistryHive>(file);
  return hive;
}

bool RegistryHive::IsReadOnly() const {
  struct stat st;
  // A missing file is not read-only, so a new hive can still be created.
  return ::stat(m_file.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
}

LONG RegistryHive::Lock(bool exclusive) {
  if (m_lockFd >= 0 && m_lockPid != ::getpid()) {
    // Inherited through fork: the lock would be shared with the parent.
    ::close(m_lockFd);
    m_lockFd = -1;
    // The tree was loaded by the parent; clearing m_known makes the next Refresh read the file
    // again.
    m_known = false;
  }
  if (m_lockFd < 0) {
    const std::string folder = ktn::paths::Parent(m_file);
    struct stat st;
    // Creates the hive folder on first use so that the lock file can be made in it.
    if (::stat(folder.c_str(), &st) != 0) ktn::paths::MakeFolders(folder);
    std::string lockFile = m_file + ".lock";
    m_lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) return ERROR_ACCESS_DENIED;
    m_lockPid = ::getpid();
  }
  // Blocks until the lock is granted, retrying when a signal interrupts the wait; any other
  // failure is reported as ERROR_ACCESS_DENIED.
  while (::flock(m_lockFd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

void RegistryHive::Unlock() { ::flock(m_lockFd, LOCK_UN); }

LONG RegistryHive::Refresh() {
  struct stat st;
  // Reuses the tree when the file's presence, inode, size and mtime all match what was last loaded
  // or saved; otherwise it rebuilds from scratch.
  bool exists = ::stat(m_file.c_str(), &st) == 0;
  if (m_known && exists == m_exists &&
      (!exists || (st.st_ino == m_ino && st.st_size == m_size && MtimeNs(st) == m_mtimeNs))) {
    return ERROR_SUCCESS;
  }
  // The tree is cleared before reading, so a file that has disappeared leaves an empty hive, and
  // node pointers from before are no longer valid.
  m_root = RegistryNode();
  if (exists) {
    FILE* f = std::fopen(m_file.c_str(), "rb");
    // The recorded inode, size and mtime are left untouched here, so the next Refresh tries the
    // read again.
    if (!f) return ERROR_CANTREAD;
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    // Parse skips lines it cannot read, so a damaged file loads what it can.
    Parse(text, m_root);
    m_ino = st.st_ino;
    m_size = st.st_size;
    m_mtimeNs = MtimeNs(st);
  }
  m_exists = exists;
  m_known = true;
  return ERROR_SUCCESS;
}

LONG RegistryHive::Save() {
  std::string text = Format(m_root);
  // The temporary name carries the pid, so two processes never write the same temporary file; the
  // rename replaces the hive in one step, so readers see either the old or the new file whole.
  std::string temp = m_file + ".tmp." + std::to_string(::getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  // Limits the temporary file, and so the hive after the rename, to its owner.
  if (f) ::fchmod(::fileno(f), 0600);
  if (!f) return ERROR_CANTWRITE;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), m_file.c_str()) != 0) {
    std::remove(temp.c_str());
    m_known = false;  // the tree in memory is ahead of the file: read it again
    return ERROR_CANTWRITE;
  }
  struct stat st;
  // Recording the new file's identity lets the next Refresh keep the tree instead of parsing what
  // was just written.
  if (::stat(m_file.c_str(), &st) == 0) {
    m_exists = true;
    m_ino = st.st_ino;
    m_size = st.st_size;
    m_mtimeNs = MtimeNs(st);
    m_known = true;
  } else {
    m_known = false;
  }
  return ERROR_SUCCESS;
}

std::string RegistryHive::Format(const RegistryNode& root) {
  // Parse skips this header, along with any other line starting with KTN-REGISTRY.
  std::string out = "KTN-REGISTRY 1\n";
  FormatNode(root, L"", out);
  return out;
}

void RegistryHive::Parse(const std::string& text, RegistryNode& root) {
  RegistryNode* current = &root;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines, # comments and the header are ignored; a CR before the newline is stripped
    // first.
    if (line.empty() || line[0] == '#' || line.rfind("KTN-REGISTRY", 0) == 0) continue;
    if (line[0] == '[' && line.back() == ']') {
      // A section line switches the target key, creating it if needed; value lines before any
      // section go to the root.
      current = NodeFor(root, UnescapePath(line.substr(1, line.size() - 2)));
      continue;
    }
    // The result is ignored: a malformed value line is skipped and parsing goes on.
    ParseValueLine(line, *current);
  }
}

}  // namespace ktn
