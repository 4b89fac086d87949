#include "cad/AcEdInputPointManager.h"

#include <algorithm>

#include "cad/AcGiViewportDraw.h"
#include "cad/CadHost.h"
#include "cad/CadSelectionSets.h"
#include "cad/CadTransientGraphics.h"
#include "cad/CadViewRepaint.h"

Acad::ErrorStatus AcEdInputPointManager::addPointMonitor(AcEdInputPointMonitor* monitor) {
  if (!monitor) return Acad::eInvalidInput;
  if (std::find(m_monitors.begin(), m_monitors.end(), monitor) != m_monitors.end()) return Acad::eDuplicateKey;
  m_monitors.push_back(monitor);
  return Acad::eOk;
}

Acad::ErrorStatus AcEdInputPointManager::removePointMonitor(AcEdInputPointMonitor* monitor) {
  auto it = std::find(m_monitors.begin(), m_monitors.end(), monitor);
  if (!monitor || it == m_monitors.end()) return Acad::eInvalidInput;
  m_monitors.erase(it);
  return Acad::eOk;
}

AcEdInputPointManager::AcEdInputPointManager(AcApDocument* doc)
    : m_doc(doc), m_graphics(std::make_unique<CadTransientGraphics>()) {}

AcEdInputPointManager::~AcEdInputPointManager() = default;

void AcEdInputPointManager::cursorMoved(const AcGePoint3d& point, const AcGePoint3d& lastPoint) {
  // What the view shows over the drawing changes when there was some or there is some now.
  struct Repaint {
    const AcApDocument* doc;
    const CadTransientGraphics& g;
    bool before = shown();
    bool shown() const { return !g.primitives().empty() || !g.tooltip().empty(); }
    ~Repaint() {
      if (before || shown()) CadViewRepaint::request(doc);
    }
  } repaint{m_doc, *m_graphics};
  m_graphics->clear();
  m_answers.clear();
  ++m_history;
  // A monitor may remove itself (or another) while it is called: the ones still added are called.
  const std::vector<AcEdInputPointMonitor*> monitors = m_monitors;
  if (monitors.empty()) return;
  AcDbObjectIdArray picked;
  for (const AcDbObjectId& id : CadHost::instance().selectionSets().pickAt(point)) picked.append(id);
  // The host's own tool tip says nothing here (no object snap): what the monitors give is shown,
  // each text added below the one before when the monitor asks for it, else in its place.
  std::wstring tooltip;
  for (AcEdInputPointMonitor* m : monitors) {
    if (std::find(m_monitors.begin(), m_monitors.end(), m) == m_monitors.end()) continue;
    AcGiViewportDraw draw(*m_graphics);
    AcEdInputPoint input(m_doc, &draw, point, point, lastPoint, m_history, picked);
    AcEdInputPointMonitorResult result;
    m_answers.push_back(m->monitorInputPoint(input, result));
    const std::wstring text = result.additionalTooltipString();
    if (text.empty()) continue;
    if (result.appendToTooltipStr() && !tooltip.empty())
      tooltip += L"\n" + text;
    else
      tooltip = text;
  }
  m_graphics->setTooltip(tooltip, point);
}
