// Runs a command line or a Python script for a test and gives what it printed.
#pragma once

#include "TestPaths.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ktntest {

// Runs a shell command line; its standard output (what the line itself sends
// there, "2>&1" included). status, when given, receives pclose's status.
inline std::string RunCommand(const std::string& commandLine, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return "popen failed";
  }
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

// Runs a script with Debian's Python (/usr/bin/python3, where python3-ezdxf and
// python3-openpyxl live); what it printed, errors included.
inline std::string RunPython(const std::string& script, int* status = nullptr) {
  static int calls = 0;
  std::filesystem::path dir = std::filesystem::path(KTN_BINARY_DIR) / "test-tmp" / "python";
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / (std::to_string(::getpid()) + "-" + std::to_string(++calls) + ".py");
  std::ofstream(file) << script;
  std::string out = RunCommand("/usr/bin/python3 '" + file.string() + "' 2>&1", status);
  std::filesystem::remove(file);
  return out;
}

}  // namespace ktntest
