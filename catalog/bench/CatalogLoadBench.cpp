// Loads a component catalogue of 200 types x 500 components and a top tool
// bar of 50 buttons x 200 menu items, and compares the time with a bare
// pugixml parse of the same files: the first load into empty catalogues, each
// in a fresh process of its own taken in turns with a fresh process's bare
// parse, and then reloads into full catalogues in one process.
#include <malloc.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

#include "CompInfoData.h"
#include "TopToolbarData.h"
#include <xml/XTPPropExchangeXMLNode.h>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string Header() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"; }

void MakeCompInfo(const fs::path& file) {
  std::string s = Header() + "<SettingInfo CompactMode=\"1\" Unit=\"0\" Prec=\"3\">\r\n";
  for (int t = 0; t < 200; ++t) {
    s += "\t<CompType LayerName=\"KTN_构件类型" + std::to_string(t) + "\" Type=\"" + std::to_string(t % 3) +
         "\" LayerColor=\"" + std::to_string(1 + t % 255) + "\" Width=\"0.2\">\r\n";
    for (int i = 0; i < 500; ++i)
      s += "\t\t<Item Name=\"构件" + std::to_string(t) + "-" + std::to_string(i) + " 300*600\" LayerColor=\"" +
           std::to_string(1 + i % 255) + "\" Width=\"0.25\"/>\r\n";
    s += "\t</CompType>\r\n";
  }
  s += "</SettingInfo>\r\n";
  Write(file, s);
}

std::vector<fs::path> MakeToolbar(const fs::path& dir) {
  std::vector<fs::path> files{dir / "TopToolbar.xml"};
  std::string s = Header() + "<SettingInfo CompactMode=\"1\" ToolbarName=\"工具条\" ImagePath=\"Images\">\r\n";
  for (int b = 0; b < 50; ++b) {
    const std::string name = "按钮" + std::to_string(b);
    s += "\t<MenuClass Name=\"" + name + "\" XmlFile=\"Menu" + std::to_string(b) +
         ".xml\" IconURL=\"http://127.0.0.1/icons/b.png\" Icon=\"b.png\" ToolTips=\"提示\" EnableClose=\"1\" "
         "ShowSideToolbar=\"1\"/>\r\n";
    std::string m = Header() + "<SettingInfo SpecName=\"建筑\">\r\n\t<MenuInfo>\r\n";
    for (int g = 0; g < 20; ++g) {
      m += "\t\t<MenuItem Text=\"菜单" + std::to_string(g) + "\" Command=\"\">\r\n";
      for (int i = 0; i < 9; ++i)
        m += "\t\t\t<MenuItem Text=\"命令" + std::to_string(g) + "-" + std::to_string(i) +
             "\" Command=\"KTN_CMD\" IconURL=\"http://127.0.0.1/icons/i.png\" Icon=\"i.png\" ToolTips=\"说明\"/>\r\n";
      m += "\t\t</MenuItem>\r\n";
    }
    m += "\t</MenuInfo>\r\n</SettingInfo>\r\n";
    files.push_back(dir / ("Menu" + std::to_string(b) + ".xml"));
    Write(files.back(), m);
  }
  s += "</SettingInfo>\r\n";
  Write(files.front(), s);
  return files;
}

template <typename F>
double Best(F f, int runs) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

const char kUsage[] =
    "usage: CatalogLoadBench [--rounds N]\n"
    "Writes a component catalogue of 200 types x 500 components and a top tool bar of 50 buttons x\n"
    "200 menu items into a temporary folder, then:\n"
    "  the first load: N rounds (default 7, at least 5), each a fresh process loading both into\n"
    "  empty catalogues, taken in turns with a fresh process parsing the same files with bare\n"
    "  pugixml; the medians and ranges of the operations' wall and CPU time (the processes' start\n"
    "  is no part of either) and their ratio (the goal: at most 2);\n"
    "  reloads: 30 loads into full catalogues in this process, in turns with bare parses, the best\n"
    "  of each and their ratio.\n"
    "Exit status 1 when a load fails, 2 for bad usage.\n"
    "       CatalogLoadBench --first load|parse FOLDER   one first load or bare parse of the files\n"
    "                                                     in FOLDER (what a round runs)\n";

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

fs::path CompInfoIn(const fs::path& dir) { return dir / "CompInfo.xml"; }

std::vector<fs::path> ToolbarFilesIn(const fs::path& dir) {
  std::vector<fs::path> files{dir / "TopToolbar.xml"};
  for (int b = 0; b < 50; ++b) files.push_back(dir / ("Menu" + std::to_string(b) + ".xml"));
  return files;
}

// One first load (or bare parse) in this fresh process: prints its wall and CPU milliseconds.
int FirstOnce(const std::string& what, const fs::path& dir) {
  const fs::path compInfo = CompInfoIn(dir);
  const std::vector<fs::path> toolbarFiles = ToolbarFilesIn(dir);
  const unsigned options = CXTPPropExchangeXMLNode::GetParseOptions();
  bool ok = true;
  const double cpu0 = CpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  if (what == "load") {
    TCHAR error[260] = {0};
    ok = CCompInfoData::GetSingleton().LoadFromFile(CString(compInfo.c_str()), error);
    ok = CTopToolbarData::GetSingleton().LoadFromFile(CString(toolbarFiles.front().c_str()), error) && ok;
  } else {
    std::vector<fs::path> all = toolbarFiles;
    all.push_back(compInfo);
    for (const fs::path& f : all) {
      pugi::xml_document doc;
      ok = doc.load_file(f.c_str(), options) && ok;
    }
  }
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = CpuMs() - cpu0;
  std::printf("%.3f %.3f\n", wall, cpu);
  return ok ? 0 : 1;
}

// Runs this program with --first WHAT DIR; its wall and CPU milliseconds.
bool FirstInChild(const std::string& self, const char* what, const fs::path& dir, double& wall, double& cpu) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string dirText = dir.string();
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--first"), const_cast<char*>(what),
                  const_cast<char*>(dirText.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  if (rc != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::sscanf(out.c_str(), "%lf %lf", &wall, &cpu) == 2;
}

struct Spread {
  double median, lo, hi;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--first") == 0 &&
      (std::strcmp(argv[2], "load") == 0 || std::strcmp(argv[2], "parse") == 0))
    return FirstOnce(argv[2], argv[3]);
  int firstRounds = 7;
  if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) firstRounds = std::atoi(argv[2]);
  if ((argc != 1 && argc != 3) || (argc == 3 && std::strcmp(argv[1], "--rounds") != 0) || firstRounds < 5) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path dir = fs::temp_directory_path() / ("ktn-catalog-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path compInfo = CompInfoIn(dir);
  MakeCompInfo(compInfo);
  std::vector<fs::path> toolbarFiles = MakeToolbar(dir);
  std::vector<fs::path> all = toolbarFiles;
  all.push_back(compInfo);

  // The first load into empty catalogues, as a user's session meets it: a fresh process each
  // time, in turns with a fresh process's bare parse.
  std::string self(4096, '\0');
  self.resize(std::max<ssize_t>(0, ::readlink("/proc/self/exe", self.data(), self.size() - 1)));
  std::vector<double> loadWall, loadCpu, parseWall, parseCpu;
  bool ok = true;
  for (int round = 0; round < firstRounds && ok; ++round) {
    double wall = 0, cpu = 0;
    ok = FirstInChild(self, "load", dir, wall, cpu);
    loadWall.push_back(wall);
    loadCpu.push_back(cpu);
    ok = ok && FirstInChild(self, "parse", dir, wall, cpu);
    parseWall.push_back(wall);
    parseCpu.push_back(cpu);
  }
  if (!ok) {
    std::fprintf(stderr, "CatalogLoadBench: a first load or parse failed\n");
    fs::remove_all(dir);
    return 1;
  }

  const int runs = 30;
  // The bare parse reads each file with the parse options the catalogue
  // load uses, so both sides build the same document.
  const unsigned options = CXTPPropExchangeXMLNode::GetParseOptions();
  auto bareParse = [options](const std::vector<fs::path>& files) {
    for (const fs::path& f : files) {
      pugi::xml_document doc;
      doc.load_file(f.c_str(), options);
    }
  };
  auto loadComp = [&] {
    TCHAR error[260] = {0};
    ok = CCompInfoData::GetSingleton().LoadFromFile(CString(compInfo.c_str()), error) && ok;
  };
  auto loadBar = [&] {
    TCHAR error[260] = {0};
    ok = CTopToolbarData::GetSingleton().LoadFromFile(CString(toolbarFiles.front().c_str()), error) && ok;
  };
  // Parsing the files one after another, the parser's buffers come from
  // fresh memory pages each time: the C library gives a large document's
  // memory back to the system as the document goes. For the reloads the
  // library keeps what it holds, so that the bare parse runs on memory it
  // has used before. (A large document's load takes its memory from runs
  // of large pages of its own, given back as it goes: it meets fresh pages
  // each time. The ratio is taken on the reloads; the parse on fresh pages
  // is printed for reference only.)
  const double bareFresh = Best([&] { bareParse(all); }, runs);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  double bareComp = 1e30, bareBar = 1e30, ourComp = 1e30, ourBar = 1e30;
  for (int round = 0; round < runs; ++round) {
    ourComp = std::min(ourComp, Best(loadComp, 1));
    bareComp = std::min(bareComp, Best([&] { bareParse({compInfo}); }, 1));
    ourBar = std::min(ourBar, Best(loadBar, 1));
    bareBar = std::min(bareBar, Best([&] { bareParse(toolbarFiles); }, 1));
  }
  // For reference: a load into emptied catalogues, whose every text is
  // allocated again (emptying them, untimed, has just freed the old ones).
  double firstComp = 1e30, firstBar = 1e30;
  for (int round = 0; round < runs; ++round) {
    CCompInfoData::GetSingleton().Release();
    firstComp = std::min(firstComp, Best(loadComp, 1));
    CTopToolbarData::GetSingleton().Release();
    firstBar = std::min(firstBar, Best(loadBar, 1));
  }
  const double bare = bareComp + bareBar;
  const double ours = ourComp + ourBar;
  uintmax_t compBytes = fs::file_size(compInfo), barBytes = 0;
  for (const fs::path& f : toolbarFiles) barBytes += fs::file_size(f);
  const Spread lw = SpreadOf(loadWall), lc = SpreadOf(loadCpu), pw = SpreadOf(parseWall), pc = SpreadOf(parseCpu);
  std::printf(
      "First load into empty catalogues against a bare pugixml parse of the same files (parse options\n"
      "0x%x), each in a fresh process, %d rounds taken in turns; medians [least-greatest]:\n",
      options, firstRounds);
  std::printf("  %-11s wall %7.1f ms [%.1f-%.1f]  CPU %7.1f ms [%.1f-%.1f]\n", "first load", lw.median, lw.lo, lw.hi,
              lc.median, lc.lo, lc.hi);
  std::printf("  %-11s wall %7.1f ms [%.1f-%.1f]  CPU %7.1f ms [%.1f-%.1f]\n", "bare parse", pw.median, pw.lo, pw.hi,
              pc.median, pc.lo, pc.hi);
  std::printf("ratio first load / bare parse: wall %.2f, CPU %.2f (goal: at most 2)\n\n", lw.median / pw.median,
              lc.median / pc.median);
  std::printf(
      "Reload into full catalogues against a bare pugixml parse of the same files, in this process,\n"
      "each the best of %d warm runs, the two taken in turns:\n",
      runs);
  char label[3][64];
  std::snprintf(label[0], sizeof label[0], "component catalogue, 1 file, %.1f MB", compBytes / 1e6);
  std::snprintf(label[1], sizeof label[1], "top tool bar, %zu files, %.1f MB", toolbarFiles.size(), barBytes / 1e6);
  std::snprintf(label[2], sizeof label[2], "both");
  std::printf("  %-36s bare parse %5.1f ms, load %5.1f ms (%.2fx)\n", label[0], bareComp, ourComp, ourComp / bareComp);
  std::printf("  %-36s bare parse %5.1f ms, load %5.1f ms (%.2fx)\n", label[1], bareBar, ourBar, ourBar / bareBar);
  std::printf("  %-36s bare parse %5.1f ms, load %5.1f ms\n", label[2], bare, ours);
  std::printf("ratio reload / bare parse: %.2f\n", ours / bare);
  std::printf("for reference, a bare parse of all files in a row, on fresh memory pages: %.1f ms\n", bareFresh);
  std::printf("for reference, a load into catalogues emptied in this process: %.1f ms (%.2fx the bare parse)\n",
              firstComp + firstBar,
              (firstComp + firstBar) / bare);
  std::vector<CCompTypeNode> types;
  CCompInfoData::GetSingleton().GetAllCompTypeNodes(types);
  std::vector<CTopMenuNode> menus;
  CTopToolbarData::GetSingleton().GetButtonNode(0, menus);
  std::printf("loaded: component types: %zu with %d components each; buttons: %d with %zu menus each\n", types.size(),
              types.empty() ? 0 : types.front().GetNodeCount(), CTopToolbarData::GetSingleton().GetButtonNodeCount(),
              menus.size());
  CCompInfoData::GetSingleton().Release();
  CTopToolbarData::GetSingleton().Release();
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
