// The C++ source that carries a module's resources into the module: its
// dialog templates and strings as tables, its files as bytes, behind one
// function that gives the module's resource table.
#pragma once

#include <rc/ResourceScript.h>

#include <string>
#include <vector>

namespace ktn::rc {

// `fileBytes[i]` holds the bytes of `script.files[i]` (never empty).
std::string WriteResourceSource(const std::string& functionName, const ResourceScript& script,
                                const std::vector<std::vector<unsigned char>>& fileBytes);

}  // namespace ktn::rc
