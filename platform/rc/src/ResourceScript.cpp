// Reads a module's resource script. The text form is close to a Windows
// resource script (.rc); it is UTF-8, one statement a line, and "//" starts a
// comment:
//
//   #include "TakeoffResource.h"      the #define lines of a header (the rest of it is skipped)
//   #define IDC_GRID 1001             a name for a number
//
//   IDD_PANEL DIALOGEX 0, 0, 202, 196            id, x, y, width, height (dialog units), then
//   STYLE WS_POPUP | WS_CAPTION                   any of STYLE, EXSTYLE, CAPTION and FONT
//   EXSTYLE WS_EX_CONTEXTHELP
//   CAPTION "算量小助手"
//   FONT 9, "宋体"                                point size, face
//   BEGIN
//     CONTROL "text", IDC_X, "Button", WS_VISIBLE | BS_PUSHBUTTON, 24, 7, 20, 18
//     CONTROL "", IDC_Y, "Edit", WS_VISIBLE, 7, 30, 50, 12, WS_EX_CLIENTEDGE
//   END                                           text, id, class, style, x, y, width,
//                                                 height and, when not 0, the extended style
//   STRINGTABLE
//   BEGIN
//     IDS_HELLO, "你好\n"
//   END
//
//   IDI_CLEAR ICON "icons/clear.png"             an image file in the script's folder
//   IDB_SKIN BITMAP "skin.png"                   (PNG, BMP, ICO or CUR bytes, kept as they are)
//   103 CURSOR "normal.cur"
//
// Numbers are decimal or 0x hexadecimal; a control id may be -1 (IDC_STATIC).
// Styles are names and numbers joined by "|". As in a compiled template nothing
// is implied: a control is shown only when its style says WS_VISIBLE (the
// window system adds WS_CHILD). A string takes "" or \" for a quote, and \\,
// \n, \t and \r. IDOK, IDCANCEL and the other answers are known by name.
#include <rc/ResourceScript.h>

#include "ScriptNames.h"

#include <cstddef>
#include <map>
#include <optional>

namespace ktn::rc {

// The form that RcMain prints, e.g. "panel.rc:12: unknown name 'IDC_X'".
std::string ScriptError::Text() const { return file + ":" + std::to_string(line) + ": " + message; }

namespace {

// Keywords such as BEGIN or END are Words, and a '-' starts a Number.
enum class Tok { Word, Number, String, Comma, Bar };

struct Token {
  Tok kind;
  std::string text;
};

// Faults travel as this exception. It is caught only in ParseResourceScript, which adds the file
// name and the parser's current line.
struct Failure {
  std::string message;
};

[[noreturn]] void Fail(std::string message) { throw Failure{std::move(message)}; }

// The length of the UTF-8 sequence at s[i], 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  if (c < 0x80) return 1;
  // A 2-byte lead must be 0xC2..0xDF, since 0xC0 and 0xC1 could only encode ASCII again. A byte
  // from 0x80 to 0xC1 cannot start a sequence. For example, "é" is C3 A9, length 2.
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // A sequence cut off by the end of the line, or a following byte not of the form 10xxxxxx, is
  // refused.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;  // overlong, surrogate
  if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;  // overlong, too big
  return n;
}

bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9'); }

// Splits a single line. Tokens never span lines, so every statement and every string lies on one
// line.
std::vector<Token> Tokens(std::string_view line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      break;
    } else if (c == ',' || c == '|') {
      out.push_back({c == ',' ? Tok::Comma : Tok::Bar, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= line.size()) Fail("unterminated string");
        const char d = line[i];
        if (d == '"') {
          // A doubled quote inside a string is one quote: "say ""hi""" gives say "hi".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (d == '\\') {
          if (i + 1 >= line.size()) Fail("unterminated string");
          const char e = line[i + 1];
          switch (e) {
            case 'n':
              text += '\n';
              break;
            case 't':
              text += '\t';
              break;
            case 'r':
              text += '\r';
              break;
            case '\\':
              text += '\\';
              break;
            case '"':
              text += '"';
              break;
            default:
              // Only the five escapes above are known; any other character after a backslash stops
              // the parse.
              Fail(std::string("unknown escape \\") + e + " in a string");
          }
          i += 2;
          continue;
        }
        text += d;
        ++i;
      }
      out.push_back({Tok::String, std::move(text)});
    } else if (IsWordStart(c)) {
      size_t j = i;
      while (j < line.size() && IsWordChar(line[j])) ++j;
      out.push_back({Tok::Word, std::string(line.substr(i, j - i))});
      i = j;
    } else if ((c >= '0' && c <= '9') || c == '-') {
      size_t j = i + 1;
      while (j < line.size() && IsWordChar(line[j])) ++j;
      out.push_back({Tok::Number, std::string(line.substr(i, j - i))});
      i = j;
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
  }
  return out;
}

// A number as written: decimal or 0x hexadecimal, with an optional minus sign.
std::optional<int64_t> NumberValue(std::string_view text) {
  // Example: "-0x10" gives a minus sign, base 16, digits "10" and the value -16; "0x80L" gives
  // 128.
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // "0x" alone stays decimal and fails on the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (!text.empty() && (text.back() == 'L' || text.back() == 'l')) text.remove_suffix(1);  // 0x80L, as headers write
  // At most ten digits are allowed once the prefix and suffix are gone, so v stays far inside
  // int64_t. Callers check the real range.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    // Any other character gets 99, which is larger than either base, so it fails the test below.
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= base) return std::nullopt;
    v = v * base + d;
  }
  return negative ? -v : v;
}

// Reads one script line at a time through a state machine. Top is between blocks, DialogHead and
// DialogBody are inside a DIALOGEX, and StringHead and StringBody are inside a STRINGTABLE. Each
// handler walks tokens_ with at_ as a cursor and checks with End() that no stray token is left.
// Defines and parsed resources carry over between lines, and Finish must follow the last line. The
// parser holds references to the file name, the reader and the output, so they must outlive it.
class Parser {
 public:
  Parser(const std::string& file, const IncludeReader& include, ResourceScript& out)
      : file_(file), include_(include), out_(out) {}

  // The whole line must be valid UTF-8 before anything else is done, comments included.
  void Line(std::string_view text, int line) {
    line_ = line;
    for (size_t i = 0; i < text.size();) {
      const size_t n = Utf8Length(text, i);
      if (n == 0) Fail("the text is not UTF-8");
      i += n;
    }
    size_t start = text.find_first_not_of(" \t");
    // A directive line goes to its own reader and is refused inside a block; a '#' anywhere else
    // in a line is an unexpected character.
    if (start != std::string_view::npos && text[start] == '#') {
      if (state_ != State::Top) Fail("a directive inside a block");
      Directive(text.substr(start));
      return;
    }
    tokens_ = Tokens(text);
    at_ = 0;
    // Blank and comment-only lines are skipped in every state.
    if (tokens_.empty()) return;
    switch (state_) {
      case State::Top:
        Top();
        break;
      case State::DialogHead:
        DialogHead();
        break;
      case State::DialogBody:
        DialogBody();
        break;
      case State::StringHead:
        StringHead();
        break;
      case State::StringBody:
        StringBody();
        break;
    }
  }

  // Called after the last line. An open block is reported at the line where it began.
  void Finish() {
    if (state_ == State::Top) return;
    line_ = blockLine_;
    Fail(state_ == State::DialogHead || state_ == State::DialogBody ? "DIALOGEX without END"
                                                                    : "STRINGTABLE without END");
  }

  // The line being read, or the open block's first line after Finish fails. ParseResourceScript
  // puts it into the error.
  int line() const { return line_; }

 private:
  enum class State { Top, DialogHead, DialogBody, StringHead, StringBody };

  void Directive(std::string_view text) {
    text.remove_prefix(1);
    // Blanks between '#' and the word are allowed, so "# define" is also read.
    const size_t begin = text.find_first_not_of(" \t");
    size_t end = begin;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    const std::string word(begin == std::string_view::npos ? std::string_view() : text.substr(begin, end - begin));
    if (word != "define" && word != "include") Fail("unknown directive #" + word);
    tokens_ = Tokens(text.substr(end));
    at_ = 0;
    if (word == "define") {
      const Token& name = Next("a name after #define");
      if (name.kind != Tok::Word) Fail("expected a name after #define");
      // A #define may be as low as INT32_MIN or as high as UINT32_MAX, so both -1 and 0xFFFFFFFF
      // fit. A later #define of the same name replaces the value.
      defines_[name.text] = Value("a value for " + name.text, INT32_MIN, UINT32_MAX);
      End();
    } else if (word == "include") {
      const Token& name = Next("a header name after #include");
      if (name.kind != Tok::String) Fail("expected a quoted header name after #include");
      // End is checked before the header is read, so a stray token fails without reading the file.
      End();
      std::string header, shown;
      if (!include_ || !include_(name.text, header, shown)) Fail("cannot read the header \"" + name.text + "\"");
      HeaderDefines(header);
    }
  }

  // A header's "#define NAME number" lines; whatever else it holds is C++ for the compiler.
  void HeaderDefines(std::string_view header) {
    // Header lines are not checked like script lines. A line must start with "#define" written
    // together. A define whose value is not a plain number, such as "(WM_USER + 1)", or whose name
    // does not start with a letter or '_', is skipped without a fault.
    while (!header.empty()) {
      const size_t end = header.find('\n');
      std::string_view line = header.substr(0, end);
      header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos || line.substr(start, 7) != "#define") continue;
      line.remove_prefix(start + 7);
      auto word = [&]() {
        const size_t b = line.find_first_not_of(" \t");
        if (b == std::string_view::npos) return std::string_view();
        // A word ends at a blank, '\r' or '/', so "1001\r" and "1001// note" both give 1001.
        size_t e = line.find_first_of(" \t\r/", b);
        std::string_view w = line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
        line = e == std::string_view::npos ? std::string_view() : line.substr(e);
        return w;
      };
      const std::string_view name = word(), value = word();
      if (name.empty() || !IsWordStart(name[0])) continue;
      // Header defines skip the range check that a script's #define gets. An out-of-range value
      // fails only where the name is used, through Value's range.
      if (auto v = NumberValue(value)) defines_[std::string(name)] = *v;
    }
  }

  void Top() {
    // STRINGTABLE must stand alone on its line; its BEGIN comes on a later line.
    if (tokens_[0].kind == Tok::Word && tokens_[0].text == "STRINGTABLE") {
      ++at_;
      End();
      state_ = State::StringHead;
      blockLine_ = line_;
      return;
    }
    // A line that starts with a type word, such as ICON "a.png", gets a clearer message than an
    // unknown statement would.
    if (tokens_[0].kind == Tok::Word && IsResourceType(tokens_[0].text)) Fail("missing id before " + tokens_[0].text);
    if (tokens_.size() < 2 || tokens_[1].kind != Tok::Word) Fail("unknown statement '" + tokens_[0].text + "'");
    const std::string& type = tokens_[1].text;
    if (!IsResourceType(type)) Fail("unknown resource type '" + type + "'");
    // at_ is still 0, so Value reads the id from the first token. Ids run from 1 to 65535, and a
    // name is resolved through the defines or the predefined ids.
    const uint32_t id = static_cast<uint32_t>(Value("an id", 1, 65535));
    ++at_;  // the type
    if (type == "DIALOGEX") {
      // Duplicates within this script are refused here; CompileResources refuses them across
      // scripts.
      for (const ScriptDialog& d : out_.dialogs)
        if (d.id == id)
          Fail("dialog " + std::to_string(id) + " defined twice (first on line " + std::to_string(d.line) + ")");
      dialog_ = ScriptDialog{};
      dialog_.id = id;
      dialog_.line = line_;
      dialog_.x = Coordinate("x");
      Comma();
      dialog_.y = Coordinate("y");
      Comma();
      dialog_.cx = Coordinate("a width");
      Comma();
      dialog_.cy = Coordinate("a height");
      End();
      state_ = State::DialogHead;
      blockLine_ = line_;
      return;
    }
    ScriptFile f;
    // After DIALOGEX, the only types left are ICON, CURSOR and BITMAP, as IsResourceType checked
    // above.
    f.kind = type == "ICON" ? ScriptFileKind::Icon : type == "CURSOR" ? ScriptFileKind::Cursor : ScriptFileKind::Bitmap;
    f.id = id;
    f.line = line_;
    for (const ScriptFile& g : out_.files)
      if (g.kind == f.kind && g.id == id)
        Fail(type + " " + std::to_string(id) + " defined twice (first on line " + std::to_string(g.line) + ")");
    f.path = String("a file name");
    End();
    // The path must not be empty, must not start with '/' or '\\', and must not hold ".."
    // anywhere, even inside a name such as "a..b.png".
    if (f.path.empty() || f.path[0] == '/' || f.path[0] == '\\' || f.path.find("..") != std::string::npos)
      Fail("the file \"" + f.path + "\" is not a name in the script's folder");
    out_.files.push_back(std::move(f));
  }

  static bool IsResourceType(const std::string& w) {
    return w == "DIALOGEX" || w == "ICON" || w == "BITMAP" || w == "CURSOR";
  }

  void DialogHead() {
    const Token& t = tokens_[0];
    // A first token that is not a word gets an empty word and falls through to the error, which
    // shows its text.
    const std::string word = t.kind == Tok::Word ? t.text : std::string();
    ++at_;
    // Each attribute is on its own line. A repeated STYLE, EXSTYLE, CAPTION or FONT replaces the
    // earlier value.
    if (word == "STYLE") {
      dialog_.style = Style();
    } else if (word == "EXSTYLE") {
      dialog_.exStyle = Style();
    } else if (word == "CAPTION") {
      dialog_.caption = String("a caption");
    } else if (word == "FONT") {
      dialog_.hasFont = true;
      dialog_.pointSize = static_cast<int>(Value("a point size", 1, 127));
      Comma();
      dialog_.fontFace = String("a font face");
    } else if (word == "BEGIN") {
      state_ = State::DialogBody;
    } else {
      Fail("expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN, not '" + t.text + "'");
    }
    // This check also applies after BEGIN, so BEGIN must stand alone on its line.
    End();
  }

  void DialogBody() {
    const Token& t = tokens_[0];
    const std::string word = t.kind == Tok::Word ? t.text : std::string();
    ++at_;
    if (word == "END") {
      End();
      // A dialog is added only at END. A dialog without END is never added, and Finish reports it.
      out_.dialogs.push_back(std::move(dialog_));
      state_ = State::Top;
      return;
    }
    if (word != "CONTROL") Fail("expected CONTROL or END, not '" + t.text + "'");
    ScriptControl c;
    c.text = String("the control's text");
    Comma();
    // -1 (IDC_STATIC) is allowed for controls but not for dialog, string or file ids, which start
    // at 1.
    c.id = static_cast<int>(Value("a control id", -1, 65535));
    Comma();
    const std::string cls = String("a control class");
    // The class is matched without regard to case and stored with the spelling from the class
    // list.
    if (!ScriptNames::ControlClass(cls, c.className)) Fail("unknown control class \"" + cls + "\"");
    Comma();
    c.style = Style();
    Comma();
    c.x = Coordinate("x");
    Comma();
    c.y = Coordinate("y");
    Comma();
    c.cx = Coordinate("a width");
    Comma();
    c.cy = Coordinate("a height");
    // Tokens left after the height must be ", extended style"; when there are none, exStyle keeps
    // its default.
    if (at_ < tokens_.size()) {
      Comma();
      c.exStyle = Style();
    }
    End();
    dialog_.controls.push_back(std::move(c));
  }

  void StringHead() {
    if (tokens_[0].kind != Tok::Word || tokens_[0].text != "BEGIN") Fail("expected BEGIN after STRINGTABLE");
    ++at_;
    End();
    state_ = State::StringBody;
  }

  void StringBody() {
    if (tokens_[0].kind == Tok::Word && tokens_[0].text == "END") {
      ++at_;
      End();
      state_ = State::Top;
      return;
    }
    ScriptString s;
    s.id = static_cast<uint32_t>(Value("a string id", 1, 65535));
    // The comma between the id and the text may be left out: IDS_X "text" and IDS_X, "text" mean
    // the same.
    if (at_ < tokens_.size() && tokens_[at_].kind == Tok::Comma) ++at_;
    s.text = String("the string's text");
    End();
    for (const ScriptString& o : out_.strings)
      if (o.id == s.id) Fail("string " + std::to_string(s.id) + " defined twice");
    out_.strings.push_back(std::move(s));
  }

  // ---- pieces of a statement

  const Token& Next(const std::string& what) {
    // Takes the token at the cursor and moves past it. At the end of the line, it fails and names
    // what was expected.
    if (at_ >= tokens_.size()) Fail("missing " + what);
    return tokens_[at_++];
  }

  void Comma() {
    if (at_ >= tokens_.size() || tokens_[at_].kind != Tok::Comma)
      Fail(at_ >= tokens_.size() ? "missing ',' and what follows" : "expected ',' before '" + tokens_[at_].text + "'");
    ++at_;
  }

  void End() {
    if (at_ < tokens_.size()) Fail("unexpected '" + tokens_[at_].text + "' at the end of the statement");
  }

  std::string String(const std::string& what) {
    // A comma where the text should be means the field was left empty, as in CONTROL , IDC_X, ...
    if (at_ < tokens_.size() && tokens_[at_].kind == Tok::Comma) Fail("missing " + what);
    const Token& t = Next(what);
    if (t.kind != Tok::String) Fail("expected " + what + " in quotes, not '" + t.text + "'");
    return t.text;
  }

  int64_t Value(const std::string& what, int64_t low, int64_t high) {
    // Only a Word or a Number can be a value. A string or comma here is reported as missing, while
    // the end of the line is reported by Next.
    if (at_ < tokens_.size() && tokens_[at_].kind != Tok::Word && tokens_[at_].kind != Tok::Number)
      Fail("missing " + what);
    const Token& t = Next(what);
    int64_t v = 0;
    if (t.kind == Tok::Number) {
      auto n = NumberValue(t.text);
      if (!n) Fail("bad number '" + t.text + "'");
      v = *n;
    } else {
      auto d = defines_.find(t.text);
      uint32_t predefined = 0;
      // Script and header defines are searched before the predefined ids, so a #define IDOK
      // replaces the built-in value.
      if (d != defines_.end())
        v = d->second;
      else if (ScriptNames::PredefinedId(t.text, predefined))
        v = static_cast<int32_t>(predefined);
      else
        Fail("unknown name '" + t.text + "'");
    }
    // Example: a dialog id of 70000 fails with "an id out of range: 70000 (from 1 to 65535)".
    if (v < low || v > high)
      Fail(what + " out of range: " + t.text + " (from " + std::to_string(low) + " to " + std::to_string(high) + ")");
    return v;
  }

  // Coordinates and sizes must fit in 16 signed bits, from -32768 to 32767.
  int Coordinate(const std::string& what) { return static_cast<int>(Value(what, -32768, 32767)); }

  // Terms are ORed together: "WS_VISIBLE | 0x1" gives the style constant with bit 1 added. A known
  // style name is found before the defines, so a #define of the same name does not replace it.
  uint32_t Style() {
    uint32_t style = 0;
    for (;;) {
      if (at_ >= tokens_.size() || (tokens_[at_].kind != Tok::Word && tokens_[at_].kind != Tok::Number))
        Fail("expected a style");
      const Token& t = tokens_[at_];
      uint32_t v = 0;
      if (t.kind == Tok::Word && ScriptNames::Style(t.text, v)) {
        ++at_;
      } else if (t.kind == Tok::Word && !defines_.count(t.text)) {
        Fail("unknown style '" + t.text + "'");
      } else {
        v = static_cast<uint32_t>(Value("a style", 0, UINT32_MAX));
      }
      style |= v;
      // Stops at the first token that is not '|'; the caller decides what may follow.
      if (at_ >= tokens_.size() || tokens_[at_].kind != Tok::Bar) return style;
      ++at_;
    }
  }

  const std::string& file_;
  const IncludeReader& include_;
  ResourceScript& out_;
  // Names from #define lines and included headers, kept for the rest of the script.
  std::map<std::string, int64_t> defines_;
  State state_ = State::Top;
  // The dialog being built while state_ is DialogHead or DialogBody.
  ScriptDialog dialog_;
  int line_ = 0;
  // The first line of the open block, used by Finish.
  int blockLine_ = 0;
  std::vector<Token> tokens_;
  // The cursor into tokens_, reset to 0 for each line.
  size_t at_ = 0;
};

}  // namespace

bool ParseResourceScript(std::string_view text, const std::string& fileName, const IncludeReader& include,
                         ResourceScript& out, ScriptError& error) {
  // out is cleared first. After a failure, it holds what was parsed before the fault.
  out = ResourceScript{};
  Parser parser(fileName, include, out);
  try {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view one = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      // CRLF endings are accepted. A final newline adds no extra empty line, because the loop
      // stops when nothing is left.
      if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
      parser.Line(one, ++line);
    }
    parser.Finish();
  } catch (const Failure& f) {
    error = ScriptError{fileName, parser.line(), f.message};
    return false;
  }
  return true;
}

}  // namespace ktn::rc
