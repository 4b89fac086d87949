// One line of a reply's head, as libcurl hands it to a header callback: the
// status line of a reply (a redirect or an interim 1xx reply has one too), a
// "Name: value" field, or the blank line that ends the head.
#pragma once

#include <cstddef>
#include <string>

namespace ktn::net {

struct ReplyLine {
  enum Kind { Status, Field, End, Other };

  // A header name folded for comparing without regard to case.
  static std::string FoldName(std::string name);
  static ReplyLine Parse(const char* data, size_t size);

  Kind kind = Other;
  int status = 0;     // of a status line
  std::string name;   // of a field, folded
  std::string value;  // of a field, without surrounding blanks
};

}  // namespace ktn::net
