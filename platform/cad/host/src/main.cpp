// cadhost: the CAD host program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <win/CodePage.h>

#include "CadHostProgram.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(CodePage::FromUtf8(argv[i]));
  CadHostProgram::Options o;
  std::wstring error;
  if (!CadHostProgram::ParseArguments(args, o, error)) {
    std::fprintf(stderr, "%s\n%s", CodePage::ToUtf8(error).c_str(), CodePage::ToUtf8(CadHostProgram::Usage()).c_str());
    return 1;
  }
  if (o.help) {
    std::fputs(CodePage::ToUtf8(CadHostProgram::Usage()).c_str(), stdout);
    return 0;
  }
  char self[PATH_MAX] = {0};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, n) : std::string(".");
  folder = folder.substr(0, folder.find_last_of('/'));
  return CadHostProgram::Run(o, CodePage::FromUtf8(folder));
}
