/*
 * Holds the start-up steps in the order they were added. Run resumes from the first step not yet
 * started, and StopAll unwinds from the last started one, writing each event to the journal. A
 * static gate lets tests fail a named step.
 */
#include "app/StartupSequence.h"

namespace {
CStartupSequence::Gate& TestGate() {
  static CStartupSequence::Gate gate;
  return gate;
}
}  // namespace

void CStartupSequence::SetGateForTest(Gate gate) { TestGate() = std::move(gate); }

void CStartupSequence::Add(LPCWSTR name, Start start, Stop stop) {
  m_steps.push_back(Step{name, std::move(start), std::move(stop)});
}

bool CStartupSequence::Run() {
  for (size_t i = m_nStarted; i < m_steps.size(); ++i) {
    const Step& step = m_steps[i];
    // When the gate answers false, the step's start is never called.
    bool ok = (!TestGate() || TestGate()(step.name)) && step.start();
    if (!ok) {
      m_journal.push_back(L"fail " + step.name);
      StopAll();
      return false;
    }
    m_journal.push_back(L"start " + step.name);
    // A failed step is not counted as started, so its own stop is never run.
    m_nStarted = i + 1;
  }
  return true;
}

void CStartupSequence::StopAll() {
  while (m_nStarted > 0) {
    const Step& step = m_steps[--m_nStarted];
    // A step without an undo is still written to the journal as stopped.
    if (step.stop) step.stop();
    m_journal.push_back(L"stop " + step.name);
  }
}
