// deskhub: the desktop client. It keeps its icon in the tray; a second start
// asks the running client to show itself (or to open a page) and ends.
#include "app/DeskhubApp.h"

#include <ui/Presenter.h>
#include <win/CodePage.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "Usage: deskhub [--display NAME] [--open PAGE] [--tray] [--no-update]\n"
    "The desktop client of the suite. It keeps its icon in the tray; when a\n"
    "client already runs for the user, that one is asked to show its window\n"
    "(or the named page) and this one ends.\n"
    "  --display NAME  show the windows on that X display (default: $DISPLAY;\n"
    "                  headless when there is none)\n"
    "  --open PAGE     open the displayed page of that name\n"
    "  --tray          start in the tray, the window hidden\n"
    "  --no-update     skip the update check\n"
    "  -h, --help      print this text\n";

}  // namespace

int main(int argc, char** argv) {
  CDeskhubApp::Options options;
  std::string display;
  bool haveDisplay = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option that needs a value but comes last fails its own test and drops to the
    // unknown-argument branch, which exits with 2.
    if (!std::strcmp(argv[i], "--display") && i + 1 < argc) {
      display = argv[++i];
      haveDisplay = true;
    } else if (!std::strcmp(argv[i], "--open") && i + 1 < argc) {
      // The page name becomes the request line "open PAGE" that a later client forwards; a second
      // --open replaces the first.
      options.request = "open " + std::string(argv[++i]);
    } else if (!std::strcmp(argv[i], "--tray")) {
      options.startInTray = true;
    } else if (!std::strcmp(argv[i], "--no-update")) {
      options.checkForUpdate = false;
    } else {
      std::fprintf(stderr, "deskhub: unknown argument %s\n%s", argv[i], kUsage);
      return 2;
    }
  }
  // The display presenter is tried only when a display is named or DISPLAY is set; its failure is
  // only reported, and start-up goes on.
  if (haveDisplay || std::getenv("DISPLAY")) {
    std::string error;
    // A named display is passed as text; without one the presenter gets nullptr.
    if (!ktn::ui::StartDisplayPresenter(haveDisplay ? display.c_str() : nullptr, &error))
      std::fprintf(stderr, "deskhub: no display (%s); running without windows on screen\n", error.c_str());
  }
  CDeskhubApp app(options);
  int code;
  // A failed start-up still calls ExitInstance; the exit code is 0 when the request went to a
  // running client and 1 for any other failure.
  if (!app.InitInstance()) {
    app.ExitInstance();
    code = app.WasForwarded() ? 0 : 1;
  } else {
    code = app.Run();
  }
  // Reached on both paths, after the message loop or the failed start-up.
  ktn::ui::StopDisplayPresenter();
  return code;
}
