// What the host maps to start: a run without a display (an empty drawing, a
// script, a picture written out) never opens the window system's display
// library nor the X11 libraries only it links; a run on a display opens it.
// A run that shows no window (nothing asks for the frame, a view or a dialog)
// maps neither the host's windows library nor the window system (a picture
// is written when the script is done, and opens the window system then).
// Drawing's libraries (Cairo, Pango, libpng and what they link) are opened
// when something is first drawn: a run that draws nothing never maps them.
// The test starts the host with its terminal left open after the script, reads
// the libraries the process has mapped at its prompt, then ends the input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CadHostRun.h"
#include "XDisplayServer.h"

extern char** environ;

namespace {

using cadtest::CadHostRun;
using Clock = std::chrono::steady_clock;

// The libraries only a display needs: the window system's display library and
// what it links beyond the drawing stack.
const char* const kDisplayOnly[] = {"libPlatformUiDisplay.so", "libxcb-xkb.so",    "libxkbcommon.so",
                                    "libxkbcommon-x11.so",     "libxcb-cursor.so", "libxcb-xfixes.so",
                                    "libxcb-imdkit.so",        "libxcb-image.so",  "libxcb-util.so"};

// Drawing's libraries, opened when something is first drawn.
const char* const kDrawingOnly[] = {"libcairo.so", "libpango-1.0.so", "libpangocairo-1.0.so", "libpng16.so",
                                    "libjpeg.so",  "libglib-2.0.so",  "libharfbuzz.so",       "libfontconfig.so"};

struct Mapped {
  std::set<std::string> libraries;  // file names of the shared objects mapped

  bool Has(const std::string& prefix) const {
    for (const std::string& l : libraries)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

std::set<std::string> MappedLibraries(pid_t pid) {
  std::set<std::string> names;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    size_t slash = line.rfind('/');
    if (slash == std::string::npos || line.find(".so", slash) == std::string::npos) continue;
    names.insert(line.substr(slash + 1));
  }
  return names;
}

// The host running with the arguments and "-i" unless told not to (its input
// a pipe the test holds open), its output read as it comes; ended by the end
// of its input.
class RunningHost {
 public:
  RunningHost(const CadHostRun& host, std::vector<std::string> args, const std::string& display = "",
              bool interactive = true) {
    std::string program = CadHostRun::program();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    if (interactive) argv.push_back("-i");
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) envStrings.push_back(*e);
    if (!display.empty()) envStrings.push_back("DISPLAY=" + display);
    std::vector<char*> cenv;
    for (std::string& e : envStrings) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, host.dir().c_str());
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, cargv.data(), cenv.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
  }
  ~RunningHost() {
    if (m_in >= 0) ::close(m_in);  // the terminal's input ends: the host exits
    if (m_pid > 0) {
      int status = 0;
      for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i) ::usleep(100 * 1000);
      if (::waitpid(m_pid, &status, WNOHANG) == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
      }
    }
    if (m_out >= 0) ::close(m_out);
  }
  bool Started() const { return m_pid > 0; }
  bool Type(const std::string& text) { return ::write(m_in, text.data(), text.size()) == ssize_t(text.size()); }
  // Ends it at once (a host on a display does not end with its input).
  void Kill() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
      m_pid = -1;
    }
  }
  // Reads its output until the text comes; false when it does not in time.
  bool OutputReaches(const std::string& text, int seconds) {
    auto end = Clock::now() + std::chrono::seconds(seconds);
    while (output.find(text) == std::string::npos && Clock::now() < end) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) break;
      output.append(buf, static_cast<size_t>(n));
    }
    return output.find(text) != std::string::npos;
  }
  Mapped Maps() const {
    Mapped m;
    m.libraries = MappedLibraries(m_pid);
    return m;
  }

  std::string output;

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
};

TEST(CadHostStartup, AHeadlessRunMapsNoDisplayLibrary) {
  CadHostRun host("startup-headless");
  host.write("empty.scr", "");
  host.write("line.scr", "LINE 0,0 10,0\n\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool draws;
  } cases[] = {
      {"an empty drawing", {"-s", host.path("empty.scr")}, false},
      {"a line drawn by script", {"-s", host.path("line.scr")}, false},
      {"a picture written out", {"-s", host.path("line.scr"), "--png", host.path("out.png")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<RunningHost> running(std::in_place, host, c.args);
    RunningHost& run = *running;
    ASSERT_TRUE(run.Started());
    // At the terminal's prompt the script has run.
    ASSERT_TRUE(run.OutputReaches("命令:", 60)) << run.output;
    Mapped m = run.Maps();
    // The host's own library is there: the run is the host's, not a stand-in's.
    EXPECT_TRUE(m.Has("libPlatformCad.so")) << run.output;
    EXPECT_FALSE(m.Has("libPlatformCadWindows.so")) << run.output;
    EXPECT_FALSE(m.Has("libPlatformUi.so")) << run.output;
    for (const char* library : kDisplayOnly) EXPECT_FALSE(m.Has(library)) << library << " is mapped";
    // The picture is written when the script is done, so only then is Cairo there.
    if (!c.draws)
      for (const char* library : kDrawingOnly) EXPECT_FALSE(m.Has(library)) << library << " is mapped";
    running.reset();  // the input ends; the host exits
    if (c.draws) {
      // Drawn through the libraries it opened then.
      std::ifstream png(host.path("out.png"), std::ios::binary);
      char magic[8] = {};
      png.read(magic, sizeof magic);
      EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
  }
}

// A drawing that kept no view, with a text, read and written again (-o, the
// terminal left as it is): its opening view is never worked out, so no text is
// measured and the drawing libraries are never mapped; the saved drawing keeps
// the view record it was read with. Something that looks at the view (a
// variable read at the prompt) measures the text and the extents are saved.
TEST(CadHostStartup, ADrawingReadAndWrittenAgainMeasuresNoText) {
  CadHostRun host("startup-read-write");
  const std::string in = host.write(
      "text.dxf",
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n0\nVPORT\n2\n*ACTIVE\n70\n0\n12\n0\n22\n0\n40\n1\n41\n1\n"
      "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n1000\n20\n1000\n30\n0\n40\n10\n1\n"
      "WWWW\n0\nENDSEC\n0\nEOF\n");
  struct Case {
    const char* what;
    std::string typed;
    bool measures;
  } cases[] = {
      {"nothing typed", "", false},
      {"the view's size read", "(princ (getvar \"VIEWSIZE\"))\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = host.path("out.dxf");
    std::remove(out.c_str());
    std::optional<RunningHost> running(std::in_place, host, std::vector<std::string>{in, "-o", out}, "", false);
    RunningHost& run = *running;
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.OutputReaches("命令:", 60)) << run.output;
    if (!c.typed.empty()) {
      // (what is typed last prints a word that is not in what was typed)
      ASSERT_TRUE(run.Type(c.typed + "(princ (strcat \"DO\" \"NE\"))\n"));
      ASSERT_TRUE(run.OutputReaches("DONE", 60)) << run.output;
    }
    Mapped m = run.Maps();
    for (const char* library : {"libpango-1.0.so", "libfontconfig.so", "libharfbuzz.so"})
      EXPECT_EQ(m.Has(library), c.measures) << library;
    // No window is asked for: neither the window system nor the host's windows are there.
    EXPECT_FALSE(m.Has("libPlatformUi.so"));
    EXPECT_FALSE(m.Has("libPlatformCadWindows.so"));
    running.reset();  // the input ends; the host saves and exits
    const std::string saved = host.read("out.dxf");
    const size_t record = saved.find("\n*ACTIVE\n");  // the record's name as it was read
    ASSERT_NE(record, std::string::npos) << saved;
    const std::string height = saved.substr(saved.find("\n 40\n", record) + 5, 4);
    if (c.measures)
      EXPECT_NE(height, "1.0\n") << "the extents kept";
    else
      EXPECT_EQ(height, "1.0\n") << "the record as it was read";
  }
}

// An application that links the window system is the first to bring it into a headless host;
// unloading the application leaves it there (the host and what it loaded still hold its state),
// and the host draws with it afterwards.
TEST(CadHostStartup, TheWindowSystemStaysWhenTheApplicationThatBroughtItIsUnloaded) {
  CadHostRun host("startup-window-system-stays");
  // (what the script prints last is a word that is not in the script)
  host.write("load.scr",
             "ARX L CadTestWindowSystem.arx\nARX U CadTestWindowSystem.arx\nLINE 0,0 10,0\n\n"
             "(princ (strcat \"DO\" \"NE\"))\n");
  const std::string png = host.path("out.png");
  std::optional<RunningHost> running(std::in_place, host,
                                     std::vector<std::string>{"-p", CadHostRun::bin() + "/cadtest", "-s",
                                                              host.path("load.scr"), "--png", png});
  RunningHost& run = *running;
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.OutputReaches("DONE", 60)) << run.output;
  EXPECT_NE(run.output.find("窗口颜色 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("已卸载"), std::string::npos) << run.output;
  Mapped m = run.Maps();
  EXPECT_TRUE(m.Has("libPlatformUi.so")) << run.output;
  EXPECT_FALSE(m.Has("CadTestWindowSystem.arx")) << run.output;
  running.reset();  // the input ends: the picture is drawn and the host exits
  std::ifstream picture(png, std::ios::binary);
  char magic[8] = {};
  picture.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(CadHostStartup, TheDisplayLibraryIsTakenFromTheWindowSystemsFolderOnly) {
  // The window system's libraries copied into a folder without the display
  // library, found first; the build's folder, which has it, next on the path.
  CadHostRun host("startup-no-display-library");
  host.write("empty.scr", "");
  const std::string lib = host.path("lib");
  std::filesystem::create_directories(lib);
  for (const char* name : {"libPlatformCore.so", "libPlatformUi.so", "libPlatformCad.so", "libPlatformCadWindows.so"})
    std::filesystem::copy_file(CadHostRun::bin() + "/" + name, lib + "/" + name);
  CadHostRun::Launch launch;
  launch.environment["LD_LIBRARY_PATH"] = lib + ":" + CadHostRun::bin();
  auto r = host.run({"-s", host.path("empty.scr"), "--display", ":97"}, launch);
  EXPECT_EQ(r.status, 6) << r.transcript;
  EXPECT_NE(r.err.find(lib + "/libPlatformUiDisplay.so"), std::string::npos) << r.err;
}

TEST(CadHostStartup, ARunOnADisplayOpensTheDisplayLibrary) {
  ktn::testing::XDisplayServer x;
  if (!x.Start()) GTEST_SKIP() << x.Why();
  CadHostRun host("startup-display");
  host.write("empty.scr", "");
  RunningHost run(host, {"-s", host.path("empty.scr"), "--gui"}, x.Name());
  ASSERT_TRUE(run.Started());
  std::string found;
  // the frame, titled with the program's name and the drawing's
  ASSERT_EQ(x.Xdotool("search --sync --name '^cadhost( - \\[.*\\])?$'", found), 0) << run.output;
  Mapped m = run.Maps();
  EXPECT_TRUE(m.Has("libPlatformUiDisplay.so"));
  EXPECT_TRUE(m.Has("libxkbcommon.so"));
  EXPECT_TRUE(m.Has("libPlatformCadWindows.so"));
  EXPECT_TRUE(m.Has("libPlatformUi.so"));
  run.Kill();
}

}  // namespace
