// ktn-rc: the resource compiler of the build (the ktn_resources() step).
//
//   ktn-rc -o OUTPUT.cpp -f FUNCTION [-d DEPFILE] [-I DIR]... SCRIPT.rc...
//
// Writes the module's resource table; on a fault prints "file:line: what" and
// ends with status 1, which stops the build.
#include <rc/ResourceCompiler.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The text printed for -h or --help. It describes the statuses that main returns: 0 on success, 1
// for a fault in a script and 2 for a wrong command line.
const char kUsage[] =
    "usage: ktn-rc -o OUTPUT.cpp -f FUNCTION [-d DEPFILE] [-I DIR]... SCRIPT.rc...\n"
    "\n"
    "Reads a module's resource scripts (dialog templates, string tables, images, icons and\n"
    "cursors they name) and writes the module's resource table as a C++ source file.\n"
    "\n"
    "  -o OUTPUT.cpp  the source file written\n"
    "  -f FUNCTION    the name of the function that gives the module's resource table\n"
    "  -d DEPFILE     also writes the files read, as a Makefile rule for the build\n"
    "  -I DIR         a folder where the headers the scripts include are looked for, after the\n"
    "                 script's own folder\n"
    "  -h, --help     prints this help\n"
    "\n"
    "A fault in a script is printed as \"file:line: what\" and ends with status 1; a wrong\n"
    "command line ends with status 2.\n";
}  // namespace

int main(int argc, char** argv) {
  ktn::rc::CompileOptions options;
  // Options are read left to right. -I may repeat and keeps its order, a repeated -o, -f or -d
  // keeps the last value, and every argument that does not start with '-' is a script.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Help wins wherever it stands, even after other options, and then nothing is compiled.
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Takes the next argument as the option's value and moves i past it. A value option at the end
    // of the command line ends the program at once with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ktn-rc: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "-o")
      options.output = value();
    else if (arg == "-f")
      options.functionName = value();
    else if (arg == "-d")
      options.depfile = value();
    else if (arg == "-I")
      options.includeDirs.push_back(value());
    else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "ktn-rc: unknown option %s\n", arg.c_str());
      return 2;
    } else
      options.scripts.push_back(arg);
  }
  // The scripts are not checked here: with none given, the compiler still writes a table whose
  // lists are all empty.
  if (options.output.empty() || options.functionName.empty()) {
    std::fprintf(stderr, "usage: ktn-rc -o OUTPUT.cpp -f FUNCTION [-d DEPFILE] [-I DIR]... SCRIPT.rc...\n");
    return 2;
  }
  std::string message;
  // The message already has the "file:line: what" form, so it is printed as it is.
  if (!ktn::rc::CompileResources(options, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  return 0;
}
