#pragma once
// The host program run over a drawing the tests make with ezdxf: layers on, off, frozen and
// locked, entities in model space, in a block and in two layouts with viewports, a draw order in
// model space. Strata.arx is loaded from the build's programs folder; ezdxf reads the saved
// drawing back and writes its state as lines of text, one per layer, entity, viewport and the
// draw order, so that a test compares what a command changed with what it should have.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CadHostRun.h"
#include "TestCommands.h"

namespace stratatest {

// ezdxf's drawing: made once per folder as in.dxf.
inline const char* kFixture = R"PY(
import ezdxf
doc = ezdxf.new('R2013', setup=True)
for name in ['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'VIEWPORTS']:
    doc.layers.add(name, color=2 if name != 'VIEWPORTS' else 7)
doc.layers.get('C').off()
doc.layers.get('D').freeze()
doc.layers.get('E').lock()
blk = doc.blocks.new('BLK')
blk.add_line((0, 0), (5, 5), dxfattribs={'layer': 'F'})
msp = doc.modelspace()
a = msp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'A'})
msp.add_line((0, 20), (10, 20), dxfattribs={'layer': 'B'})
msp.add_line((0, 40), (10, 40), dxfattribs={'layer': 'C'})
msp.add_line((0, 50), (10, 50), dxfattribs={'layer': 'D'})
msp.add_line((0, 60), (10, 60), dxfattribs={'layer': 'E', 'color': 5})
msp.add_line((0, 65), (10, 65), dxfattribs={'layer': 'E'})
msp.add_text('T', dxfattribs={'layer': 'A', 'insert': (0, 80), 'color': 3, 'linetype': 'DASHED', 'lineweight': 50})
msp.add_blockref('BLK', (50, 0), dxfattribs={'layer': 'B'})
h = msp.add_hatch(color=1, dxfattribs={'layer': 'H'})
h.paths.add_polyline_path([(100, 0), (110, 0), (110, 10), (100, 10)])
msp.set_redraw_order({h.dxf.handle: a.dxf.handle, a.dxf.handle: h.dxf.handle})
psp = doc.layout('Layout1')
psp.add_line((0, 0), (10, 0), dxfattribs={'layer': 'G'})
psp.add_viewport(center=(50, 50), size=(40, 40), view_center_point=(0, 0), view_height=100, dxfattribs={'layer': 'G'})
psp.add_viewport(center=(150, 50), size=(40, 40), view_center_point=(0, 0), view_height=100,
                 dxfattribs={'layer': 'G', 'flags': 16384})
l2 = doc.layouts.new('Layout2')
l2.add_viewport(center=(50, 50), size=(40, 40), view_center_point=(0, 0), view_height=100,
                dxfattribs={'layer': 'VIEWPORTS', 'flags': 16384})
doc.header['$CLAYER'] = '0'
)PY";

// The state of a drawing, as ezdxf reads it.
inline const char* kDump = R"PY(
import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
print('CLAYER', doc.header.get('$CLAYER', '0'))
for l in sorted(doc.layers, key=lambda l: l.dxf.name.lower()):
    print('LAYER', l.dxf.name, 'off' if l.is_off() else 'on', 'frozen' if l.is_frozen() else 'thawed',
          'locked' if l.is_locked() else 'unlocked', l.color, l.rgb)
def ents(space, tag):
    for e in space:
        print('ENT', tag, e.dxftype(), e.dxf.layer, e.dxf.get('color', 256), e.dxf.get('invisible', 0),
              e.dxf.get('linetype', 'BYLAYER').upper(), e.dxf.get('lineweight', -1))
ents(doc.modelspace(), 'model')
for layout in doc.layouts:
    if layout.name != 'Model': ents(layout, layout.name)
for b in doc.blocks:
    if not b.name.startswith('*'): ents(b, 'block:' + b.name)
for layout in doc.layouts:
    for v in layout.query('VIEWPORT'):
        print('VIEWPORT', layout.name, round(v.dxf.center.x), 'locked' if v.dxf.get('flags', 0) & 16384 else 'unlocked')
msp = doc.modelspace()
order = dict(msp.get_redraw_order())
print('ORDER', ' '.join(e.dxftype() + ':' + e.dxf.layer for e in
      sorted(msp, key=lambda e: int(order.get(e.dxf.handle, e.dxf.handle), 16))))
missing = [e.dxf.layer for e in doc.entitydb.values() if hasattr(e.dxf, 'layer') and e.dxf.layer not in doc.layers]
print('MISSING', sorted(set(missing)))
)PY";

class StrataHostRun {
 public:
  explicit StrataHostRun(const std::string& name) : m_host(name, "strata") {
    m_host.write("make.py", std::string(kFixture) + "doc.saveas('" + m_host.path("in.dxf") + "')\n");
    m_host.write("dump.py", kDump);
    int status = 0;
    const std::string out = ktntest::RunPython("exec(open('" + m_host.path("make.py") + "').read())\n", &status);
    EXPECT_EQ(status, 0) << out;
  }

  const cadtest::CadHostRun& host() const { return m_host; }
  std::string path(const std::string& file) const { return m_host.path(file); }

  // Runs the script over in.dxf with Strata.arx loaded first; saved as out.dxf.
  cadtest::CadHostRun::Result Run(const std::string& script) const {
    return m_host.runScript("ARX L Strata.arx\n" + script, "in.dxf", {"-p", cadtest::CadHostRun::bin()});
  }

  // The state of a drawing of the folder, line by line.
  std::vector<std::string> State(const std::string& file) const {
    int status = 0;
    const std::string out = ktntest::RunPython(
        "import sys\nsys.argv = ['dump', '" + m_host.path(file) + "']\nexec(open('" + m_host.path("dump.py") +
            "').read())\n",
        &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }

 private:
  cadtest::CadHostRun m_host;
};

// The state with some lines changed: each pair is a line as it was and as it should be now.
inline std::vector<std::string> Changed(std::vector<std::string> state,
                                        const std::vector<std::pair<std::string, std::string>>& changes) {
  for (const auto& [before, after] : changes) {
    bool found = false;
    for (std::string& line : state)
      if (line == before) {
        line = after;
        found = true;
        break;
      }
    EXPECT_TRUE(found) << "no line \"" << before << "\" in the drawing's state";
  }
  return state;
}

}  // namespace stratatest
