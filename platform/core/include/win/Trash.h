// The user's trash (the freedesktop.org trash layout): what the
// Windows shell puts in the recycle bin goes here, with a .trashinfo record,
// so a file manager can restore it.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <string>

namespace ktn::trash {

// $XDG_DATA_HOME/Trash (~/.local/share/Trash), with files/ and info/.
KTN_CORE_API std::string Folder();
// Moves a file or folder (system path) into the trash; the name it got there.
// False with the last error set when it could not be moved (nothing changed).
KTN_CORE_API bool Move(const std::string& native, std::string* trashedName = nullptr);

}  // namespace ktn::trash
