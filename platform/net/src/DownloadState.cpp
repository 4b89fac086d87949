/*
 * Reads and writes the task's state file: a "KTN-TASK 1" header line followed by key=value lines.
 */
#include "DownloadState.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace ktn::net {

bool DownloadState::Read(const std::string& stateFile, DownloadState& state) {
  std::ifstream in(stateFile);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line) || line != "KTN-TASK 1") return false;
  // The state is reset only after the header has matched, so a file that fails that check leaves
  // the caller's state untouched.
  state = DownloadState();
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The value runs from the first '=' to the end of the line, so an address containing '=' keeps
    // it. Unknown keys and lines without '=' are ignored.
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "url") state.url = value;
    if (key == "total") state.total = std::atoll(value.c_str());
    if (key == "validator") state.validator = value;
  }
  return !state.url.empty();
}

bool DownloadState::Write(const std::string& stateFile) const {
  std::string temp = stateFile + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    // The stream is closed when this scope ends, before the rename. std::rename then puts the
    // complete file in place of the old one.
    out << "KTN-TASK 1\nurl=" << url << "\ntotal=" << total << "\nvalidator=" << validator << "\n";
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), stateFile.c_str()) == 0;
}

}  // namespace ktn::net
