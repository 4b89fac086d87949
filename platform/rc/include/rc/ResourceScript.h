// A module's resource script as read from its text: dialog templates, string
// tables and the image files (bitmaps, icons, cursors) it names. The text form
// is described at the top of ResourceScript.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ktn::rc {

// Texts are UTF-8 as in the script.
struct ScriptControl {
  std::string text;
  int id = 0;
  std::string className;  // the window system's spelling ("Button", "SysTreeView32"...)
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct ScriptDialog {
  uint32_t id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint32_t style = 0;
  uint32_t exStyle = 0;
  std::string caption;
  bool hasFont = false;  // without FONT the dialog takes the system's dialog font
  int pointSize = 0;
  std::string fontFace;
  std::vector<ScriptControl> controls;
  int line = 0;
};

struct ScriptString {
  uint32_t id = 0;
  std::string text;
};

enum class ScriptFileKind { Bitmap, Icon, Cursor };

struct ScriptFile {
  ScriptFileKind kind = ScriptFileKind::Bitmap;
  uint32_t id = 0;
  std::string path;  // as written, relative to the script's folder
  int line = 0;
};

struct ResourceScript {
  std::vector<ScriptDialog> dialogs;
  std::vector<ScriptString> strings;
  std::vector<ScriptFile> files;
};

struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
  // "file:line: message", the form compilers and editors point at.
  std::string Text() const;
};

// Gives the text of a header named by #include (as written between the quotes)
// and the name to show in messages; false when there is no such header.
using IncludeReader = std::function<bool(const std::string& name, std::string& text, std::string& shownName)>;

// Reads one script; on the first fault fills `error` and returns false. The
// script's #include'd headers contribute their #define lines only.
bool ParseResourceScript(std::string_view text, const std::string& fileName, const IncludeReader& include,
                         ResourceScript& out, ScriptError& error);

}  // namespace ktn::rc
