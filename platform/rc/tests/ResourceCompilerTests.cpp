// The build step over a resources folder: what it writes for the module and
// for the build, and the faults that stop the build with their file and line.
#include <rc/ResourceCompiler.h>

#include <TestFiles.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using ktn::rc::CompileOptions;
using ktn::rc::CompileResources;

namespace {

// Each test works in its own scratch folder: res/ holds the first six bytes of a PNG file as
// icons/clear.png, include/ holds ids.h defining IDI_CLEAR as 123 and IDD_PANEL as 104, and the
// options send the table and its depfile into out/.
class ResourceCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ktntest::ScratchPath("rc");
    // Removing first means nothing left in the folder by a previous run can satisfy or break a
    // check.
    fs::remove_all(dir_);
    ktntest::WriteAll(dir_ / "res/icons/clear.png", std::string("\x89PNG\r\n", 6));
    ktntest::WriteAll(dir_ / "include/ids.h", "#pragma once\n#define IDI_CLEAR 123\n#define IDD_PANEL 104\n");
    // Scripts find ids.h through this include folder; it does not lie beside them in res/.
    options_.includeDirs = {(dir_ / "include").string()};
    options_.output = (dir_ / "out/Table.cpp").string();
    options_.depfile = (dir_ / "out/Table.cpp.d").string();
    options_.functionName = "PanelResourceTable";
    // out/ is made here, before any compile, as the folder of both written files.
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a script under res/ and appends its path, so the order of calls is the order the
  // compiler gets the scripts in; returns that full path.
  std::string Script(const std::string& name, const std::string& text) {
    ktntest::WriteAll(dir_ / "res" / name, text);
    options_.scripts.push_back((dir_ / "res" / name).string());
    return options_.scripts.back();
  }

  fs::path dir_;
  CompileOptions options_;
};

TEST_F(ResourceCompilerTest, WritesTheTableWithTheFilesBytesAndListsWhatItRead) {
  Script("Panel.rc",
         "#include \"ids.h\"\nIDD_PANEL DIALOGEX 0, 0, 20, 10\nCAPTION \"面板 \\\"1\\\"\"\nFONT 9, \"宋体\"\nBEGIN\n"
         "  CONTROL \"确定\", IDOK, \"Button\", WS_VISIBLE | BS_DEFPUSHBUTTON, 1, 2, 3, 4\nEND\n"
         "IDI_CLEAR ICON \"icons/clear.png\"\n");
  Script("Strings.rc", "STRINGTABLE\nBEGIN\n  7, \"一\\n二\"\nEND\n");
  std::string message;
  ASSERT_TRUE(CompileResources(options_, message)) << message;
  const std::string source = ktntest::ReadAll(options_.output);
  EXPECT_NE(source.find("const ktn::ui::ModuleResources& PanelResourceTable()"), std::string::npos);
  // Dialog 104 comes from IDD_PANEL in ids.h; with no STYLE or EXSTYLE both style words are zero,
  // and the escaped quotes of the caption stay escaped in the wide literal.
  EXPECT_NE(source.find("{104, 0x00000000u, 0x00000000u, 0, 0, 20, 10, L\"面板 \\\"1\\\"\", L\"宋体\", 9,"),
            std::string::npos)
      << source;
  // The style 0x10000001u is WS_VISIBLE (0x10000000) ORed with BS_DEFPUSHBUTTON (1); the 1 after
  // the text is IDOK.
  EXPECT_NE(source.find("{L\"Button\", L\"确定\", 1, 0x10000001u, 0x00000000u, 1, 2, 3, 4}"), std::string::npos);
  EXPECT_NE(source.find("{7, L\"一\\n二\"}"), std::string::npos);
  // The six bytes written in SetUp, copied into the table as hex.
  EXPECT_NE(source.find("0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A,"), std::string::npos);
  // Icon 123, the value of IDI_CLEAR, points at the first file array with its size.
  EXPECT_NE(source.find("{{123, kFile0, sizeof kFile0}},  // icons"), std::string::npos);

  // The build runs the step again when any of these changes.
  const std::string depfile = ktntest::ReadAll(options_.depfile);
  // The depfile is a make rule: it starts with the output path followed by a colon.
  EXPECT_EQ(depfile.rfind(options_.output + ":", 0), 0u) << depfile;
  for (const fs::path& input :
       {dir_ / "res/Panel.rc", dir_ / "res/Strings.rc", dir_ / "res/icons/clear.png", dir_ / "include/ids.h"})
    EXPECT_NE(depfile.find(input.string()), std::string::npos) << input;

  // Unchanged output is left as it was, so nothing that compiles it runs again.
  const auto written = fs::last_write_time(options_.output);
  // Moving the time an hour back lets the check below catch a rewrite even when both writes fall
  // within the file system's clock resolution.
  fs::last_write_time(options_.output, written - std::chrono::hours(1));
  ASSERT_TRUE(CompileResources(options_, message)) << message;
  EXPECT_EQ(fs::last_write_time(options_.output), written - std::chrono::hours(1));
}

// Each fault stops the step with the script's name and line; nothing is written.
TEST_F(ResourceCompilerTest, RefusesFaultsWithTheScriptAndLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> scripts;
    std::string message;  // after the folder
  } cases[] = {
      {"a syntax fault", {{"A.rc", "\n1 ICON \"icons/clear.png\n"}}, "/res/A.rc:2: unterminated string"},
      {"a missing file",
       {{"A.rc", "1 ICON \"icons/clear.png\"\n2 BITMAP \"skin.png\"\n"}},
       "/res/A.rc:2: cannot read the file \"skin.png\""},
      {"a folder named as a file", {{"A.rc", "1 BITMAP \"icons\"\n"}}, "/res/A.rc:1: cannot read the file \"icons\""},
      {"an id in two scripts",
       {{"A.rc", "1 ICON \"icons/clear.png\"\n"}, {"B.rc", "\n\n1 ICON \"icons/clear.png\"\n"}},
       "/res/B.rc:3: ICON 1 defined twice (first at "},
      {"a dialog in two scripts",
       {{"A.rc", "5 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n"}, {"B.rc", "5 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n"}},
       "/res/B.rc:1: dialog 5 defined twice"},
      {"a header found nowhere", {{"A.rc", "#include \"other.h\"\n"}}, "/res/A.rc:1: cannot read the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options_.scripts.clear();
    // Removing the output before each case lets the check below tell that this failing compile
    // wrote nothing.
    fs::remove(options_.output);
    for (const auto& [name, text] : c.scripts) Script(name, text);
    std::string message;
    EXPECT_FALSE(CompileResources(options_, message));
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind(dir_.string() + c.message, 0), 0u) << message;
    EXPECT_FALSE(fs::exists(options_.output));
  }
  // Icon and cursor files are looked into: a picture of the list must lie within the file.
  std::string ico("\0\0\1\0\1\0", 6);
  ico += std::string("\x10\x10\0\0\1\0\x20\0", 8) + std::string("\x08\0\0\0\x16\0\0\0", 8) + "12345678";
  ktntest::WriteAll(dir_ / "res/good.ico", ico);
  // Dropping the last byte makes the picture the entry names run one byte past the end of the
  // file.
  std::string cut = ico.substr(0, ico.size() - 1);
  ktntest::WriteAll(dir_ / "res/cut.ico", cut);
  ktntest::WriteAll(dir_ / "res/none.ico", std::string("\0\0\1\0\0\0", 6));
  ktntest::WriteAll(dir_ / "res/text.ico", "not an icon");
  // The same bytes as good.ico: ICON accepts them, but CURSOR refuses them as neither a cursor nor
  // a PNG file.
  ktntest::WriteAll(dir_ / "res/icon.cur", ico);
  struct FileCase {
    const char* statement;
    const char* message;  // empty: compiled
  } files[] = {
      {"1 ICON \"good.ico\"", ""},
      {"1 ICON \"icons/clear.png\"", ""},
      {"1 ICON \"cut.ico\"", "A.rc:1: the file \"cut.ico\" names picture 1 outside the file"},
      {"1 ICON \"none.ico\"", "A.rc:1: the file \"none.ico\" holds no picture"},
      {"1 ICON \"text.ico\"", "A.rc:1: the file \"text.ico\" is neither an icon (.ico) nor a PNG file"},
      {"1 CURSOR \"icon.cur\"", "A.rc:1: the file \"icon.cur\" is neither a cursor (.cur) nor a PNG file"},
      {"1 BITMAP \"text.ico\"", ""},
  };
  // BITMAP "text.ico" compiles: in this table only ICON and CURSOR files are looked into.
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.statement);
    options_.scripts.clear();
    fs::remove(options_.output);
    Script("A.rc", std::string(c.statement) + "\n");
    std::string message;
    // An empty message means the statement must compile; !*c.message turns that into the expected
    // result.
    EXPECT_EQ(CompileResources(options_, message), !*c.message) << message;
    if (*c.message) EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }

  // A file of zero bytes is refused as empty rather than as a file of the wrong kind.
  ktntest::WriteAll(dir_ / "res/empty.png", "");
  options_.scripts.clear();
  Script("A.rc", "1 ICON \"empty.png\"\n");
  std::string message;
  EXPECT_FALSE(CompileResources(options_, message));
  EXPECT_NE(message.find("A.rc:1: the file \"empty.png\" is empty"), std::string::npos) << message;
}

}  // namespace
