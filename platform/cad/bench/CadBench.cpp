// Benchmarks of the host's drawing files and selection (built, not run by ctest).
//   CadBench --dxf [N]   reads and writes a generated drawing of N mixed entities with extended
//                        data (default 100000), then lets python3-ezdxf and libdime (DimeReadWrite,
//                        built beside this program when libdime-dev is installed) read and save
//                        the same file in the same run, once each, and prints the times and peak
//                        memories (tools/bench-dxf.sh takes the three in turns over several rounds).
//   CadBench [benchmark options]   acedSSGet "X" with a layer and type filter over 10k, 100k, 1M;
//                        "W" and "C" with a window over the middle of 10k and 100k;
//                        "per_entity" is the time per entity of the drawing.
//   CadBench --ssget-scaling   the same selection at 10k, 100k, 1M in one table: time and
//                        instructions per entity (instructions from the hardware counter, or
//                        counted by valgrind's callgrind where the counter is not available),
//                        and the drawing's memory per entity. Instructions per entity that stay
//                        flat while the time per entity rises point at the memory hierarchy:
//                        a large drawing no longer fits in the caches.
//   CadBench --ssget-once N   one selection over N entities (what callgrind counts).
//   CadBench --write-mixed N OUT   writes the drawing --dxf reads (N mixed entities) to OUT, for
//                        tools/bench-dxf.sh.
//   CadBench --mtext [MB]     writes a drawing holding one MTEXT of MB megabytes of text (default
//                        50) and of a tenth of that: the times grow with the size, not its square.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include "cad/CadHost.h"
#include "cad/CadUndoLog.h"

namespace {

void generate(AcDbDatabase& db, int n) {
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  acdbRegApp(L"KTN_QUANTITY");
  AcDbObjectId layers[4];
  {
    AcDbLayerTablePointer lt(&db, AcDb::kForWrite);
    const wchar_t* names[4] = {L"墙体", L"轴线", L"门窗", L"标注"};
    for (int i = 0; i < 4; ++i) {
      auto* r = new AcDbLayerTableRecord();
      r->setName(names[i]);
      r->setColorIndex((Adesk::Int16)(i + 1));
      lt->add(layers[i], r);
      r->close();
    }
  }
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    AcDbEntity* e = nullptr;
    switch (i % 5) {
      case 0:
        e = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 5, y + 3, 0));
        break;
      case 1:
        e = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 2.5);
        break;
      case 2: {
        auto* p = new AcDbPolyline();
        p->addVertexAt(0, AcGePoint2d(x, y));
        p->addVertexAt(1, AcGePoint2d(x + 4, y), 0.5);
        p->addVertexAt(2, AcGePoint2d(x + 4, y + 4));
        p->setClosed(true);
        e = p;
        break;
      }
      case 3:
        e = new AcDbText(AcGePoint3d(x, y, 0), L"构件编号", AcDbObjectId(), 2.5);
        break;
      default:
        e = new AcDbArc(AcGePoint3d(x, y, 0), 3, 0, 1.5);
        break;
    }
    e->setLayer(layers[i % 4]);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, e);
    resbuf* xd = acutBuildList(1001, L"KTN_QUANTITY", 1000, L"墙", 1040, (double)i, 1070, i % 7, 0);
    e->setXData(xd);
    acutRelRb(xd);
    e->close();
  }
}

// Runs a program with its arguments; gives its wall time in seconds and its peak memory in KB.
bool measure(const std::vector<std::string>& argv, double& seconds, long& kb) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  int st = 0;
  rusage u{};
  wait4(pid, &st, 0, &u);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kb = u.ru_maxrss;
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

std::string self() {
  char buf[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, n) : std::string();
}

// The measured work of our side: read a drawing and write it again.
int readWrite(const std::string& in, const std::string& out) {
  AcDbDatabase db(false);
  std::wstring r(in.begin(), in.end()), w(out.begin(), out.end());
  return db.readDwgFile(r.c_str()) == Acad::eOk && db.dxfOut(w.c_str()) == Acad::eOk ? 0 : 1;
}

// The drawing --dxf reads, written to a file of its own.
int writeMixed(int n, const std::string& out) {
  AcDbDatabase db;
  generate(db, n);
  std::wstring w(out.begin(), out.end());
  const bool ok = db.saveAs(w.c_str()) == Acad::eOk;
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", out.c_str());
  return ok ? 0 : 1;
}

int dxfBench(int n) {
  std::string dir = "/tmp/ktn-cadbench-" + std::to_string(getpid());
  std::string in = dir + "/in.dxf", ours = dir + "/ours.dxf", theirs = dir + "/theirs.dxf";
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 1;
  {
    AcDbDatabase db;
    generate(db, n);
    std::wstring w(in.begin(), in.end());
    if (db.saveAs(w.c_str()) != Acad::eOk) return 1;
  }
  double ourTime = 0, ezTime = 0;
  long ourKb = 0, ezKb = 0;
  if (!measure({self(), "--read-write", in, ours}, ourTime, ourKb)) {
    std::fprintf(stderr, "our read and write failed\n");
    return 1;
  }
  if (!measure(
          {"/usr/bin/python3", "-c", "import ezdxf, sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])", in, theirs},
          ezTime, ezKb)) {
    std::fprintf(stderr, "ezdxf failed (python3-ezdxf installed?)\n");
    return 1;
  }
  std::string dime = self();
  dime = dime.substr(0, dime.rfind('/') + 1) + "DimeReadWrite";
  double dimeTime = 0;
  long dimeKb = 0;
  bool haveDime = access(dime.c_str(), X_OK) == 0;
  if (haveDime && !measure({dime, in, dir + "/dime.dxf"}, dimeTime, dimeKb)) {
    std::fprintf(stderr, "libdime failed\n");
    haveDime = false;
  }
  std::printf("entities           %d\n", n);
  std::printf("ours   read+write  %8.3f s  peak %8ld KB\n", ourTime, ourKb);
  std::printf("ezdxf  read+save   %8.3f s  peak %8ld KB\n", ezTime, ezKb);
  if (haveDime) std::printf("libdime read+write %8.3f s  peak %8ld KB\n", dimeTime, dimeKb);
  std::printf("speed  %.1fx ezdxf (target >= 15x, goal 20x)   memory %.2f of ezdxf (target <= 0.33)\n",
              ezTime / ourTime, (double)ourKb / (double)ezKb);
  if (haveDime)
    std::printf("libdime takes %.2fx our time and %.2fx our peak memory (goal: both above 1)\n", dimeTime / ourTime,
                (double)dimeKb / (double)ourKb);
  else
    std::printf("libdime: not measured (DimeReadWrite not built: install libdime-dev)\n");
  if (!getenv("KTN_KEEP")) std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}

// ---- selection scaling: time and instructions per entity
const wchar_t* kTypes = L"LINE,CIRCLE";
const wchar_t* kLayers = L"墙*";

// A new drawing of n entities as the working one.
AcDbDatabase* selectionDrawing(int n) {
  acDocManager->closeAll();
  CadHost::instance().openDrawing(L"");
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  db->undoLog().setEnabled(false);
  generate(*db, n);
  return db;
}

int selectOnce(const resbuf* filter) {
  ads_name ss;
  int r = acedSSGet(L"X", nullptr, nullptr, filter, ss);
  Adesk::Int32 len = 0;
  if (r == RTNORM) {
    acedSSLength(ss, &len);
    acedSSFree(ss);
  }
  return len;
}

long residentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The hardware instruction counter of this process (user side), when the machine gives one.
struct InstructionCounter {
  int fd = -1;
  InstructionCounter() {
    perf_event_attr a{};
    a.type = PERF_TYPE_HARDWARE;
    a.size = sizeof a;
    a.config = PERF_COUNT_HW_INSTRUCTIONS;
    a.disabled = 1;
    a.exclude_kernel = 1;
    a.exclude_hv = 1;
    fd = (int)syscall(SYS_perf_event_open, &a, 0, -1, -1, 0);
  }
  ~InstructionCounter() {
    if (fd >= 0) close(fd);
  }
  bool available() const { return fd >= 0; }
  void start() {
    ioctl(fd, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
  }
  long long stop() {
    ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
    long long v = 0;
    return read(fd, &v, sizeof v) == (ssize_t)sizeof v ? v : -1;
  }
};

// Instructions of one selection over n entities, counted by callgrind in a child run; -1 without valgrind.
long long callgrindInstructions(int n) {
  if (access("/usr/bin/valgrind", X_OK) != 0) return -1;
  std::string out = "/tmp/ktn-cadbench-cg-" + std::to_string(getpid()) + "-" + std::to_string(n);
  double seconds = 0;
  long kb = 0;
  if (!measure({"/usr/bin/valgrind", "-q", "--tool=callgrind", "--toggle-collect=acedSSGet*",
                "--callgrind-out-file=" + out, self(), "--ssget-once", std::to_string(n)},
               seconds, kb))
    return -1;
  long long total = -1;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      total = std::atoll(line.c_str() + line.find(':') + 1);
  std::remove(out.c_str());
  return total;
}

int ssgetOnce(int n) {
  selectionDrawing(n);
  resbuf* filter = acutBuildList(RTDXF0, kTypes, 8, kLayers, 0);
  int found = selectOnce(filter);
  acutRelRb(filter);
  acDocManager->closeAll();
  return found > 0 ? 0 : 1;
}

int ssgetScaling() {
  const int sizes[] = {10000, 100000, 1000000};
  InstructionCounter counter;
  std::printf("acedSSGet \"X\" with (0 . \"LINE,CIRCLE\") (8 . \"墙*\") over mixed entities with extended data\n");
  std::printf("instructions: %s\n\n",
              counter.available() ? "hardware counter" : "callgrind (no hardware counter here)");
  std::printf("%10s %9s %12s %10s %14s %12s\n", "entities", "selected", "ms/select", "ns/entity", "instr/entity",
              "KB/entity");
  for (int n : sizes) {
    long before = residentKb();
    selectionDrawing(n);
    double kbPerEntity = (double)(residentKb() - before) / n;
    resbuf* filter = acutBuildList(RTDXF0, kTypes, 8, kLayers, 0);
    int found = selectOnce(filter);  // warm
    // The best of a few runs: the least disturbed by other work on the machine.
    double best = 1e9;
    long long instr = -1;
    int runs = std::max(3, 2000000 / n);
    for (int k = 0; k < runs; ++k) {
      if (counter.available()) counter.start();
      auto t0 = std::chrono::steady_clock::now();
      selectOnce(filter);
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (counter.available()) instr = counter.stop();
      best = std::min(best, s);
    }
    acutRelRb(filter);
    acDocManager->closeAll();
    if (!counter.available()) instr = callgrindInstructions(n);
    char instrText[32] = "-";
    if (instr > 0) std::snprintf(instrText, sizeof instrText, "%.0f", (double)instr / n);
    std::printf("%10d %9d %12.3f %10.1f %14s %12.2f\n", n, found, best * 1e3, best * 1e9 / n, instrText, kbPerEntity);
    std::fflush(stdout);
  }
  std::printf(
      "\nFlat instructions per entity with a rising time per entity: the cost is the memory\n"
      "hierarchy (the drawing outgrows the caches), not more work per entity.\n");
  return 0;
}

void BM_SSGetX(benchmark::State& state) {
  selectionDrawing((int)state.range(0));
  resbuf* filter = acutBuildList(RTDXF0, kTypes, 8, kLayers, 0);
  for (auto _ : state) {
    ads_name ss;
    int r = acedSSGet(L"X", nullptr, nullptr, filter, ss);
    benchmark::DoNotOptimize(r);
    if (r == RTNORM) acedSSFree(ss);
  }
  acutRelRb(filter);
  state.SetComplexityN(state.range(0));
  state.counters["per_entity"] = benchmark::Counter(
      (double)state.range(0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  acDocManager->closeAll();
}
BENCHMARK(BM_SSGetX)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// acedSSGet "W" (second argument 0) and "C" (1) with a window over the middle of the drawing, all
// of it in view: each entity near the window is tested on its drawn geometry.
void BM_SSGetWindow(benchmark::State& state) {
  int n = (int)state.range(0);
  selectionDrawing(n);
  double width = 10000, height = (n / 1000) * 10.0;
  CadHost::instance().variables().view().showWindow(AcGePoint2d(-10, -10), AcGePoint2d(width + 10, height + 10));
  ads_point a = {width / 4 + 1.5, height / 4 + 1.5, 0}, b = {3 * width / 4 + 1.5, 3 * height / 4 + 1.5, 0};
  const wchar_t* mode = state.range(1) ? L"C" : L"W";
  for (auto _ : state) {
    ads_name ss;
    int r = acedSSGet(mode, a, b, nullptr, ss);
    benchmark::DoNotOptimize(r);
    if (r == RTNORM) acedSSFree(ss);
  }
  state.counters["per_entity"] =
      benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  acDocManager->closeAll();
}
BENCHMARK(BM_SSGetWindow)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// BOUNDARY picked in the middle room of a plan of rooms x rooms rooms: walls as lines running
// the whole plan (each crossing every wall the other way), a round column in every room; the
// loop round the point and its island are made and then taken away again.
void BM_Boundary(benchmark::State& state) {
  int rooms = (int)state.range(0);
  acDocManager->closeAll();
  CadHost::instance().openDrawing(L"");
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
    auto put = [&](AcDbEntity* e) {
      ms->appendAcDbEntity(e);
      e->close();
    };
    double size = rooms * 4000.0;
    for (int k = 0; k <= rooms; ++k) {
      put(new AcDbLine(AcGePoint3d(-500, k * 4000.0, 0), AcGePoint3d(size + 500, k * 4000.0, 0)));
      put(new AcDbLine(AcGePoint3d(k * 4000.0, -500, 0), AcGePoint3d(k * 4000.0, size + 500, 0)));
    }
    for (int i = 0; i < rooms; ++i)
      for (int j = 0; j < rooms; ++j)
        put(new AcDbCircle(AcGePoint3d(i * 4000.0 + 2000, j * 4000.0 + 2000, 0), AcGeVector3d::kZAxis, 200));
  }
  double mid = (rooms / 2) * 4000.0 + 500;
  ads_point pick = {mid, mid, 0};
  for (auto _ : state) {
    int r = acedCommand(RTSTR, L"-BOUNDARY", RT3DPOINT, pick, RTSTR, L"", RTNONE);
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    acedCommand(RTSTR, L"U", RTNONE);
    state.ResumeTiming();
  }
  state.counters["curves"] = 2 * (rooms + 1) + rooms * rooms;
  acDocManager->closeAll();
}
BENCHMARK(BM_Boundary)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- a large MTEXT written
double writeMText(size_t chars) {
  AcDbDatabase db;
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  std::wstring text;
  text.reserve(chars);
  const std::wstring piece = L"钢筋混凝土 C30 \\P";
  while (text.size() < chars) text += piece;
  {
    AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForWrite);
    auto* m = new AcDbMText();
    m->setContents(text.c_str());
    AcDbObjectId id;
    ms->appendAcDbEntity(id, m);
    m->close();
  }
  std::string out;
  auto t0 = std::chrono::steady_clock::now();
  CadDxfWriter(&db).writeString(out);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  return s;
}

int mtextBench(int mb) {
  size_t big = (size_t)mb << 20, small = big / 10;
  double ts = writeMText(small), tb = writeMText(big);
  std::printf("MTEXT of %zu characters written in %8.3f s\n", small, ts);
  std::printf("MTEXT of %zu characters written in %8.3f s  (%.1fx the time for 10x the text)\n", big, tb, tb / ts);
  return 0;
}

namespace {

// --help: this program's own modes, then the benchmark library's options.
void PrintUsage() {
  std::fputs(
      "usage: CadBench --dxf [N]          reads and writes a drawing of N mixed entities (default 100000)\n"
      "                                   beside python3-ezdxf and libdime, once each; times and peak\n"
      "                                   memories (tools/bench-dxf.sh takes them in turns)\n"
      "       CadBench --read-write IN OUT  reads a drawing and writes it again (what --dxf measures)\n"
      "       CadBench --write-mixed N OUT  writes the drawing --dxf reads, of N entities, to OUT\n"
      "       CadBench --ssget-scaling    acedSSGet \"X\" at 10k, 100k, 1M entities: time, instructions\n"
      "                                   and memory per entity\n"
      "       CadBench --ssget-once N     one selection over N entities\n"
      "       CadBench --mtext [MB]       writes one MTEXT of MB megabytes (default 50) and of a tenth\n"
      "       CadBench [benchmark options]  the selection benchmarks (\"X\" with filters, \"W\", \"C\")\n"
      "benchmark options:\n",
      stdout);
  benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-h") == 0) {
      PrintUsage();
      return 0;
    }
  if (argc == 4 && std::strcmp(argv[1], "--read-write") == 0) return readWrite(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--write-mixed") == 0) return writeMixed(std::atoi(argv[2]), argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "--dxf") == 0) return dxfBench(argc >= 3 ? std::atoi(argv[2]) : 100000);
  if (argc == 3 && std::strcmp(argv[1], "--ssget-once") == 0) return ssgetOnce(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "--ssget-scaling") == 0) return ssgetScaling();
  if (argc >= 2 && std::strcmp(argv[1], "--mtext") == 0) return mtextBench(argc >= 3 ? std::atoi(argv[2]) : 50);
  benchmark::Initialize(&argc, argv, PrintUsage);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("(time and instructions per entity side by side: CadBench --ssget-scaling)\n");
  return 0;
}
