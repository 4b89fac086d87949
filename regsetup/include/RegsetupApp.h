#pragma once
// The registration program: "all" registers the start-up loader with every host product found,
// "clean" removes it (and the suite's folders from every profile's support path); anything else
// opens the dialog. The install folder is the program's own folder.
#include <ui/WinApp.h>

#include <string>
#include <vector>

#include "RegsetupApi.h"

class REGSETUP_API CRegsetupApp : public CWinApp {
 public:
  CRegsetupApp();
  // Runs the program; its exit status: 0 done, 1 a write failed, 2 no host product found.
  // What was done goes to standard output, what failed to standard error.
  int Run(const std::vector<std::wstring>& arguments, const std::wstring& installFolder);
  static const char* Usage();
};
