// The drawing view's benchmark (built, not run by ctest): the view of a drawing of N entities, a
// mix of lines, arcs and texts (Chinese and Latin) on four layers, zoomed to its extents and
// written as a 1920 x 1080 PNG picture, for 10k, 100k and 1M entities. Each run draws the
// entities afresh (worldDraw), paints them and writes the file; "per_entity" is the time per
// entity, and the fitted complexity says whether the cost grows linearly.
//   CadViewBench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDrawingView.h"
#include "cad/CadHost.h"

namespace {

// A square grid of cells, one entity to a cell, so the drawing grows in both directions.
std::unique_ptr<AcDbDatabase> generate(int n) {
  auto db = std::make_unique<AcDbDatabase>();
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  AcDbObjectId layers[4];
  {
    AcDbLayerTablePointer lt(db.get(), AcDb::kForWrite);
    const wchar_t* names[4] = {L"墙体", L"轴线", L"门窗", L"标注"};
    for (int i = 0; i < 4; ++i) {
      auto* r = new AcDbLayerTableRecord();
      r->setName(names[i]);
      r->setColorIndex((Adesk::Int16)(i + 1));
      lt->add(layers[i], r);
      r->close();
    }
  }
  const int side = (int)std::ceil(std::sqrt((double)n));
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    const double x = (i % side) * 10.0, y = (i / side) * 10.0;
    AcDbEntity* e = nullptr;
    switch (i % 3) {
      case 0:
        e = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 8, y + 6, 0));
        break;
      case 1:
        e = new AcDbArc(AcGePoint3d(x + 5, y + 5, 0), 4, 0.3, 2.8);
        break;
      default:
        e = new AcDbText(AcGePoint3d(x, y + 2, 0), i % 2 ? L"构件编号" : L"W-12", AcDbObjectId(), 4);
        break;
    }
    e->setLayer(layers[i % 4]);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, e);
    e->close();
  }
  return db;
}

AcDbDatabase* drawing(int n) {
  static std::map<int, std::unique_ptr<AcDbDatabase>> made;
  auto& db = made[n];
  if (!db) db = generate(n);
  return db.get();
}

void BM_ViewToPng(benchmark::State& state) {
  const int n = (int)state.range(0);
  AcDbDatabase* db = drawing(n);
  const int side = (int)std::ceil(std::sqrt((double)n));
  CadView view;
  view.setCenter(AcGePoint2d(side * 5.0, side * 5.0), side * 10.0 * 1.05);
  const std::string file = "/tmp/cadviewbench-" + std::to_string(::getpid()) + ".png";
  for (auto _ : state) {
    std::wstring error;
    if (!CadDrawingView::writePng(db, view, nullptr, std::wstring(file.begin(), file.end()), 1920, 1080, error)) {
      state.SkipWithError("the picture could not be written");
      break;
    }
  }
  ::unlink(file.c_str());
  state.SetComplexityN(n);
  state.counters["per_entity"] =
      benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ViewToPng)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->MinTime(0.5)
    ->UseRealTime();

// --help: what is measured, then the benchmark library's options.
void PrintUsage() {
  std::fputs(
      "usage: CadViewBench [benchmark options]\n"
      "The drawing view of 10k, 100k and 1M lines, arcs and texts on four layers, zoomed to their\n"
      "extents and written as a 1920 x 1080 PNG picture; per_entity is the time per entity.\n"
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
  benchmark::Initialize(&argc, argv, PrintUsage);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
