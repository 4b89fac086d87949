// The download engine's readers around its libcurl transfer: the input is a
// reply's head, line by line as libcurl hands it over, a NUL, then a task's
// state file. The state read judges the reply at several task-file sizes:
// a continued range must start where the task file ends, a whole file must
// be a 200 reply. The state the first judgement that takes the reply leaves
// is written and read back.
#include "FuzzSupport.h"

#include "DownloadReply.h"
#include "DownloadState.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [head, stateText] = fuzz::SplitAtNul(fuzz::Bytes(data, size));
  ktn::net::DownloadReply reply;
  for (size_t at = 0; at < head.size();) {
    size_t end = head.find('\n', at);
    end = end == std::string_view::npos ? head.size() : end + 1;
    reply.TakeLine(head.data() + at, end - at);
    at = end;
  }

  const std::string stateFile = (fuzz::ScratchFolder() / "fuzz.td.cfg").string();
  fuzz::WriteFile(stateFile, stateText);
  ktn::net::DownloadState known;
  if (!ktn::net::DownloadState::Read(stateFile, known)) known = ktn::net::DownloadState();

  bool written = false;
  for (uint64_t offset : {uint64_t(0), uint64_t(1), static_cast<uint64_t>(known.total)}) {
    const ktn::net::DownloadReply::Decision d = reply.Judge(offset, known.total, known.validator);
    using Resume = ktn::net::DownloadReply::Resume;
    if (d.resume == Resume::Continue && (reply.status != 206 || reply.rangeStart != static_cast<int64_t>(offset)))
      std::abort();
    if (d.resume == Resume::Whole && reply.status != 200) std::abort();
    if ((d.resume != Resume::Continue && d.resume != Resume::Whole) || written) continue;
    written = true;

    ktn::net::DownloadState next;
    next.url = known.url.empty() ? "http://127.0.0.1/pack.zip" : known.url;
    next.total = d.total;
    next.validator = reply.Validator();
    ktn::net::DownloadState again;
    if (!next.Write(stateFile) || !ktn::net::DownloadState::Read(stateFile, again)) std::abort();
    if (again.url != next.url || again.total != next.total ||
        (next.validator.find('\n') == std::string::npos && again.validator != next.validator))
      std::abort();
  }
  return 0;
}
