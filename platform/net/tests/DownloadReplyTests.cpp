// The download engine's judgement of a reply at its first bytes, from the
// reply's head as libcurl hands it over and what the task's state file knew,
// and the state file read back as written.
#include <gtest/gtest.h>

#include "DownloadReply.h"
#include "DownloadState.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ktn::net::DownloadReply;
using ktn::net::DownloadState;
using Resume = DownloadReply::Resume;

// Splits the head at each '\n' and passes TakeLine one line at a time, newline included. A last
// line without '\n' is passed as it stands, and an empty head makes no call at all.
DownloadReply ReplyOf(const std::string& head) {
  DownloadReply reply;
  for (size_t at = 0; at < head.size();) {
    size_t end = head.find('\n', at);
    end = end == std::string::npos ? head.size() : end + 1;
    reply.TakeLine(head.data() + at, end - at);
    at = end;
  }
  return reply;
}

// In each case, offset, knownTotal and knownValidator stand for what the task file already holds.
// A total of -1 means no length is known or judged.
TEST(DownloadReply, JudgesWhetherTheReplyContinuesTheTaskFile) {
  struct Case {
    const char* what;
    std::string head;
    uint64_t offset;
    int64_t knownTotal;
    std::string knownValidator;
    Resume resume;
    int64_t total;
  };
  // This head describes bytes 100 to 199 of a 200-byte file. It only continues a task at offset
  // 100 whose known total is 200, so the case at offset 50 and the case with total 300 both
  // restart.
  const std::string range = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-199/200\r\n";
  // In the redirect case, the 302's Content-Length 9 and ETag "old" must be dropped when the next
  // status line arrives. If that ETag were kept, it would clash with "v1"; the 206 head has no
  // validator and still continues.
  const std::vector<Case> cases = {
      {"a whole file from the start", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n", 0, -1, "", Resume::Whole, 50},
      {"a whole file in the place of a part", "HTTP/1.1 200 OK\r\n\r\n", 100, 200, "\"v1\"", Resume::Whole, -1},
      {"the range asked for, same version", range + "ETag: \"v1\"\r\n\r\n", 100, 200, "\"v1\"", Resume::Continue, 200},
      {"a range of a file of another size", range, 100, 300, "", Resume::Restart, -1},
      {"a range of another version", range + "ETag: \"v2\"\r\n\r\n", 100, 200, "\"v1\"", Resume::Restart, -1},
      {"a range of another version by date", range + "Last-Modified: Tue\r\n\r\n", 100, 200, "Mon", Resume::Restart, -1},
      {"a range from elsewhere", range, 50, 200, "", Resume::Restart, -1},
      {"a range of a size not known yet", "HTTP/1.1 206 x\r\nContent-Range: bytes 100-199/*\r\n\r\n", 100, -1, "",
       Resume::Continue, -1},
      {"a redirect's head is replaced by the next",
       "HTTP/1.1 302 Found\r\nContent-Length: 9\r\nETag: \"old\"\r\n\r\n" + range + "\r\n", 100, 200, "\"v1\"",
       Resume::Continue, 200},
      {"a refusal", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */200\r\n\r\n", 100, 200, "",
       Resume::Refuse, -1},
      {"no head at all", "", 0, -1, "", Resume::Refuse, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enums are compared as ints so that a mismatch prints as a number.
    const DownloadReply::Decision d = ReplyOf(c.head).Judge(c.offset, c.knownTotal, c.knownValidator);
    EXPECT_EQ(static_cast<int>(d.resume), static_cast<int>(c.resume));
    EXPECT_EQ(d.total, c.total);
  }
  // When both headers are present, the ETag wins over Last-Modified.
  EXPECT_EQ(ReplyOf("HTTP/1.1 200 OK\r\nETag: \"e\"\r\nLast-Modified: Mon\r\n\r\n").Validator(), "\"e\"");
  // The header name matches in any case, and the spaces around the value are trimmed.
  EXPECT_EQ(ReplyOf("HTTP/1.1 200 OK\r\nlast-modified:  Mon \r\n\r\n").Validator(), "Mon");
}

// The state file holds the address, total and validator that Judge later compares against.
TEST(DownloadReply, TheStateFileReadsBackAsWrittenAndRefusesOthers) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "download-state";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "pack.zip.td.cfg").string();

  DownloadState written;
  written.url = "http://127.0.0.1:8080/pack.zip?v=1";
  // 5368709120 is 5 GiB, beyond 32 bits, so the total has to survive as a 64-bit value.
  written.total = 5368709120;  // past 4 GiB
  // The value contains quotes and an '=' of its own, which must come back unchanged.
  written.validator = "W/\"a=b\"";
  ASSERT_TRUE(written.Write(file));
  DownloadState read;
  ASSERT_TRUE(DownloadState::Read(file, read));
  EXPECT_EQ(read.url, written.url);
  EXPECT_EQ(read.total, written.total);
  EXPECT_EQ(read.validator, written.validator);

  // Read fails on a different format header, on a missing url and on an empty file.
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"another format", "KTN-TASK 2\nurl=http://x/\n"},
      {"no address", "KTN-TASK 1\ntotal=5\nvalidator=v\n"},
      {"empty", ""},
  };
  for (const auto& [what, text] : refused) {
    SCOPED_TRACE(what);
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_FALSE(DownloadState::Read(file, read));
  }
  // Unknown lines and unknown keys are skipped. A missing total reads as -1 and a missing
  // validator as empty.
  std::ofstream(file, std::ios::trunc) << "KTN-TASK 1\nunknown line\nurl=http://x/\nnote=kept out\n";
  ASSERT_TRUE(DownloadState::Read(file, read));
  EXPECT_EQ(read.url, "http://x/");
  EXPECT_EQ(read.total, -1);
  EXPECT_EQ(read.validator, "");
  std::filesystem::remove(file);
  EXPECT_FALSE(DownloadState::Read(file, read)) << "a missing file";
}

}  // namespace
