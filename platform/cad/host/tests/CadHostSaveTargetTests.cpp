// Saving respects the user's file: a target the user cannot write is refused with the reason and
// left as it was, a symbolic link is written through to the file it names, the new file keeps
// the old one's mode, owner and extended attributes, and a write that fails (no space, a
// read-only file system) says why and leaves the target whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"

namespace {

using cadtest::CadHostRun;

const char kScript[] = "LINE 0,0 10,0\n\n";

// A drawing of one line written by the host itself.
std::string oneLine(const CadHostRun& host) {
  auto r = host.run({"-s", host.write("draw.scr", kScript), "-o", host.path("source.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  return host.read("source.dxf");
}

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = 0; (p = text.find(piece, p)) != std::string::npos; ++p) ++n;
  return n;
}

// The names in the folder that are left of a save's new file.
std::vector<std::string> leftTemporaries(const std::string& dir) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find(".ktn-tmp") != std::string::npos) left.push_back(e.path().string());
  return left;
}

mode_t modeOf(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The host may run in a user and mount namespace of its own (to be given a small or read-only
// file system).
bool namespacesOffered() {
  int status = 0;
  ktntest::RunCommand("/usr/bin/unshare -rm /bin/true 2>/dev/null", &status);
  return status == 0;
}

}  // namespace

TEST(CadHostSaveTarget, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  const CadHostRun host("read-only", "cadhost-save");
  const std::string d = host.dir();
  const std::string before = oneLine(host);
  // Both ways to save: -o at the end, QSAVE over the drawing opened.
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
  };
  const std::string target = host.path("plan.dxf");
  const std::string script = host.write("save.scr", std::string(kScript) + "LINE 0,5 10,5\n\n");
  const std::string qsave = host.write("qsave.scr", std::string(kScript) + "QSAVE\n");
  const std::vector<Case> cases = {
      {"-o", {host.path("source.dxf"), "-s", script, "-o", target}, 3},
      {"QSAVE", {target, "-s", qsave}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.write("plan.dxf", before);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    auto r = host.run(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.transcript;
    EXPECT_NE(r.err.find("无法写入文件: " + target + "（文件是只读的）"), std::string::npos) << r.err;
    EXPECT_EQ(host.read("plan.dxf"), before) << "the target keeps what it held";
    EXPECT_EQ(modeOf(target), 0444u);
    EXPECT_TRUE(leftTemporaries(d).empty());
    ::chmod(target.c_str(), 0644);
  }
}

TEST(CadHostSaveTarget, ASymbolicLinkIsWrittenThroughToItsFile) {
  const CadHostRun host("link", "cadhost-save");
  const std::string d = host.dir();
  const std::string before = oneLine(host);
  std::filesystem::create_directories(d + "/real");
  host.write("real/plan.dxf", before);
  // A relative link, and a link to that link.
  ASSERT_EQ(::symlink("real/plan.dxf", (d + "/link.dxf").c_str()), 0);
  ASSERT_EQ(::symlink(host.path("link.dxf").c_str(), (d + "/link2.dxf").c_str()), 0);
  ASSERT_EQ(::chmod((d + "/real/plan.dxf").c_str(), 0640), 0);

  auto r = host.run({"-s", host.write("two.scr", "LINE 0,0 10,0\n\nLINE 0,5 10,5\n\n"), "-o", host.path("link2.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/link.dxf"));
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/link2.dxf"));
  EXPECT_EQ(count(host.read("real/plan.dxf"), "\nLINE\n"), 2u) << "the file the links name holds the drawing";
  EXPECT_EQ(modeOf(d + "/real/plan.dxf"), 0640u);

  // QSAVE over a drawing opened through the link.
  r = host.run({host.path("link.dxf"), "-s", host.write("q.scr", "LINE 0,9 10,9\n\nQSAVE\n")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/link.dxf"));
  EXPECT_EQ(count(host.read("real/plan.dxf"), "\nLINE\n"), 3u);

  // A link that names no file yet makes that file.
  ASSERT_EQ(::symlink("real/new.dxf", (d + "/dangling.dxf").c_str()), 0);
  r = host.run({"-s", host.write("one.scr", kScript), "-o", host.path("dangling.dxf")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/dangling.dxf"));
  EXPECT_EQ(count(host.read("real/new.dxf"), "\nLINE\n"), 1u);
  EXPECT_TRUE(leftTemporaries(d).empty());
  EXPECT_TRUE(leftTemporaries(d + "/real").empty());
}

TEST(CadHostSaveTarget, TheNewFileKeepsTheModeOwnerAndExtendedAttributes) {
  const CadHostRun host("kept", "cadhost-save");
  const std::string d = host.dir();
  const std::string before = oneLine(host);
  const std::string target = host.write("plan.dxf", before);
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  // Another owner can be given only by the system's administrator.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  }
  const bool attributes = ::setxattr(target.c_str(), "user.ktn.note", "plan", 4, 0) == 0;

  auto r = host.run({target, "-s", host.write("q.scr", "LINE 0,9 10,9\n\nQSAVE\n")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(count(host.read("plan.dxf"), "\nLINE\n"), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  if (attributes) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(target.c_str(), "user.ktn.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "plan");
  }
  // Set-id bits come back after the change of owner.
  ASSERT_EQ(::chmod(target.c_str(), 02664), 0);
  r = host.run({target, "-s", host.write("q2.scr", "QSAVE\n")});
  EXPECT_EQ(r.status, 0) << r.transcript;
  EXPECT_EQ(modeOf(target), 02664u);
}

TEST(CadHostSaveTarget, AFailedWriteSaysWhyAndLeavesTheTargetWhole) {
  const CadHostRun host("reasons", "cadhost-save");
  const std::string d = host.dir();
  const std::string before = oneLine(host);
  const std::string script = host.write("two.scr", "LINE 0,0 10,0\n\nLINE 0,5 10,5\n\n");

  // Refused before anything is written: no folder, a folder, a device.
  struct Refusal {
    const char* what;
    std::string target, why;
  };
  std::filesystem::create_directories(d + "/folder.dxf");
  ASSERT_EQ(::symlink("/dev/null", (d + "/device.dxf").c_str()), 0);
  for (const auto& c : std::vector<Refusal>{{"no folder", d + "/no/such/plan.dxf", "（文件夹不存在）"},
                                            {"a folder", d + "/folder.dxf", "（这是一个文件夹）"},
                                            {"a device", d + "/device.dxf", "（不是普通文件）"}}) {
    SCOPED_TRACE(c.what);
    auto r = host.run({host.path("source.dxf"), "-s", script, "-o", c.target});
    EXPECT_EQ(r.status, 3) << r.transcript;
    EXPECT_NE(r.err.find("无法写入文件: " + c.target + c.why), std::string::npos) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(d + "/device.dxf")) << "the device is no file to replace";
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // A file system that is full, or read-only: the host runs where one is mounted over a folder.
  if (!namespacesOffered())
    GTEST_SKIP() << "no user and mount namespaces here: full and read-only file systems untried";
  const std::string mount = d + "/mount";
  std::filesystem::create_directories(mount);
  const std::string old = host.write("old.dxf", before);
  struct Failure {
    const char* what;
    std::string prepare, why;
  };
  const std::vector<Failure> failures = {
      {"no space",
       "mount -t tmpfs -o size=64k ktn \"$m\" && cp \"$old\" \"$m/plan.dxf\" || exit 99\n"
       "head -c 1000000 /dev/zero > \"$m/fill\" 2>/dev/null\n",
       "（磁盘空间不足）"},
      {"read-only file system",
       "mount -t tmpfs -o size=1m ktn \"$m\" && cp \"$old\" \"$m/plan.dxf\" && "
       "mount -o remount,ro \"$m\" || exit 99\n",
       "（文件系统是只读的）"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.what);
    CadHostRun::Launch launch;
    const std::string shell = "m=\"$0\"; old=\"$1\"; shift\n" + c.prepare +
                              "\"$@\"; s=$?\n"
                              "cmp -s \"$old\" \"$m/plan.dxf\" && echo TARGET-WHOLE\n"
                              "echo LEFT: $(ls -A \"$m\" | grep -v '^fill$')\n"
                              "exit $s\n";
    launch.through = {"/usr/bin/unshare", "-rm", "/bin/sh", "-c", shell, mount, old};
    auto r = host.run({host.path("source.dxf"), "-s", script, "-o", mount + "/plan.dxf"}, launch);
    ASSERT_NE(r.status, 99) << r.transcript;
    EXPECT_EQ(r.status, 3) << r.transcript;
    EXPECT_NE(r.err.find("无法写入文件: " + mount + "/plan.dxf" + c.why), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("TARGET-WHOLE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LEFT: plan.dxf\n"), std::string::npos) << "no new file is left behind\n" << r.out;
  }
}
