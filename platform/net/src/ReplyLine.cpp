/*
 * Turns one trimmed head line into a status code, a folded name with a trimmed value, or the end
 * of the head.
 */
#include "ReplyLine.h"

#include <cstdlib>

namespace ktn::net {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// Folds only ASCII A to Z; other bytes are left unchanged.
std::string ReplyLine::FoldName(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// "Content-Type : text/html\r\n" gives Field "content-type" with value "text/html". A status line
// with no space gives status 0, and a non-empty line without a colon stays Other.
ReplyLine ReplyLine::Parse(const char* data, size_t size) {
  ReplyLine out;
  std::string line = Trim(std::string(data, size));
  if (line.rfind("HTTP/", 0) == 0) {
    size_t sp = line.find(' ');
    out.kind = Status;
    out.status = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
  } else if (line.empty()) {
    out.kind = End;
  } else if (size_t colon = line.find(':'); colon != std::string::npos) {
    out.kind = Field;
    out.name = FoldName(Trim(line.substr(0, colon)));
    out.value = Trim(line.substr(colon + 1));
  }
  return out;
}

}  // namespace ktn::net
