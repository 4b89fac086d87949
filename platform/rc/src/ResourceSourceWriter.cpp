// Writes the generated source of a module's resource table.
#include <rc/ResourceSourceWriter.h>

#include <cstdio>
#include <sstream>

namespace ktn::rc {

namespace {

// A wide string literal of UTF-8 text (the compiler reads its sources as UTF-8).
std::string Literal(const std::string& text) {
  // Bytes of 0x80 and above are copied unchanged, so the compiler sees the UTF-8 text itself
  // between the quotes.
  std::string out = "L\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Hex(uint32_t v) {
  char buf[16];
  // Eight hex digits with an unsigned suffix: 0x10000000 becomes "0x10000000u".
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}

// Lists every file of one kind as {id, kFileN, sizeof kFileN}. N is the index in script.files, the
// same index used for the arrays, so with files ICON, BITMAP, ICON the icon list names kFile0 and
// kFile2. A kind with no files gives {}.
void FileList(std::ostringstream& s, const ResourceScript& script, ScriptFileKind kind, const char* what) {
  s << "      {";
  bool first = true;
  for (size_t i = 0; i < script.files.size(); ++i) {
    if (script.files[i].kind != kind) continue;
    s << (first ? "" : ",\n       ") << "{" << script.files[i].id << ", kFile" << i << ", sizeof kFile" << i << "}";
    first = false;
  }
  s << "},  // " << what << "\n";
}

}  // namespace

std::string WriteResourceSource(const std::string& functionName, const ResourceScript& script,
                                const std::vector<std::vector<unsigned char>>& fileBytes) {
  std::ostringstream s;
  s << "// Made by ktn-rc from the module's resources folder; it is written again at every change there.\n"
       "#include <ui/Resources.h>\n\nnamespace {\n\n";
  // fileBytes[i] is read for each file, so it must have at least as many entries as script.files.
  for (size_t i = 0; i < script.files.size(); ++i) {
    s << "// " << script.files[i].path << "\nconst unsigned char kFile" << i << "[] = {";
    const auto& bytes = fileBytes[i];
    for (size_t k = 0; k < bytes.size(); ++k) {
      // Sixteen bytes to a line.
      if (k % 16 == 0) s << "\n   ";
      char buf[8];
      std::snprintf(buf, sizeof buf, " 0x%02X,", bytes[k]);
      s << buf;
    }
    s << "\n};\n\n";
  }
  s << "}  // namespace\n\n"
    << "const ktn::ui::ModuleResources& " << functionName << "() {\n"
    << "  // Made once and kept as long as the module is loaded: the module's registration with the window\n"
    << "  // system, made after it, takes it out of the window system's list before it goes.\n"
    << "  static const ktn::ui::ModuleResources table{\n"
    << "      {\n";
  // The table's lists are positional braces in this order: dialogs, strings, bitmaps, icons,
  // cursors, then an empty menu list. Dialogs and their controls keep the script order.
  for (const ScriptDialog& d : script.dialogs) {
    s << "          {" << d.id << ", " << Hex(d.style) << ", " << Hex(d.exStyle) << ", " << d.x << ", " << d.y << ", "
      << d.cx << ", " << d.cy << ", " << Literal(d.caption) << ", "
      << (d.hasFont ? Literal(d.fontFace) : std::string("nullptr")) << ", " << d.pointSize << ",\n           {\n";
    for (const ScriptControl& c : d.controls)
      s << "               {" << Literal(c.className) << ", " << Literal(c.text) << ", " << c.id << ", " << Hex(c.style)
        << ", " << Hex(c.exStyle) << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
    s << "           }},\n";
  }
  s << "      },  // dialogs\n      {\n";
  for (const ScriptString& str : script.strings) s << "          {" << str.id << ", " << Literal(str.text) << "},\n";
  s << "      },  // strings\n";
  FileList(s, script, ScriptFileKind::Bitmap, "bitmaps");
  FileList(s, script, ScriptFileKind::Icon, "icons");
  FileList(s, script, ScriptFileKind::Cursor, "cursors");
  s << "      {}};  // menus\n  return table;\n}\n";
  return s.str();
}

}  // namespace ktn::rc
