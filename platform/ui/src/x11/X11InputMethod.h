// The X input method (XIM) of a display, for the presenter: an input context
// per display window that has had the keyboard's focus, the key presses of
// that window handed to the input method, the text it composes handed back.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _xcb_xim_t;

namespace ktn::ui::detail {

class X11InputMethod {
 public:
  struct Handlers {
    // a key the input method did not take (or could not be given): it goes
    // the way of every other key
    std::function<void(const xcb_key_press_event_t&)> key;
    // text the input method composed, for the window with the focus
    std::function<void(xcb_window_t, const std::wstring&)> text;
    // where the text being composed is shown: the caret of the window's
    // focused control, in the display window's coordinates (false: none)
    std::function<bool(xcb_window_t, int16_t&, int16_t&)> spot;
  };

  // The input method XMODIFIERS names ("@im=name"); null when it names none.
  // Until its server runs (now or later) keys take their usual way.
  static std::unique_ptr<X11InputMethod> Open(xcb_connection_t* conn, int screen, Handlers handlers);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  // An event of the input method's own protocol: taken (true) or not its own.
  bool Filter(xcb_generic_event_t* ev);
  // A key press in a display window: true when the input method has it (or
  // will have it once the window's input context is made).
  bool Key(const xcb_key_press_event_t& e);
  void FocusIn(xcb_window_t window);
  void FocusOut(xcb_window_t window);
  // The display window is gone.
  void Forget(xcb_window_t window);

  bool Connected() const { return m_open; }

  // The input styles a server's answer lists (a count, two bytes unused, then
  // the styles), as far as the answer holds them; the one used among them.
  static std::vector<uint32_t> InputStylesOf(const uint8_t* value, size_t length);
  static uint32_t StyleAmong(const std::vector<uint32_t>& offered);

 private:
  struct Context {
    uint16_t ic = 0;
    bool pending = false;  // asked for, not yet made
    bool focused = false;
    int16_t spotX = -1, spotY = -1;  // last sent
  };
  X11InputMethod() = default;
  void Opened();
  void StylesKnown(const void* reply);
  void Made(xcb_window_t window, uint16_t ic);
  void MakeContext(xcb_window_t window);
  bool SendSpot(xcb_window_t window, Context& c, bool force);
  bool Ask(const std::function<bool()>& request);
  void Answered();
  void SendHeld();
  void Lost();
  xcb_window_t WindowOfContext(uint16_t ic) const;
  static std::string ImName();

  xcb_connection_t* m_conn = nullptr;
  _xcb_xim_t* m_im = nullptr;
  Handlers m_handlers;
  bool m_open = false;         // connected to the server
  bool m_stylesKnown = false;  // the server told the styles it supports
  uint32_t m_style = 0;
  uint32_t m_forwardMask = XCB_EVENT_MASK_KEY_PRESS;
  xcb_window_t m_focus = 0;
  std::map<xcb_window_t, Context> m_contexts;
  std::deque<xcb_window_t> m_making;  // windows whose contexts were asked for, in order
  int m_waiting = 0;                  // requests waiting for their answers
  std::deque<xcb_key_press_event_t> m_held;  // keys pressed meanwhile

  friend struct X11InputMethodCallbacks;
};

}  // namespace ktn::ui::detail
