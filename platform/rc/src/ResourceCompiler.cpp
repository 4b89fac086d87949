// Compiles a module's resources folder into the source of its resource table.
#include <rc/ResourceCompiler.h>

#include <rc/ResourceScript.h>
#include <rc/ResourceSourceWriter.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace ktn::rc {

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. It gives false when the file cannot be opened or a read
// fails, and out may then hold part of the file.
bool ReadFile(const fs::path& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// A name in a make rule: spaces and '#' escaped with a backslash.
std::string RuleName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// The word used in duplicate-id messages; every kind other than Icon and Cursor is named BITMAP.
const char* KindName(ScriptFileKind k) {
  return k == ScriptFileKind::Icon ? "ICON" : k == ScriptFileKind::Cursor ? "CURSOR" : "BITMAP";
}

// What is wrong with the bytes of an ICON or CURSOR file, empty when nothing:
// a PNG picture, or an icon (cursor) file whose directory names pictures that
// lie within the file.
std::string IconFileFault(const std::string& bytes, ScriptFileKind kind) {
  // Little-endian reads: the bytes 01 02 give 0x0201. The caller checks the size before each read.
  auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                                            (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  auto u32 = [&](size_t at) { return static_cast<uint64_t>(u16(at)) | (static_cast<uint64_t>(u16(at + 2)) << 16); };
  // A PNG is accepted on its first four bytes alone; nothing more of it is checked.
  if (bytes.compare(0, 4, "\x89PNG") == 0) return {};
  // The directory header is six bytes: a zero word, the type (1 for an icon, 2 for a cursor) and
  // the picture count.
  const unsigned type = kind == ScriptFileKind::Icon ? 1 : 2;
  const char* what = kind == ScriptFileKind::Icon ? "an icon (.ico)" : "a cursor (.cur)";
  if (bytes.size() < 6 || u16(0) != 0 || u16(2) != type) return std::string("is neither ") + what + " nor a PNG file";
  const unsigned count = u16(4);
  if (count == 0) return "holds no picture";
  // Each picture has a 16-byte entry after the header. With a count of 2, the file must hold at
  // least 6 + 32 = 38 bytes.
  if (bytes.size() < 6 + 16ull * count) return "ends inside its list of pictures";
  for (unsigned i = 0; i < count; ++i) {
    const size_t e = 6 + 16ull * i;
    // The length sits at entry+8 and the offset at entry+12. Both are 64-bit, so offset + length
    // cannot wrap. A picture must be non-empty, must start after the directory (offset ≥ 38 for
    // two pictures) and must end within the file.
    const uint64_t length = u32(e + 8), offset = u32(e + 12);
    if (length == 0 || offset < 6 + 16ull * count || offset + length > bytes.size())
      return "names picture " + std::to_string(i + 1) + " outside the file";
  }
  return {};
}

}  // namespace

// Scripts are read in command-line order and their resources are appended in that order. The first
// fault sets message and stops before anything is written. The output and the depfile are written
// only when every script passes.
bool CompileResources(const CompileOptions& options, std::string& message) {
  ResourceScript all;
  std::vector<std::vector<unsigned char>> bytes;
  std::set<std::string> inputs;
  // Where each id of the module was defined, to name both places of a second definition.
  std::vector<std::pair<std::string, std::string>> seen;  // (kind and id, file and line)
  // A linear search over every id seen so far in this run. Keys join the kind and the number, as
  // "dialog 101" or "ICON 5", so the same number may be used in two kinds. The parser refuses
  // duplicates within one script; this catches them across scripts.
  auto once = [&](const std::string& key, const std::string& where) {
    for (auto& [k, w] : seen)
      if (k == key) {
        message = where + ": " + key + " defined twice (first at " + w + ")";
        return false;
      }
    seen.emplace_back(key, where);
    return true;
  };

  for (const std::string& scriptName : options.scripts) {
    const fs::path scriptPath(scriptName);
    std::string text;
    if (!ReadFile(scriptPath, text)) {
      message = scriptName + ": cannot be read";
      return false;
    }
    inputs.insert(scriptName);
    // A header is looked for next to the including script first, then in each -I folder in order.
    // The first regular file that reads wins, and its path joins the inputs.
    IncludeReader include = [&](const std::string& name, std::string& header, std::string& shown) {
      std::vector<fs::path> places{scriptPath.parent_path() / name};
      for (const std::string& dir : options.includeDirs) places.push_back(fs::path(dir) / name);
      for (const fs::path& p : places)
        if (fs::is_regular_file(p) && ReadFile(p, header)) {
          shown = p.string();
          inputs.insert(shown);
          return true;
        }
      return false;
    };
    ResourceScript script;
    ScriptError error;
    if (!ParseResourceScript(text, scriptName, include, script, error)) {
      message = error.Text();
      return false;
    }
    for (ScriptDialog& d : script.dialogs) {
      if (!once("dialog " + std::to_string(d.id), scriptName + ":" + std::to_string(d.line))) return false;
      all.dialogs.push_back(std::move(d));
    }
    for (ScriptString& s : script.strings) {
      // The place recorded for a string is only the script's name, so its duplicate message
      // carries no line.
      if (!once("string " + std::to_string(s.id), scriptName)) return false;
      all.strings.push_back(std::move(s));
    }
    for (ScriptFile& f : script.files) {
      const std::string where = scriptName + ":" + std::to_string(f.line);
      if (!once(std::string(KindName(f.kind)) + " " + std::to_string(f.id), where)) return false;
      // File names are taken relative to the script's folder. For a script given with no folder
      // part, that is the current folder.
      const fs::path filePath = scriptPath.parent_path() / f.path;
      std::string content;
      if (!fs::is_regular_file(filePath) || !ReadFile(filePath, content)) {
        message = where + ": cannot read the file \"" + f.path + "\"";
        return false;
      }
      // Empty files are refused because the writer turns each file into a C++ array, and an array
      // with no elements is not allowed.
      if (content.empty()) {
        message = where + ": the file \"" + f.path + "\" is empty";
        return false;
      }
      // Bitmap bytes are not checked. Icons and cursors must be a PNG or a directory that
      // IconFileFault accepts.
      if (f.kind != ScriptFileKind::Bitmap)
        if (const std::string fault = IconFileFault(content, f.kind); !fault.empty()) {
          message = where + ": the file \"" + f.path + "\" " + fault;
          return false;
        }
      inputs.insert(filePath.string());
      // bytes and all.files grow together, so bytes[i] holds the contents of all.files[i], as
      // WriteResourceSource needs.
      bytes.emplace_back(content.begin(), content.end());
      all.files.push_back(std::move(f));
    }
  }

  const std::string source = WriteResourceSource(options.functionName, all, bytes);
  std::string old;
  // The output is written only when its text changed. This keeps the file's time as it was, so the
  // build finds nothing new to compile.
  if (!ReadFile(options.output, old) || old != source) {
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    if (!(out << source) || !out.flush()) {
      message = options.output + ": cannot be written";
      return false;
    }
  }
  // inputs is a set, so the rule lists each script, header and resource file once, in sorted
  // order, e.g. "out.cpp: \\\n  a.rc \\\n  res.h\n". The depfile is written again on every run.
  if (!options.depfile.empty()) {
    std::ostringstream rule;
    rule << RuleName(options.output) << ":";
    for (const std::string& in : inputs) rule << " \\\n  " << RuleName(in);
    rule << "\n";
    std::ofstream dep(options.depfile, std::ios::binary | std::ios::trunc);
    if (!(dep << rule.str()) || !dep.flush()) {
      message = options.depfile + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace ktn::rc
