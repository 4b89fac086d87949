#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

#include <functional>
#include <vector>

// Named start-up steps run in order; each one that started is undone in the
// reverse order, whether the start-up failed on a later step or the
// application ends. A journal keeps what ran ("start X", "stop X").
class DESKHUB_API CStartupSequence {
 public:
  using Start = std::function<bool()>;
  using Stop = std::function<void()>;

  void Add(LPCWSTR name, Start start, Stop stop = nullptr);
  // Runs the steps; on the first failure ("fail X" in the journal) undoes the
  // started ones and returns false.
  bool Run();
  // Undoes the started steps, last first; a second call does nothing.
  void StopAll();

  const std::vector<CString>& Journal() const { return m_journal; }
  // Tests make a step fail before it starts: false from the gate fails it.
  using Gate = std::function<bool(LPCWSTR name)>;
  static void SetGateForTest(Gate gate);

 private:
  struct Step {
    CString name;
    Start start;
    Stop stop;
  };
  std::vector<Step> m_steps;
  size_t m_nStarted = 0;
  std::vector<CString> m_journal;
};
