/*
 * Turns command-line answers into the input events of a tracking read: picks, drags, right clicks
 * and key codes, returned as a type and a resbuf. read serves queued key codes first; otherwise it
 * takes the next answer, where points from acedCommand become picks, small integers become keys,
 * and text lines go through parse, which either yields one event or queues each character as a
 * key. The cursor position is shared state: pick, move and right words are read against it, and
 * moveCursor, reached through a Tracking object while a prompt is open, updates it and tells the
 * input point monitors.
 */
#include "cad/CadInputReader.h"

#include <cwctype>

#include "cad/AcApDocManager.h"
#include "cad/CadAnswer.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadRubberBand.h"
#include "cad/CadViewRepaint.h"

namespace {
std::wstring trim(const std::wstring& s) {
  size_t b = s.find_first_not_of(L" \t");
  if (b == std::wstring::npos) return L"";
  size_t e = s.find_last_not_of(L" \t");
  return s.substr(b, e - b + 1);
}

std::wstring lower(std::wstring s) {
  for (auto& c : s) c = (wchar_t)std::towlower(c);
  return s;
}

// Key codes are stored in the resbuf as a short, so 0x7FFF is the largest that fits.
constexpr int kMaxKey = 0x7FFF;  // a key code is a short

// "key" followed by a code, a name or one character that is no digit.
bool keyCode(const std::wstring& arg, int& code) {
  static const struct {
    const wchar_t* name;
    int code;
  } names[] = {{L"enter", 13}, {L"space", 32}, {L"tab", 9}, {L"backspace", 8}, {L"delete", 127}};
  std::wstring a = lower(arg);
  for (const auto& n : names)
    if (a == n.name) {
      code = n.code;
      return true;
    }
  if (a.empty()) return false;
  // "key 65" gives 65; more than five digits is refused before stoi, so it cannot overflow, while
  // "99999" passes stoi but fails the range, as does 0.
  if (a.find_first_not_of(L"0123456789") == std::wstring::npos) {
    if (a.size() > 5) return false;
    code = std::stoi(a);
    return code >= 1 && code <= kMaxKey;
  }
  // Only a single non-digit character reaches here, since a single digit took the branch above;
  // its own code is used, with its case kept because arg is not lowercased.
  if (arg.size() == 1 && arg[0] <= kMaxKey) {
    code = arg[0];
    return true;
  }
  return false;
}

void setKey(resbuf& rb, int code) {
  rb.restype = RTSHORT;
  rb.resval.rint = (short)code;
}

void setPoint(resbuf& rb, const AcGePoint3d& p) {
  rb.restype = RT3DPOINT;
  rb.resval.rpoint[0] = p.x;
  rb.resval.rpoint[1] = p.y;
  rb.resval.rpoint[2] = p.z;
}
}  // namespace

void CadInputReader::reset() {
  m_keys.clear();
  m_cursor = AcGePoint3d();
  m_cursorType = kCrosshair;
  m_events = 0;
}

void CadInputReader::notifyMonitors() {
  if (AcApDocument* doc = curDoc()) doc->inputPointManager()->cursorMoved(m_cursor, m_line.lastPoint());
}

bool CadInputReader::moveCursor(const std::wstring& pointText) {
  AcGePoint3d p;
  // Parsed relative to the cursor, so "@5,0" moves it 5 units from where it is.
  if (!CadInputValue::parsePoint(trim(pointText), m_cursor, p)) {
    m_line.printError(L"; 错误: 无效的输入: move " + pointText + L"\n");
    return false;
  }
  m_cursor = p;
  notifyMonitors();
  // a rubber band follows the cursor
  if (CadRubberBand::kind() != CadRubberBand::kNone)
    if (AcApDocument* doc = curDoc()) CadViewRepaint::request(doc);
  return true;
}

CadInputReader::Tracking::Tracking(CadCommandLine& line, CadInputReader& reader)
    : m_line(line),
      m_previous(line.setPointTracker([&reader](const std::wstring& where) { reader.moveCursor(where); })) {}

// Puts back the tracker that was installed before, so nested Tracking scopes unwind in order.
CadInputReader::Tracking::~Tracking() { m_line.setPointTracker(std::move(m_previous)); }

// Consumes an Escape only when it is the next character waiting; any other input stays queued.
bool CadInputReader::userBreak() { return m_line.takeEscape(); }

bool CadInputReader::parse(const std::wstring& line, int track, int& type, resbuf& rb, bool& skip) {
  skip = false;
  std::wstring t = trim(line);
  size_t sp = t.find_first_of(L" \t");
  std::wstring word = lower(t.substr(0, sp));
  std::wstring arg = sp == std::wstring::npos ? L"" : trim(t.substr(sp));
  if (word == L"pick" || word == L"move" || word == L"right") {
    AcGePoint3d p = m_cursor;
    // "right" without an argument clicks at the cursor; pick and move need a point.
    if (!(word == L"right" && arg.empty()) && !CadInputValue::parsePoint(arg, m_cursor, p)) return false;
    // The cursor follows even a move that nobody tracks.
    m_cursor = p;
    if (word == L"move" && !(track & kTrackMouse)) {
      // The mouse moved, but nobody asked to hear of it.
      skip = true;
      return true;
    }
    type = word == L"pick" ? kPick : word == L"move" ? kDrag : kRightButton;
    setPoint(rb, p);
    return true;
  }
  if (word == L"key") {
    int code = 0;
    if (!keyCode(arg, code)) return false;
    type = kKey;
    setKey(rb, code);
    return true;
  }
  // Typed text: a key for each character; an empty line is the Enter key.
  if (line.empty()) {
    m_keys.push_back(13);
  } else {
    // Every character is checked before any is queued, so a refused line queues nothing.
    for (wchar_t c : line)
      if (c > kMaxKey) return false;
    // The untrimmed line is used, so blanks become space keys; for "ab", read returns 'a' from the
    // queue on this call and 'b' on the next.
    for (wchar_t c : line) m_keys.push_back(c);
  }
  skip = true;  // the keys are read from the queue
  return true;
}

int CadInputReader::read(int track, int* type, resbuf* result) {
  if (track & kCursorType) {
    int c = type ? *type : kCrosshair;
    // An unknown cursor type fails before anything is read.
    if (c != kCrosshair && c != kNoCursor && c != kPickBox) return RTERROR;
    m_cursorType = c;
  } else {
    m_cursorType = kCrosshair;
  }
  // (a read may start inside another's input: it is the inner one that waits)
  struct Reading {
    bool& flag;
    bool outer = flag;
    ~Reading() { flag = outer; }
  } reading{m_reading};
  m_reading = true;
  while (true) {
    int t = 0;
    resbuf rb{};
    if (!m_keys.empty()) {
      t = kKey;
      setKey(rb, m_keys.front());
      m_keys.pop_front();
    } else {
      // A blank does not end the answer here, so a whole line reaches parse.
      CadAnswer a = m_line.nextAnswer(false);
      if (a.cancelled()) return RTCAN;
      if (a.kind == CadAnswer::Point) {
        // A point handed over by acedCommand is a pick.
        m_cursor = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
        t = kPick;
        setPoint(rb, m_cursor);
      } else if (a.kind == CadAnswer::Int && a.integer >= 1 && a.integer <= kMaxKey) {
        t = kKey;
        setKey(rb, (int)a.integer);
      } else {
        bool skip = false;
        if (a.kind != CadAnswer::Text || !parse(a.text, track, t, rb, skip)) {
          m_line.printError(L"; 错误: 无效的输入: " + a.text + L"\n");
          // An invalid answer is reported and the next one read; the call ends only with an event
          // or a cancel.
          continue;
        }
        if (skip) continue;
      }
    }
    ++m_events;
    if (t == kDrag) notifyMonitors();
    if (type) *type = t;
    // Only the type and value are copied; the result's link to a following resbuf is left as it
    // was.
    if (result) {
      result->restype = rb.restype;
      result->resval = rb.resval;
    }
    return RTNORM;
  }
}
