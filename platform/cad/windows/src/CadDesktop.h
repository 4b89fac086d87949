// The host as a desktop program: its frame on a display, titled with the drawing's name, with the
// drawing view above, the command line below it (the session's lines, scrolled to the last, in a
// fixed-width font, and the line being typed) and the status bar at the bottom, whose message pane
// shows the tips and prompts the applications put there. The person's input reaches the command line as the
// terminal's would: a line typed and Enter, Esc; Space and a right click in the view answer as
// Enter does (Space types a blank where the prompt takes blanks, or in a LISP expression); Up and
// Down bring back the lines typed before; F2 opens the text window of the whole session. A left
// click in the view at a prompt answers with that point; the wheel zooms about the cursor and the
// middle button drags the view. The mouse moving over the view moves the host's cursor: the input-point
// monitors hear of it and what they draw shows. While an application's drag loop reads the mouse
// and the keyboard (acedGrRead), the moves, the left and right buttons and each key are its events.
#pragma once

#include "cad/CadApi.h"
#include <ui/WinUser.h>

#include <memory>
#include <optional>
#include <string>

#include "CadHistoryLines.h"
#include "CadInputRecall.h"
#include "cad/CadDesktopSession.h"

class AcApDocument;
class CadCommandBar;
class CadCommandLine;
class CadStatusBar;
class CadTextWindow;

class KTN_CAD_API CadDesktop : public CadDesktopSession {
 public:
  CadDesktop();
  ~CadDesktop() override;
  // The height of the command line under the view, in pixels.
  static constexpr int kCommandLineHeight = 92;

  // Shows the host's windows on a display (empty: the one DISPLAY names) and adds the command
  // line to the frame; false with a message when the display cannot be opened.
  bool start(const std::wstring& display, std::wstring& error) override;
  // Takes the windows off the display.
  void stop() override;
  // The command line's input: runs the windows until the person gives a line; false when the
  // frame is closed or the display went away (the end of input).
  bool nextInput(CadCommandLine& line, std::wstring& more) override;
  // Whether the input ended because the display went away (its server ended).
  static bool lostDisplay();
  bool displayLost() const override { return lostDisplay(); }

  // The text of a point of the view's window (client pixels) as the command line reads it (UCS).
  static std::wstring pointText(HWND view, POINT client);
  // The frame's title for a document: the program and the drawing's name (its path as this
  // system writes it); the program alone without a document.
  static std::wstring titleOf(const AcApDocument* doc);

 private:
  void layout();
  // The history and the text window follow the transcript; the title follows the drawing.
  void showHistory(const std::wstring& transcript);
  void showTitle();
  // F2: opens the text window, or closes it when it is open.
  void toggleTextWindow();
  // The line typed answers the prompt (Enter, Space, a right click); it is kept for Up and Down.
  void answer(std::wstring& more);
  // Up and Down in the box: the line typed before, or after.
  void recall(bool older);
  // Whether Space answers the prompt waiting (else it types a blank).
  bool spaceAnswers(const CadCommandLine& line) const;
  void zoom(HWND view, POINT client, int notches);
  void pan(HWND view, POINT from, POINT to);
  // A drag loop's event at a pixel of the view ("pick", "move", "right"), as a line of input.
  static bool event(const wchar_t* kind, HWND view, POINT client, std::wstring& more);
  // The mouse moved over the view: true with the drag loop's event when one reads the mouse,
  // else the host's cursor moves there (the input-point monitors hear of it).
  bool moveTo(HWND view, POINT client, std::wstring& more);
  // A key for a drag loop: one key event for a character, Enter, or Esc to cancel it.
  bool dragKey(const MSG& m, std::wstring& more);

  HWND m_frame = nullptr, m_history = nullptr, m_input = nullptr;
  HFONT m_fixedFont = nullptr;
  std::unique_ptr<CadCommandBar> m_commandBar;
  std::unique_ptr<CadStatusBar> m_statusBar;
  std::unique_ptr<CadTextWindow> m_textWindow;
  CadHistoryLines m_lines;
  CadInputRecall m_recall;
  std::wstring m_title;
  SIZE m_laidOut{};
  bool m_panning = false;
  POINT m_panFrom{};
  // a move of the mouse over the view not taken yet, and a message that came after it
  bool m_moveWaiting = false;
  POINT m_moveAt{};
  std::optional<MSG> m_held;
  std::wstring m_cursorAt;  // the drawing's point the cursor was last moved to
  size_t m_shownLength = static_cast<size_t>(-1);
};
