// Benchmarks of the host's drawing files and selection (built, not run by ctest).
//   CadBench --dxf [N]   reads and writes a generated drawing of N mixed entities with extended
//                        data (default 100000), then lets python3-ezdxf read and save the same
//                        file in the same run, and prints both times and peak memories.
//   CadBench [benchmark options]   acedSSGet "X" with a layer and type filter over 10k, 100k, 1M.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cad/AcDbEntities.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include "cad/CadHost.h"

namespace {

void generate(AcDbDatabase& db, int n) {
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  acdbRegApp(L"KTN_QUANTITY");
  AcDbLayerTable* lt = nullptr;
  db.getLayerTable(lt, AcDb::kForWrite);
  AcDbObjectId layers[4];
  const wchar_t* names[4] = {L"墙体", L"轴线", L"门窗", L"标注"};
  for (int i = 0; i < 4; ++i) {
    auto* r = new AcDbLayerTableRecord();
    r->setName(names[i]);
    r->setColorIndex((Adesk::Int16)(i + 1));
    lt->add(layers[i], r);
    r->close();
  }
  lt->close();
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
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
  ms->close();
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
  if (!measure({"/usr/bin/python3", "-c", "import ezdxf, sys; ezdxf.readfile(sys.argv[1]).saveas(sys.argv[2])", in,
                theirs},
               ezTime, ezKb)) {
    std::fprintf(stderr, "ezdxf failed (python3-ezdxf installed?)\n");
    return 1;
  }
  std::printf("entities           %d\n", n);
  std::printf("ours   read+write  %8.3f s  peak %8ld KB\n", ourTime, ourKb);
  std::printf("ezdxf  read+save   %8.3f s  peak %8ld KB\n", ezTime, ezKb);
  std::printf("speed  %.1fx (target >= 10x)   memory %.2f of ezdxf (target <= 0.33)\n", ezTime / ourTime,
              (double)ourKb / (double)ezKb);
  if (!getenv("KTN_KEEP")) std::system(("rm -rf '" + dir + "'").c_str());
  return 0;
}

void BM_SSGetX(benchmark::State& state) {
  CadHost& h = CadHost::instance();
  acDocManager->closeAll();
  h.openDrawing(L"");
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  db->undoLog().setEnabled(false);
  generate(*db, (int)state.range(0));
  resbuf* filter = acutBuildList(RTDXF0, L"LINE,CIRCLE", 8, L"墙*", 0);
  for (auto _ : state) {
    ads_name ss;
    int r = acedSSGet(L"X", nullptr, nullptr, filter, ss);
    benchmark::DoNotOptimize(r);
    if (r == RTNORM) acedSSFree(ss);
  }
  acutRelRb(filter);
  state.SetComplexityN(state.range(0));
  acDocManager->closeAll();
}
BENCHMARK(BM_SSGetX)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--read-write") == 0) return readWrite(argv[2], argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "--dxf") == 0) return dxfBench(argc >= 3 ? std::atoi(argv[2]) : 100000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
