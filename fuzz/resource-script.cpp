// A module's resource script (the text form of its dialog templates, string
// tables and image files), read as the build's resource compiler reads it,
// and, when it reads, written as the module's resource table.
#include <rc/ResourceScript.h>
#include <rc/ResourceSourceWriter.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // One header the scripts may include; any other name is missing.
  ktn::rc::IncludeReader headers = [](const std::string& name, std::string& header, std::string& shown) {
    if (name != "ids.h") return false;
    header = "#define IDD_PANEL 104\n#define IDC_NAME 0x79L\n#define IDI_CLEAR 123\n";
    shown = name;
    return true;
  };
  ktn::rc::ResourceScript script;
  ktn::rc::ScriptError error;
  if (!ktn::rc::ParseResourceScript(text, "fuzz.rc", headers, script, error)) {
    // a refusal names a line of the text
    if (error.line < 1 || error.message.empty()) std::abort();
    return 0;
  }
  std::vector<std::vector<unsigned char>> bytes(script.files.size(), std::vector<unsigned char>{0x89});
  const std::string source = ktn::rc::WriteResourceSource("Table", script, bytes);
  if (source.find("Table()") == std::string::npos) std::abort();
  return 0;
}
