// The host program: its options, start-up (drawing, applications, the command line), the
// run of a script or of the terminal, and the end (save, unload).
#pragma once

#include <string>
#include <vector>

class CadHostProgram {
 public:
  struct Options {
    std::wstring drawing;               // empty: a new drawing
    std::wstring script;                // empty: the terminal
    std::wstring saveAs;                // where the drawing is saved at the end; empty: not saved
    std::vector<std::wstring> support;  // in front of the support path
    std::vector<std::wstring> load;     // applications loaded at start
    bool interactive = false;           // read the terminal after the script
    bool recover = false;               // open a damaged drawing as far as it can be read
    bool help = false;
    std::wstring png;  // where a picture of the view is written at the end; empty: none
    int pngWidth = 1024, pngHeight = 768;
    // On a display: the frame with the drawing view and the command line, read instead of the
    // terminal (after the script, when there is one).
    bool desktop = false;
    std::wstring display;  // empty: the one DISPLAY names
  };
  // Parses the arguments; false with a message for a bad one.
  static bool ParseArguments(const std::vector<std::wstring>& args, Options& o, std::wstring& error);
  static std::wstring Usage();
  // The text of a script file; false with a message for a file that is missing, is not a file
  // (a folder) or cannot be read.
  static bool ReadScript(const std::wstring& file, std::wstring& text, std::wstring& error);
  // Runs the host; the process exit code (see Usage).
  static int Run(const Options& o, const std::wstring& programFolder);
};
