#pragma once
// The host program run by a test: a scratch work folder of the test's own (the registry store
// inside it, never the user's), the files the run needs written or copied into it, cadhost
// started with its arguments, standard input and a time limit, and what came back: the exit
// status, standard output, standard error, the command line as the terminal showed it (both
// streams as they came) and the saved drawing read again.
//
//   cadtest::CadHostRun host("wblock");
//   host.write("run.scr", "LINE 0,0 10,0\n\n");
//   auto r = host.run({"-s", host.path("run.scr"), "-o", host.path("out.dxf")});
//   EXPECT_EQ(r.status, 0) << r.transcript;
//   auto db = host.readDrawing("out.dxf");
#include <map>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace cadtest {

class CadHostRun {
 public:
  // What one run of the host gave.
  struct Result {
    int status = -1;         // the exit status; -1 when a signal or the time limit ended it
    int signal = 0;          // the signal that ended it, else 0
    bool timedOut = false;   // stopped at the time limit
    std::string out;         // standard output
    std::string err;         // standard error
    std::string transcript;  // both, in the order they came
    long peakKilobytes = 0;  // the most resident memory the process held
  };
  // How to start it.
  struct Launch {
    std::string input;                               // standard input, then its end
    int seconds = 240;                               // the time limit
    std::map<std::string, std::string> environment;  // variables set for the run
    std::vector<std::string> unset;                  // variables taken away for the run
    // The host started through this program (an absolute path) and its arguments, its own path
    // and arguments following them: a namespace of its own, a limit. Empty: started directly.
    std::vector<std::string> through;
    std::string folder;  // the working folder the host starts in; empty: the test's own
  };

  // A new empty folder <build>/test-tmp/<group>/<name> with the registry store in it; the
  // process's KTN_REGISTRY_DIR points there (the host and the test read the same store).
  explicit CadHostRun(const std::string& name, const std::string& group = "cadhost");

  const std::string& dir() const { return m_dir; }
  // A file of the folder (an absolute path is given back as it is).
  std::string path(const std::string& file) const;
  // The programs' folder of the build (cadhost, the applications' folders below it).
  static std::string bin();
  static std::string program();

  // Writes the bytes into a file of the folder; gives its path.
  std::string write(const std::string& file, const std::string& bytes) const;
  // Copies a file or folder (a fixture) into the folder, under its own name or the one given.
  std::string copyIn(const std::string& source, const std::string& as = "") const;
  // The bytes of a file of the folder; empty when it cannot be read.
  std::string read(const std::string& file) const;

  // Runs cadhost with the arguments as they are (no shell between).
  Result run(const std::vector<std::string>& arguments, const Launch& launch) const;
  Result run(const std::vector<std::string>& arguments) const { return run(arguments, Launch()); }
  // Writes the script as run.scr and runs cadhost over the drawing (none when empty) with it,
  // saving to out.dxf; the arguments go before the others.
  Result runScript(const std::string& script, const std::string& drawing = "",
                   const std::vector<std::string>& arguments = {}) const;
  // The same, started as the launch says.
  Result runScript(const std::string& script, const Launch& launch) const;

  // A drawing file read as the host reads it; null (the reason in why) when it cannot be.
  std::unique_ptr<AcDbDatabase> readDrawing(const std::string& file, std::wstring* why = nullptr) const;

 private:
  std::string m_dir;
};

}  // namespace cadtest
