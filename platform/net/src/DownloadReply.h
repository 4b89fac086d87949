// What a reply to the download engine's transfer says of the file, from its
// head as libcurl hands it over line by line (a redirect's or an interim
// reply's head is replaced by the next one), and whether, at its first bytes,
// it continues the task file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ktn::net {

struct DownloadReply {
  // How the reply's bytes go with a task file holding `offset` bytes.
  enum class Resume {
    Continue,  // a range of the same version from the task file's end
    Whole,     // the whole file: the task file starts over
    Restart,   // a range of another version: the task starts over
    Refuse,    // no file at all
  };
  struct Decision {
    Resume resume;
    int64_t total;  // the whole file's size, -1 when the reply does not say
  };

  // Takes one line of the head.
  void TakeLine(const char* data, size_t size);
  // The version the reply names: its ETag, else its Last-Modified.
  std::string Validator() const;
  // Judged against what the task knew of the file (-1, "" when nothing).
  Decision Judge(uint64_t offset, int64_t knownTotal, const std::string& knownValidator) const;

  long status = 0;
  int64_t contentLength = -1;
  int64_t rangeStart = -1;  // of Content-Range: bytes START-END/TOTAL
  int64_t rangeTotal = -1;
  std::string etag;
  std::string lastModified;
};

}  // namespace ktn::net
