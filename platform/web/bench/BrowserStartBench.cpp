// How long the HTML view's engine takes to start (built, not run by ctest).
//   WebBench          a headless chromium started until it is ready to navigate,
//                     and started until a module page has completed; each a few
//                     times, wall-clock milliseconds (the goal: ready in under a
//                     second on two cores); and a browser ready to navigate on an
//                     engine started ahead of it.
#include <web/ChromiumBrowser.h>
#include <web/ResourcePages.h>

#include <win/Module.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace ktn::web;

namespace {

void Probe() {}
const HtmlResource kPages[] = {{109, "<html><body><input id=TextLayer value=txt></body></html>"}};

class Completion : public BrowserEvents {
 public:
  bool done = false;
  void OnDocumentComplete(const std::wstring&, bool top) override { done = done || top; }
};

void StartToReady(benchmark::State& state) {
  if (!ChromiumAvailable()) {
    state.SkipWithError("chromium is not installed");
    return;
  }
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ChromiumBrowser browser;
    if (browser.Start() != WebStatus::Ok) state.SkipWithError("the engine did not start");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// A view opened while an engine started ahead of it (PrestartEngine) waits.
void PrestartedToReady(benchmark::State& state) {
  if (!ChromiumAvailable()) {
    state.SkipWithError("chromium is not installed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    PrestartEngine();
    std::this_thread::sleep_for(std::chrono::seconds(6));  // the host goes on loading meanwhile
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    ChromiumBrowser browser;
    if (browser.Start() != WebStatus::Ok) state.SkipWithError("the engine did not start");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void StartToModulePage(benchmark::State& state) {
  if (!ChromiumAvailable()) {
    state.SkipWithError("chromium is not installed");
    return;
  }
  HINSTANCE module = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Probe));
  RegisterHtmlResources(module, kPages, 1);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ChromiumBrowser browser;
    Completion events;
    browser.SetEvents(&events);
    browser.Navigate(ResourceUrl(module, 109));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!events.done && std::chrono::steady_clock::now() < deadline) {
      browser.PumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!events.done) state.SkipWithError("the page did not complete");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  UnregisterHtmlResources(module);
}

}  // namespace

// The engine's shutdown (the browser's destructor) is left out of the times.
BENCHMARK(StartToReady)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(PrestartedToReady)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(StartToModulePage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

namespace {

// --help: what is measured, then the benchmark library's options.
void PrintUsage() {
  std::fputs(
      "usage: WebBench [benchmark options]\n"
      "A headless chromium started until it is ready to navigate, started until a module page has\n"
      "completed, and made ready on an engine started ahead of it; wall-clock milliseconds.\n"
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
