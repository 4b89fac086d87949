// The build step that turns a module's resources folder into a source file:
// reads its scripts, the headers they include and the files they name, and
// writes the module's resource table (ResourceSourceWriter) and a list of
// what it read, so that the build runs it again when any of them changes.
#pragma once

#include <string>
#include <vector>

namespace ktn::rc {

struct CompileOptions {
  std::vector<std::string> scripts;      // the .rc files of the folder
  std::vector<std::string> includeDirs;  // where #include'd headers are looked for after the script's folder
  std::string output;                    // the .cpp to write
  std::string depfile;                   // the make-style list of inputs; none when empty
  std::string functionName;              // the function that gives the table
};

// False with `message` ("file:line: what is wrong") at the first fault. The
// output is written only when its text changed.
bool CompileResources(const CompileOptions& options, std::string& message);

}  // namespace ktn::rc
