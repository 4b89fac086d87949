// ktn-webservice: serves a folder over HTTP on 127.0.0.1 for the demo and for
// tests that run it as a separate process.
//
//   ktn-webservice --root DIR [--port N] [--fault PATH=FAULT]... [--until-stdin-closes]
//
// FAULT is "404", "500", "empty", "drop:OFFSET", "stall:OFFSET" or "redirect:PATH", optionally
// followed by "*TIMES". The first line written is "PORT <n>"; the service runs
// until it is interrupted (or, with --until-stdin-closes, its standard input
// closes: so a parent that dies takes it along).
#include "WebService.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {
const char kUsage[] =
    "usage: ktn-webservice --root DIR [--port N] [--fault PATH=FAULT]... [--until-stdin-closes]\n"
    "Serves DIR over HTTP on 127.0.0.1 (port N, or one the system chooses) and prints \"PORT <n>\".\n"
    "FAULT is 404, 500, empty, drop:OFFSET, stall:OFFSET or redirect:PATH, optionally followed by\n"
    "*TIMES. Runs until interrupted, or with --until-stdin-closes until its standard input closes.\n";
}  // namespace

int main(int argc, char** argv) {
  std::string root = ".";
  int port = 0;
  bool untilStdinCloses = false;
  std::vector<std::pair<std::string, ktn::Fault>> faults;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--until-stdin-closes") {
      untilStdinCloses = true;
    } else if (arg == "--fault" && i + 1 < argc) {
      std::string form = argv[++i];
      size_t eq = form.find('=');
      ktn::Fault fault;
      if (eq == std::string::npos || !ktn::Fault::Parse(form.substr(eq + 1), fault)) {
        std::fprintf(stderr, "ktn-webservice: bad fault \"%s\"\n", form.c_str());
        return 2;
      }
      faults.emplace_back(form.substr(0, eq), fault);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  ktn::WebService web(root);
  for (auto& [path, fault] : faults) web.SetFault(path, fault);
  if (!web.Start(port)) {
    std::fprintf(stderr, "ktn-webservice: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("PORT %d\n", web.Port());
  std::fflush(stdout);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  if (untilStdinCloses) {
    std::thread watcher([] {
      char c;
      while (::read(0, &c, 1) > 0) {
      }
      ::kill(::getpid(), SIGTERM);
    });
    watcher.detach();
  }
  int sig = 0;
  sigwait(&set, &sig);
  web.Stop();
  return 0;
}
