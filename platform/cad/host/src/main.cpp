// cadhost: the CAD host program.
#include <cstdio>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "CadHostHeap.h"
#include "CadHostProgram.h"

// Prepares the heap before any allocation, turns each argument from UTF-8 into wide text and
// parses it. A bad option prints the error and the usage to standard error and exits 1, and help
// prints the usage and exits 0. Otherwise the host runs from the program's own folder, or from "."
// when that folder comes back empty.
int main(int argc, char** argv) {
  CadHostHeap::Prepare();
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
  std::wstring folder = CodePage::FromUtf8(ktn::paths::SelfFolder());
  return CadHostProgram::Run(o, folder.empty() ? std::wstring(L".") : folder);
}
