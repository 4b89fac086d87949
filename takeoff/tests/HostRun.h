#pragma once
// The host program run over a drawing in a scratch install folder: the drawing made with ezdxf (or
// brought by a tool), a script of commands, cadhost saving what they did, and ezdxf reading the
// saved drawing back.
#include <string>
#include <vector>

#include "CadHostRun.h"
#include "TakeoffFixture.h"
#include "TestCommands.h"

namespace takeofftest {

class HostRun {
 public:
  // A scratch install folder of the name with the sample catalogue.
  explicit HostRun(const std::string& name) : m_host(name, "takeoff"), m_dir(InstallSample(name)) {}

  const std::string& dir() const { return m_dir; }
  static std::string bin() { return cadtest::CadHostRun::bin(); }

  // Runs python3 with a new drawing `doc` that the lines fill; it is saved as in.dxf.
  std::string MakeDrawing(const std::string& lines, int* status) const {
    return ktntest::RunPython(
        "import ezdxf\ndoc = ezdxf.new('R2013')\n" + lines + "doc.saveas('" + m_dir + "/in.dxf')\n", status);
  }

  // Runs the host with the arguments, the applications found beside the take-off's test
  // applications; status is its exit status. Gives what the host printed.
  std::string RunHost(const std::vector<std::string>& arguments, int* status) const {
    std::vector<std::string> all{"-p", bin() + "/takeofftest"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const cadtest::CadHostRun::Result r = m_host.run(all);
    *status = r.status;
    return r.transcript;
  }

  // Runs the host over the drawing (a file of the folder) with the script; the drawing is saved as
  // out.dxf.
  std::string RunScript(const std::string& script, int* status, const std::string& drawing = "in.dxf") const {
    return RunHost({m_host.path(drawing), "-s", m_host.write("run.scr", script), "-o", m_host.path("out.dxf")}, status);
  }

  // Runs python3 with the saved drawing open as `doc`.
  std::string ReadSaved(const std::string& lines, int* status) const {
    return ktntest::RunPython("import ezdxf\ndoc = ezdxf.readfile('" + m_dir + "/out.dxf')\n" + lines, status);
  }

 private:
  cadtest::CadHostRun m_host;
  std::string m_dir;
};

}  // namespace takeofftest
