/*
 * Tracks a progress range and prints its percentage to the command line only when the tens step
 * changes. It keeps a bounded record of each step.
 */
#include "cad/CadProgressMeter.h"

#include <algorithm>

#include "cad/CadCommandLine.h"

int CadProgressMeter::percent() const {
  if (!m_active) return 0;
  if (m_max == m_min) return 100;
  // Widened to long long so that wide int ranges cannot overflow. For example, min 0, max 200 and
  // pos 50 give 25.
  return (int)(((long long)m_pos - m_min) * 100 / ((long long)m_max - m_min));
}

void CadProgressMeter::note(Step::Kind kind) {
  // The oldest entry is dropped once kRecordLimit is reached.
  if (m_record.size() == kRecordLimit) m_record.pop_front();
  m_record.push_back({kind, m_label, m_min, m_max, m_pos});
}

bool CadProgressMeter::start(const std::wstring& label, int min, int max) {
  if (min > max) return false;
  m_active = true;
  m_label = label;
  m_min = min;
  m_max = max;
  m_pos = min;
  m_shownTenth = 0;
  note(Step::Start);
  m_line.print(m_label + L" 0%\n");
  return true;
}

bool CadProgressMeter::setPosition(int pos) {
  if (!m_active) return false;
  m_pos = std::clamp(pos, m_min, m_max);
  note(Step::Position);
  int p = percent();
  // Prints at most once per tens step. Going from 19% to 25% prints 25%, then 27% prints nothing.
  if (p / 10 != m_shownTenth) {
    m_shownTenth = p / 10;
    m_line.print(m_label + L" " + std::to_wstring(p) + L"%\n");
  }
  return true;
}

void CadProgressMeter::restore() {
  if (!m_active) return;
  m_active = false;
  note(Step::Restore);
  m_label.clear();
  m_min = m_max = m_pos = 0;
  m_shownTenth = -1;
}

void CadProgressMeter::reset() {
  m_active = false;
  m_label.clear();
  m_min = m_max = m_pos = 0;
  m_shownTenth = -1;
  m_record.clear();
}
