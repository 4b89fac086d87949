// Dragging files between windows on an X11 display (the XDND protocol,
// version 5, "text/uri-list"): as a target, the display windows of the
// process take files dragged from any program and hand them to the window
// under the drop as WM_DROPFILES; as a source, a window of the process drags
// its files onto any program's window that takes them, its own included.
// Runs under the presenter's lock, on the presenter's connection.
#pragma once

#include <ui/WinUser.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ktn::ui::detail {

struct Window;

class X11DragDrop {
 public:
  // Whether the top-level window, or a window in it, accepts dropped files.
  // Under the window tree's lock.
  static bool TakesFiles(const Window* top);

  struct Host {
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    xcb_window_t own = 0;  // a window of the process's, never shown: the source's name in the protocol
    std::function<xcb_atom_t(const char*)> atom;
    std::function<HWND(xcb_window_t)> windowOf;  // the top-level window an X window shows (null: not ours)
    xcb_cursor_t taken = XCB_NONE, refused = XCB_NONE;  // the pointer while over a window that takes the files, or not
    std::function<bool(uint8_t keycode)> isEscape;      // the key that gives up a drag
  };
  explicit X11DragDrop(Host host) : m_host(std::move(host)) {}

  // Tells other programs whether a display window takes dropped files.
  void SetAware(xcb_window_t window, bool aware);

  // Handles an event that belongs to a drag, either side; false for any other
  // (which the presenter then handles as usual).
  bool HandleEvent(xcb_generic_event_t* ev);

  // Starts dragging a URI list from a display window on which a mouse button
  // is held down; false when the pointer cannot be taken. Escape gives it up.
  bool BeginDrag(xcb_window_t from, std::string uriList);
  bool Dragging() const { return m_out.active; }
  // Ends a drag whose other side went quiet; call between events.
  void Tick();
  // Whether the last drag's files were taken.
  bool Taken() const { return m_out.taken; }
  // The button whose release ended the last drag (0: none the drag heard), and where.
  uint8_t ReleasedButton(POINT* at) const {
    *at = POINT{m_out.x, m_out.y};
    return m_out.button;
  }

 private:
  struct Outgoing {
    bool active = false, taken = false;
    std::string data;
    xcb_window_t grab = 0;
    xcb_window_t target = 0;
    uint32_t version = 0;
    bool waitingStatus = false, movedSince = false, accepted = false, released = false, dropSent = false;
    int16_t x = 0, y = 0;
    uint32_t time = 0;
    uint64_t deadline = 0;
    bool showsTaken = false, keyboard = false;
    uint8_t button = 0;
  };
  struct Incoming {
    xcb_window_t source = 0, window = 0;
    HWND top = nullptr, taker = nullptr;
    uint32_t version = 0;
    bool offersFiles = false, converting = false;
    POINT pt{};
    uint64_t since = 0;  // when the data was asked for
  };

  void Send(xcb_window_t to, const char* type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4);
  // source side
  void Moved(int16_t x, int16_t y, uint32_t time);
  void Released(uint32_t time);
  void SendPosition();
  void Drop();
  void EndDrag(bool taken);
  void ShowAccepted(bool accepted);
  xcb_window_t AwareWindowAt(int16_t x, int16_t y, uint32_t* version);
  void AnswerRequest(const xcb_selection_request_event_t* e);
  // target side
  void Entered(const xcb_client_message_event_t* e);
  void Positioned(const xcb_client_message_event_t* e);
  void Dropped(const xcb_client_message_event_t* e);
  void DataArrived(const xcb_selection_notify_event_t* e);
  void Finish(bool taken);

  Host m_host;
  Outgoing m_out;
  Incoming m_in;
};

}  // namespace ktn::ui::detail
