/*
 * Gathers the fields of a reply's head, one line at a time, and decides how its body relates to a
 * partly downloaded file.
 */
#include "DownloadReply.h"

#include "ReplyLine.h"

#include <cstdio>
#include <cstdlib>

namespace ktn::net {

void DownloadReply::TakeLine(const char* data, size_t size) {
  ReplyLine line = ReplyLine::Parse(data, size);
  if (line.kind == ReplyLine::Status) {
    status = line.status;
    // A new status line starts a new head, so fields from a redirect or interim reply do not carry
    // over.
    contentLength = rangeStart = rangeTotal = -1;
    etag.clear();
    lastModified.clear();
    return;
  }
  if (line.kind != ReplyLine::Field) return;
  const std::string& name = line.name;
  const std::string& value = line.value;
  if (name == "content-length") {
    contentLength = std::atoll(value.c_str());
  } else if (name == "content-range") {  // bytes START-END/TOTAL
    long long start = -1, end = -1, total = -1;
    if (std::sscanf(value.c_str(), "bytes %lld-%lld/%lld", &start, &end, &total) >= 2) {
      rangeStart = start;
      rangeTotal = total;
    }
  } else if (name == "etag") {
    etag = value;
  } else if (name == "last-modified") {
    lastModified = value;
  }
}

std::string DownloadReply::Validator() const { return !etag.empty() ? etag : lastModified; }

DownloadReply::Decision DownloadReply::Judge(uint64_t offset, int64_t knownTotal,
                                             const std::string& knownValidator) const {
  const std::string validator = Validator();
  if (status == 206) {
    // Example: with offset 1000 and knownTotal 5000, "bytes 1000-1999/5000" continues with total
    // 5000. A reply of /4000, a start other than 1000, or a different validator restarts instead.
    // A check is skipped whenever either side is unknown.
    if (rangeStart != static_cast<int64_t>(offset) || (knownTotal >= 0 && rangeTotal >= 0 && rangeTotal != knownTotal) ||
        (!knownValidator.empty() && !validator.empty() && validator != knownValidator))
      return {Resume::Restart, -1};
    return {Resume::Continue, rangeTotal};
  }
  // The server sent the whole file (another version, or no ranges).
  if (status == 200) return {Resume::Whole, contentLength};
  return {Resume::Refuse, -1};
}

}  // namespace ktn::net
