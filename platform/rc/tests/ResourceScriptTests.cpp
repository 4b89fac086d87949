// The resource script reader: what it reads from a script, and the faults it
// refuses with their line.
#include <rc/ResourceScript.h>

#include <ui/CommCtrl.h>
#include <ui/WinUser.h>

#include <gtest/gtest.h>

#include <map>

using namespace ktn::rc;

namespace {

// Headers the scripts of these tests may include.
const std::map<std::string, std::string> kHeaders = {
    {"ids.h",
     "// ids\n#pragma once\n#define IDD_PANEL 104\n#define IDC_NAME 0x79L  // the name\n"
     "#define NOT_A_NUMBER (IDC_NAME + 1)\nint f();\n"},
};

// Parses text as panel.rc, so every error names that file; headers come only from kHeaders, and
// for a name not found there the reader returns false, which the parser reports as a header it
// cannot read.
bool Parse(const std::string& text, ResourceScript& out, ScriptError& error) {
  IncludeReader headers = [](const std::string& name, std::string& text, std::string& shown) {
    auto it = kHeaders.find(name);
    if (it == kHeaders.end()) return false;
    text = it->second;
    shown = name;
    return true;
  };
  return ParseResourceScript(text, "panel.rc", headers, out, error);
}

TEST(ResourceScriptTest, ReadsDialogsStringsAndFilesWithTheirNamesResolved) {
  const std::string text =
      "\xEF\xBB\xBF// the take-off panel\r\n"
      "#include \"ids.h\"\n"
      "#define IDC_OK_TOO 7\n"
      "\n"
      "IDD_PANEL DIALOGEX 0, 0, 202, 196\n"
      "STYLE WS_POPUP | WS_CAPTION | 0x10\n"
      "EXSTYLE WS_EX_CONTEXTHELP\n"
      "CAPTION \"算量小助手\"\n"
      "FONT 9, \"宋体\"\n"
      "BEGIN\n"
      "  CONTROL \"点:\", IDC_STATIC, \"Static\", WS_VISIBLE, 7, 12, 14, 8  // a label\n"
      "  CONTROL \"\", IDC_NAME, \"combobox\", WS_VISIBLE | CBS_DROPDOWN, 30, -2, 165, 110, WS_EX_CLIENTEDGE\n"
      "  CONTROL \"say \"\"hi\"\"\\n\", IDOK, \"SysTreeView32\", TVS_HASLINES, 1, 2, 3, 4\n"
      "END\n"
      "105 DIALOGEX 1, 2, 3, 4\n"
      "BEGIN\n"
      "END\n"
      "STRINGTABLE\n"
      "BEGIN\n"
      "  IDC_OK_TOO, \"七\"\n"
      "  8 \"tab\\there\"\n"
      "END\n"
      "IDC_NAME ICON \"icons/name.png\"\n"
      "0x6A BITMAP \"skin.png\"\n"
      "103 CURSOR \"normal.cur\"\n";
  ResourceScript s;
  ScriptError e;
  ASSERT_TRUE(Parse(text, s, e)) << e.Text();
  ASSERT_EQ(s.dialogs.size(), 2u);
  const ScriptDialog& d = s.dialogs[0];
  EXPECT_EQ(d.id, 104u);
  EXPECT_EQ(d.line, 5);
  EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{0, 0, 202, 196}));
  // Names and a bare number may be ORed together in one style.
  EXPECT_EQ(d.style, static_cast<uint32_t>(WS_POPUP | WS_CAPTION | 0x10));
  EXPECT_EQ(d.exStyle, static_cast<uint32_t>(WS_EX_CONTEXTHELP));
  EXPECT_EQ(d.caption, "算量小助手");
  EXPECT_TRUE(d.hasFont);
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(d.fontFace, "宋体");
  ASSERT_EQ(d.controls.size(), 3u);
  EXPECT_EQ(d.controls[0].text, "点:");
  // IDC_STATIC resolves to -1.
  EXPECT_EQ(d.controls[0].id, -1);
  EXPECT_EQ(d.controls[0].className, "Static");
  EXPECT_EQ(d.controls[0].style, static_cast<uint32_t>(WS_VISIBLE));
  // 0x79L in ids.h: a hex value with an L suffix and a comment after it is taken as a number.
  EXPECT_EQ(d.controls[1].id, 0x79);
  // Written as combobox in the script: class names match without regard to case.
  EXPECT_EQ(d.controls[1].className, "ComboBox");  // the window system's spelling
  EXPECT_EQ(d.controls[1].style, static_cast<uint32_t>(WS_VISIBLE | CBS_DROPDOWN));
  EXPECT_EQ(d.controls[1].exStyle, static_cast<uint32_t>(WS_EX_CLIENTEDGE));
  // A negative coordinate (-2) is allowed.
  EXPECT_EQ((std::vector<int>{d.controls[1].x, d.controls[1].y, d.controls[1].cx, d.controls[1].cy}),
            (std::vector<int>{30, -2, 165, 110}));
  // A doubled quote inside a string gives one quote, and \n gives a newline.
  EXPECT_EQ(d.controls[2].text, "say \"hi\"\n");
  EXPECT_EQ(d.controls[2].id, IDOK);
  // A dialog without FONT leaves hasFont false, and an empty BEGIN/END gives no controls.
  EXPECT_FALSE(s.dialogs[1].hasFont);
  EXPECT_TRUE(s.dialogs[1].controls.empty());
  ASSERT_EQ(s.strings.size(), 2u);
  // IDC_OK_TOO is the script's own #define; the second entry has no comma between id and text and
  // is still read.
  EXPECT_EQ(s.strings[0].id, 7u);
  EXPECT_EQ(s.strings[0].text, "七");
  EXPECT_EQ(s.strings[1].text, "tab\there");
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.files[0].kind, ScriptFileKind::Icon);
  // A name used for a control id may also serve as an icon id: any defined number can be an id.
  EXPECT_EQ(s.files[0].id, 0x79u);
  EXPECT_EQ(s.files[0].path, "icons/name.png");
  EXPECT_EQ(s.files[1].kind, ScriptFileKind::Bitmap);
  EXPECT_EQ(s.files[1].id, 0x6Au);
  EXPECT_EQ(s.files[2].kind, ScriptFileKind::Cursor);
  EXPECT_EQ(s.files[2].line, 25);
}

// Each faulty script is refused at its line with a message that names the fault.
TEST(ResourceScriptTest, RefusesMalformedScriptsWithTheLineAndTheFault) {
  const std::string dialog = "100 DIALOGEX 0, 0, 10, 10\nBEGIN\n";
  // Each case gives the text, the line the fault must be reported at and a part of the message. A
  // block without END is reported at the line of its DIALOGEX or STRINGTABLE, a missing BEGIN at
  // the line where it was expected. A header may hold an expression or a declaration without
  // failing its #include, but a name defined as an expression cannot serve as an id.
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"unknown control class", dialog + "CONTROL \"\", 1, \"Buton\", WS_VISIBLE, 0, 0, 1, 1\nEND\n", 3,
       "unknown control class \"Buton\""},
      {"unterminated string", dialog + "CONTROL \"abc, 1, \"Button\", 0, 0, 0, 1, 1\nEND\n", 3, "unterminated string"},
      {"string ending in a backslash", "STRINGTABLE\nBEGIN\n1, \"abc\\\nEND\n", 3, "unterminated string"},
      {"unknown escape", "STRINGTABLE\nBEGIN\n1, \"a\\qb\"\nEND\n", 3, "unknown escape \\q"},
      {"bad number", dialog + "CONTROL \"\", 1, \"Button\", 0, 12a, 0, 1, 1\nEND\n", 3, "bad number '12a'"},
      {"bad hexadecimal number", "0xZZ ICON \"a.png\"\n", 1, "bad number '0xZZ'"},
      {"missing control id", dialog + "CONTROL \"\", , \"Button\", 0, 0, 0, 1, 1\nEND\n", 3, "missing a control id"},
      {"missing dialog id", "DIALOGEX 0, 0, 10, 10\n", 1, "missing id before DIALOGEX"},
      {"missing icon id", "ICON \"a.png\"\n", 1, "missing id before ICON"},
      {"unknown name as id", "IDI_NOWHERE ICON \"a.png\"\n", 1, "unknown name 'IDI_NOWHERE'"},
      {"id out of range", "70000 ICON \"a.png\"\n", 1, "an id out of range"},
      {"coordinate out of range", "100 DIALOGEX 0, 0, 40000, 10\n", 1, "a width out of range"},
      {"unknown style", dialog + "CONTROL \"\", 1, \"Button\", WS_VISIBLE | WS_INVISIBLE, 0, 0, 1, 1\nEND\n", 3,
       "unknown style 'WS_INVISIBLE'"},
      {"style missing after a bar", "100 DIALOGEX 0, 0, 10, 10\nSTYLE WS_POPUP |\n", 2, "expected a style"},
      {"missing fields", dialog + "CONTROL \"\", 1, \"Button\", 0, 0, 0\nEND\n", 3, "missing ','"},
      {"too many fields", dialog + "CONTROL \"\", 1, \"Button\", 0, 0, 0, 1, 1, 0, 5\nEND\n", 3, "unexpected ','"},
      {"text without quotes", dialog + "CONTROL OK, 1, \"Button\", 0, 0, 0, 1, 1\nEND\n", 3,
       "expected the control's text in quotes"},
      {"unknown statement in a dialog", dialog + "PUSHBUTTON \"OK\", 1, 0, 0, 1, 1\nEND\n", 3,
       "expected CONTROL or END"},
      {"unknown dialog option", "100 DIALOGEX 0, 0, 10, 10\nMENU 5\nBEGIN\nEND\n", 2, "expected STYLE, EXSTYLE"},
      {"unknown resource type", "100 DIALOG 0, 0, 10, 10\n", 1, "unknown resource type 'DIALOG'"},
      {"unknown statement", "LANGUAGE 4, 2\n", 1, "unknown statement 'LANGUAGE'"},
      {"dialog without END", "\n" + dialog + "CONTROL \"\", 1, \"Button\", 0, 0, 0, 1, 1\n", 2, "DIALOGEX without END"},
      {"string table without END", "STRINGTABLE\nBEGIN\n1, \"a\"\n", 1, "STRINGTABLE without END"},
      {"string table without BEGIN", "STRINGTABLE\n1, \"a\"\n", 2, "expected BEGIN after STRINGTABLE"},
      {"dialog defined twice", "100 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n100 DIALOGEX 0, 0, 1, 1\n", 4,
       "dialog 100 defined twice (first on line 1)"},
      {"icon defined twice", "1 ICON \"a.png\"\n1 ICON \"b.png\"\n", 2, "ICON 1 defined twice"},
      {"string defined twice", "STRINGTABLE\nBEGIN\n1, \"a\"\n1, \"b\"\nEND\n", 4, "string 1 defined twice"},
      {"file outside the folder", "1 BITMAP \"../skin.png\"\n", 1, "is not a name in the script's folder"},
      {"missing header", "#include \"nowhere.h\"\n", 1, "cannot read the header \"nowhere.h\""},
      {"name defined by a header as an expression", "#include \"ids.h\"\nNOT_A_NUMBER ICON \"a.png\"\n", 2,
       "unknown name 'NOT_A_NUMBER'"},
      {"unknown directive", "#pragma code_page(65001)\n", 1, "unknown directive #pragma"},
      {"directive inside a block", dialog + "#define X 1\nEND\n", 3, "a directive inside a block"},
      {"text that is not UTF-8", "STRINGTABLE\nBEGIN\n1, \"\xCB\xE3\"\nEND\n", 3, "not UTF-8"},
      {"stray character", "1 ICON \"a.png\" ;\n", 1, "unexpected character ';'"},
  };
  // Every case must fail, name panel.rc, and give the expected line and a message containing the
  // expected part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResourceScript s;
    ScriptError e;
    // ASSERT stops the test at the first case that parses, since the checks below would then read
    // an empty error.
    ASSERT_FALSE(Parse(c.text, s, e));
    EXPECT_EQ(e.file, "panel.rc");
    EXPECT_EQ(e.line, c.line) << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    // Text() joins the three as file:line: message.
    EXPECT_EQ(e.Text(), "panel.rc:" + std::to_string(c.line) + ": " + e.message);
  }
}

}  // namespace
