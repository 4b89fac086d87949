// regsetup: the host registration program.
#include <cstdio>
#include <cstring>

#include <win/CodePage.h>
#include <win/Paths.h>

#include "RegsetupApp.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(CRegsetupApp::Usage(), stdout);
      return 0;
    }
  }
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.push_back(CodePage::FromUtf8(argv[i]));
  // The suite's install folder is the program's own folder.
  std::wstring folder = CodePage::FromUtf8(ktn::paths::SelfFolder());
  CRegsetupApp app;
  return app.Run(args, folder);
}
