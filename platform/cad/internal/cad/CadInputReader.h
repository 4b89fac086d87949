#pragma once
// The host's input reader (acedGrRead): the raw events of the keyboard and the mouse, one at a
// time, as a drag loop reads them. Scripts and the terminal give the events a line each:
//   pick x,y[,z]        left button: a point picked (type 3)
//   move x,y[,z]        the mouse moved there (type 5; only while tracking)
//   right [x,y[,z]]     right button (type 25), at the cursor when no point is given
//   key <code|name|c>   one key (type 2): a code ("key 90"), a name (enter, space, tab,
//                       backspace, delete) or a single character other than a digit
//   any other text      its characters, each one key; an empty line is the Enter key (13)
// Points may be relative to the cursor ("@10,0") or polar, as at a prompt. The Esc character
// cancels the read (RTCAN); so does the end of the input, so a script never leaves a drag loop
// waiting. Only what is already queued counts for a user break (acedUsrBrk): the reader never
// waits for the terminal there.
#include "cad/CadApi.h"
#include <deque>
#include <functional>
#include <string>
#include "cad/AcGePoint3d.h"
#include "cad/AdsCodes.h"

class CadCommandLine;

class KTN_CAD_API CadInputReader {
 public:
  // The track flags of acedGrRead.
  enum Track {
    kTrackMouse = 1,   // mouse moves are reported (type 5)
    kAllKeys = 2,      // every key is reported, function keys included
    kCursorType = 4,   // the type argument names the cursor shown while reading
    kNoOffScreen = 8,  // no message when the cursor leaves the drawing area
  };
  // The kinds of input (the type acedGrRead answers).
  enum Input { kKey = 2, kPick = 3, kDrag = 5, kRightButton = 25 };
  // The cursors of kCursorType.
  enum Cursor { kCrosshair = 0, kNoCursor = 1, kPickBox = 2 };

  explicit CadInputReader(CadCommandLine& line) : m_line(line) {}

  // One event: RTNORM with its type and value (RTSHORT key code, RT3DPOINT point), RTCAN on Esc
  // or at the end of the input, RTERROR for an unknown cursor type. A line that is no event is
  // refused with a message on the command line and the next line is read.
  int read(int track, int* type, resbuf* result);
  // Whether the user pressed Esc and no prompt has answered it yet; the Esc is taken.
  bool userBreak();

  // The cursor: where the mouse is, and the cursor shown by the last read.
  const AcGePoint3d& cursor() const { return m_cursor; }
  int cursorType() const { return m_cursorType; }
  // Whether a drag loop is waiting in read() for its next event: the mouse's moves, its buttons
  // and single keys are then events of their own, not answers to a prompt.
  bool reading() const { return m_reading; }
  // How many events the reader has answered since the start (or the last reset).
  int eventCount() const { return m_events; }

  // The mouse moved to a point given as at a prompt (absolute, "@dx,dy" from the cursor or
  // polar): the cursor goes there and the current document's input-point monitors are called.
  // False (with a message, the cursor kept) when the text is no point.
  bool moveCursor(const std::wstring& pointText);

  // Forgets the keys still waiting from a typed line; the cursor goes back to the origin.
  void reset();

  // For the time a point is asked: the mouse's moves among the answers ("move x,y") move the
  // cursor, and the prompt goes on waiting.
  class Tracking {
   public:
    Tracking(CadCommandLine& line, CadInputReader& reader);
    ~Tracking();
    Tracking(const Tracking&) = delete;
    Tracking& operator=(const Tracking&) = delete;

   private:
    CadCommandLine& m_line;
    std::function<void(const std::wstring&)> m_previous;
  };

 private:
  // Turns one line into an event; false (with the message) when it is none.
  bool parse(const std::wstring& line, int track, int& type, resbuf& result, bool& skip);
  // Calls the current document's input-point monitors with the cursor.
  void notifyMonitors();

  CadCommandLine& m_line;
  std::deque<int> m_keys;  // keys of a typed line not yet read
  AcGePoint3d m_cursor;
  int m_cursorType = kCrosshair;
  int m_events = 0;
  bool m_reading = false;
};
