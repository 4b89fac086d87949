// The CLIPBOARD selection of a display, for the presenter: the process's text
// offered to other programs, theirs read, in one piece or, when it is larger
// than the server takes in one request, in pieces (the incremental transfer).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace ktn::ui::detail {

class X11Clipboard {
 public:
  using Atoms = std::function<xcb_atom_t(const char*)>;
  using Clock = std::function<uint64_t()>;  // milliseconds
  // `window` (never shown) owns what the process copies and takes what it reads.
  X11Clipboard(xcb_connection_t* conn, xcb_window_t window, Atoms atom, Clock now);

  // The process's text is offered until another program copies.
  void Offer(const std::string& utf8);
  bool Owned() const { return m_owned; }
  // Another program's text; false when none holds any or it does not answer.
  // Events that are not the answer go to `other`.
  bool Read(std::string& utf8, const std::function<void(xcb_generic_event_t*)>& other);

  // The events of the selection: true when taken.
  bool Handle(xcb_generic_event_t* ev);

  // How many bytes go in one piece.
  size_t PieceSize() const { return m_piece; }

 private:
  struct Sending {
    std::string data;
    size_t at = 0;
    xcb_atom_t type = 0;
    uint64_t lastHeard = 0;
  };
  void Answer(const xcb_selection_request_event_t* e);
  void SendNext(xcb_window_t requestor, xcb_atom_t property);
  void DropStale();
  xcb_generic_event_t* WaitFor(const std::function<bool(xcb_generic_event_t*)>& wanted,
                               const std::function<void(xcb_generic_event_t*)>& other);

  xcb_connection_t* m_conn;
  xcb_window_t m_window;
  Atoms m_atom;
  Clock m_now;
  size_t m_piece;
  bool m_owned = false;
  std::string m_text;                                                // UTF-8
  std::map<std::pair<xcb_window_t, xcb_atom_t>, Sending> m_sending;  // by requestor and property
};

}  // namespace ktn::ui::detail
