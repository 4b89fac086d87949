// The base helpers end to end: the ktnbase program on a small install folder
// with GBK ini and text files, on its own drive C:.
#include "TestCommands.h"
#include "TestFolder.h"
#include "TestPaths.h"

#include <cstdio>

namespace {

// Wraps s in single quotes for sh. Each embedded quote becomes '\'' (close, escaped quote,
// reopen), so "it's" gives 'it'\''s' and a path with spaces stays one argument.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

class Tool : public TestFolder {
 protected:
  // Runs ktnbase with the arguments; its exit code, and its output in out.
  int Run(std::initializer_list<std::string> args, std::string& out) {
    std::string cmd = Quote(std::string(KTN_BINARY_DIR) + "/bin/ktnbase");
    for (const std::string& a : args) cmd += " " + Quote(a);
    // Stderr goes to a file under root, so a test can read the warnings the tool prints.
    cmd += " 2>" + Quote(root + "/stderr.txt");
    int status = 0;
    out = ktntest::RunCommand(cmd, &status);
    // The exit code counts only if the tool exited normally; a tool killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(Tool, InstallFolderRoundTrip) {
  std::string out;
  MakeDir(OnC("Program Files"));
  ASSERT_EQ(0, Run({"copy", std::string(KTN_SOURCE_DIR) + "/base/tests/data/install", "C:\\Program Files"}, out));
  const std::string ini = "C:\\Program Files\\install\\sys\\ProductReg.ini";
  // Section and key are found without regard to case.
  ASSERT_EQ(0, Run({"ini", ini, "update", "version"}, out));
  EXPECT_EQ("2.1.0\n", out);
  // Given only a section, the tool prints each key=value line.
  ASSERT_EQ(0, Run({"ini", ini, "Product"}, out));
  EXPECT_EQ("Name=工程量计算套件\n", out);
  // ini-set adds the key, and the file then holds it as a GBK line between CRLFs.
  ASSERT_EQ(0, Run({"ini-set", ini, "Update", "说明", "修正了墙体面积"}, out));
  EXPECT_NE(std::string::npos,
            Read(OnC("Program Files/install/sys/ProductReg.ini"))
                .find("\r\n\xCB\xB5\xC3\xF7=\xD0\xDE\xD5\xFD\xC1\xCB\xC7\xBD\xCC\xE5\xC3\xE6\xBB\xFD\r\n"));
  ASSERT_EQ(0, Run({"ini", ini, "Update", "Url"}, out));
  EXPECT_EQ("http://127.0.0.1:8765/update/UpdateInfo.xml\n", out);

  ASSERT_EQ(0, Run({"lines", "C:\\Program Files\\install\\sys\\ModuleList.txt"}, out));
  EXPECT_EQ("Dwgkit.arx\nSharedkit.arx\n构件统计.arx\n", out);
  ASSERT_EQ(0, Run({"files", "C:\\Program Files\\install\\sys", "ini"}, out));
  EXPECT_EQ("ProductReg.ini\n", out);
  ASSERT_EQ(0, Run({"dirs", "C:\\Program Files\\install"}, out));
  EXPECT_EQ("Platform\nsys\n", out);

  // Each argument becomes a line, with trailing spaces trimmed, written as GBK with CRLF.
  ASSERT_EQ(0, Run({"write", "C:\\报告.txt", "墙体  ", "梁"}, out));
  EXPECT_EQ("\xC7\xBD\xCC\xE5\r\n\xC1\xBA\r\n", Read(OnC("报告.txt")));
  // With --trash the folder is moved into the trash under root instead of being deleted.
  ASSERT_EQ(0, Run({"delete", "C:\\Program Files\\install\\Platform", "--trash"}, out));
  EXPECT_EQ("\xC6\xBD\xCC\xA8\xCE\xC4\xBC\xFE\r\n", Read(root + "/data/Trash/files/Platform/readme.txt"));
  EXPECT_FALSE(Exists(OnC("Program Files/install/Platform")));

  // A failed read exits with 1, an unknown command with 2. With no viewer, trace still exits with
  // 0 but warns on stderr.
  EXPECT_EQ(1, Run({"lines", "C:\\none.txt"}, out));
  EXPECT_EQ(2, Run({"nonsense"}, out));
  ASSERT_EQ(0, Run({"trace", "无人接收"}, out));
  EXPECT_NE(std::string::npos, Read(root + "/stderr.txt").find("没有调试信息查看器在运行"));
}
