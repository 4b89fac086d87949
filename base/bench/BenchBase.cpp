// ktn-bench-base: runs one operation of the base utilities on given data and
// prints the seconds it took, so a script can set it against a peer tool.
//
//   ktn-bench-base md5 FILE           MD5 of a file (the stream form)
//   ktn-bench-base unzip ZIP FOLDER   ZipUtils::ExtractZipToDir
//   ktn-bench-base download URL FILE  the download engine through XLEngine
#include "MD5.h"
#include "XLEngine.h"
#include "ZipUtils.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char kUsage[] =
    "usage: ktn-bench-base md5 FILE           MD5 of a file (the stream form)\n"
    "       ktn-bench-base unzip ZIP FOLDER   ZipUtils::ExtractZipToDir\n"
    "       ktn-bench-base download URL FILE  the download engine through XLEngine\n"
    "Prints the result and the seconds the operation took (tools/bench-base.sh sets them against\n"
    "md5sum, unzip and curl).\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) return Usage();
  std::string what = argv[1];
  auto start = std::chrono::steady_clock::now();
  if (what == "md5") {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) return 1;
    CMD5 md5(in);
    std::printf("%s %.3f\n", md5.ToString().c_str(), Seconds(start));
    return 0;
  }
  if (what == "unzip" && argc >= 4) {
    CStringArray names;
    DWORD rc = ZipUtils::ExtractZipToDir(CString(argv[2]), names, CString(argv[3]));
    std::printf("%d entries rc=%u %.3f\n", static_cast<int>(names.GetSize()), static_cast<unsigned>(rc),
                Seconds(start));
    return rc == 0 ? 0 : 1;
  }
  if (what == "download" && argc >= 4) {
    if (!XLEngine::InitDownloadEngine()) return 1;
    long id = 0;
    if (XLEngine::URLDownloadToFileW(CString(argv[3]), CString(argv[2]), L"", id) != 0) return 1;
    long status = -1;
    ULONGLONG total = 0, done = 0;
    while (status != 11 && status != 12) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      status = -1;
      if (XLEngine::QueryTaskInfo(id, status, total, done) != 0) break;
    }
    double took = Seconds(start);
    XLEngine::StopTask(id);
    XLEngine::UninitDownloadEngine();
    std::printf("%llu bytes status=%ld %.3f\n", static_cast<unsigned long long>(done), status, took);
    return status == 11 ? 0 : 1;
  }
  return Usage();
}
