#pragma once
// The host program run over a drawing in a scratch install folder: the drawing made with ezdxf (or
// brought by a tool), a script of commands, cadhost saving what they did, and ezdxf reading the
// saved drawing back.
#include <fstream>
#include <string>

#include "TakeoffFixture.h"
#include "TestCommands.h"
#include "TestPaths.h"

namespace takeofftest {

class HostRun {
 public:
  // A scratch install folder of the name with the sample catalogue.
  explicit HostRun(const std::string& name) : m_dir(InstallSample(name)) {}

  const std::string& dir() const { return m_dir; }
  static std::string bin() { return std::string(KTN_BINARY_DIR) + "/bin"; }

  // Runs python3 with a new drawing `doc` that the lines fill; it is saved as in.dxf.
  std::string MakeDrawing(const std::string& lines, int* status) const {
    return ktntest::RunPython(
        "import ezdxf\ndoc = ezdxf.new('R2013')\n" + lines + "doc.saveas('" + m_dir + "/in.dxf')\n", status);
  }

  // Runs the host with the arguments, the applications found beside the take-off's test
  // applications. Gives what the host printed.
  static std::string RunHost(const std::string& arguments, int* status) {
    return ktntest::RunCommand(bin() + "/cadhost -p " + bin() + "/takeofftest " + arguments + " </dev/null 2>&1",
                               status);
  }

  // Runs the host over the drawing (a file of the folder) with the script; the drawing is saved as
  // out.dxf.
  std::string RunScript(const std::string& script, int* status, const std::string& drawing = "in.dxf") const {
    std::ofstream(m_dir + "/run.scr") << script;
    return RunHost(m_dir + "/" + drawing + " -s " + m_dir + "/run.scr -o " + m_dir + "/out.dxf", status);
  }

  // Runs python3 with the saved drawing open as `doc`.
  std::string ReadSaved(const std::string& lines, int* status) const {
    return ktntest::RunPython("import ezdxf\ndoc = ezdxf.readfile('" + m_dir + "/out.dxf')\n" + lines, status);
  }

 private:
  std::string m_dir;
};

}  // namespace takeofftest
