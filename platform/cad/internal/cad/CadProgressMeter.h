#pragma once
// The progress meter of the host's status bar (acedSetStatusBarProgressMeter and its
// position, acedRestoreStatusBar). Headless, it is kept as state and as a record of its steps,
// and shown on the command line: the label with 0% when it starts, then the percentage each
// time it reaches a further tenth of the range.
#include "cad/CadApi.h"
#include <deque>
#include <string>

class CadCommandLine;

class KTN_CAD_API CadProgressMeter {
 public:
  struct Step {
    enum Kind { Start, Position, Restore } kind;
    std::wstring label;
    int min = 0, max = 0, pos = 0;
  };
  // The record keeps this many steps, the latest ones.
  static constexpr size_t kRecordLimit = 4096;

  explicit CadProgressMeter(CadCommandLine& line) : m_line(line) {}

  // Shows the meter with a label over min..max at min. False (nothing changes) when min > max.
  bool start(const std::wstring& label, int min, int max);
  // Moves the meter, held inside its range. False when no meter is shown.
  bool setPosition(int pos);
  // The status bar shows its own texts again; the meter is gone.
  void restore();

  bool active() const { return m_active; }
  const std::wstring& label() const { return m_label; }
  int minimum() const { return m_min; }
  int maximum() const { return m_max; }
  int position() const { return m_pos; }
  // The part of the range done, 0 to 100.
  int percent() const;
  const std::deque<Step>& record() const { return m_record; }

  void reset();

 private:
  void note(Step::Kind kind);

  CadCommandLine& m_line;
  bool m_active = false;
  std::wstring m_label;
  int m_min = 0, m_max = 0, m_pos = 0;
  int m_shownTenth = -1;  // the tenth of the range shown last on the command line
  std::deque<Step> m_record;
};
