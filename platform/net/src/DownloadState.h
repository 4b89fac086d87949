// The state file of a download task (the target's name + ".td.cfg"): the
// address, the whole file's size and its version, so that a task stopped
// half way goes on where it stopped, and only with the same file.
//
//   KTN-TASK 1
//   url=http://...
//   total=1234        (-1 when the server did not say)
//   validator=...     (the reply's ETag or Last-Modified; may be empty)
#pragma once

#include <cstdint>
#include <string>

namespace ktn::net {

struct DownloadState {
  // False when the file is missing, not a state file, or names no address;
  // lines it does not know are skipped.
  static bool Read(const std::string& stateFile, DownloadState& state);
  // Written beside the file and put in its place.
  bool Write(const std::string& stateFile) const;

  std::string url;
  int64_t total = -1;
  std::string validator;
};

}  // namespace ktn::net
