#include "x11/X11InputMethod.h"

#include <win/CodePage.h>

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ktn::ui::detail {

namespace {

// The ways of showing the text being composed that we can live with, best
// first: over the spot (the input method draws it at the caret), then in a
// window of the input method's own.
constexpr uint32_t kStyles[] = {
    XCB_IM_PreeditPosition | XCB_IM_StatusNothing, XCB_IM_PreeditPosition | XCB_IM_StatusNone,
    XCB_IM_PreeditNothing | XCB_IM_StatusNothing,  XCB_IM_PreeditNothing | XCB_IM_StatusNone,
    XCB_IM_PreeditNone | XCB_IM_StatusNone,
};

bool OverTheSpot(uint32_t style) { return (style & XCB_IM_PreeditPosition) != 0; }

}  // namespace

// The library's callbacks, back to the object they were given.
struct X11InputMethodCallbacks {
  static X11InputMethod* Self(void* p) { return static_cast<X11InputMethod*>(p); }

  static void Opened(xcb_xim_t*, void* self) { Self(self)->Opened(); }
  static void Styles(xcb_xim_t*, xcb_im_get_im_values_reply_fr_t* reply, void* self) {
    Self(self)->Answered();
    Self(self)->StylesKnown(reply);
    Self(self)->SendHeld();
  }
  static void Made(xcb_xim_t*, xcb_xic_t ic, void* self) {
    // contexts are made in the order they were asked for
    X11InputMethod* me = Self(self);
    me->Answered();
    if (!me->m_making.empty()) {
      xcb_window_t window = me->m_making.front();
      me->m_making.pop_front();
      me->Made(window, ic);
    }
    me->SendHeld();
  }
  static void Done(xcb_xim_t*, xcb_xic_t, void* self) {
    Self(self)->Answered();
    Self(self)->SendHeld();
  }
  static void EventMask(xcb_xim_t*, xcb_xic_t, uint32_t forward, uint32_t, void* self) {
    Self(self)->m_forwardMask = forward;
  }
  static void Forwarded(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* self) {
    if (event && Self(self)->m_handlers.key) Self(self)->m_handlers.key(*event);
  }
  static void Commit(xcb_xim_t* im, xcb_xic_t ic, uint32_t flag, char* str, uint32_t length, uint32_t*, size_t,
                     void* self) {
    X11InputMethod* me = Self(self);
    if (!(flag & XCB_XIM_LOOKUP_CHARS) || !str || !length) return;
    std::string utf8;
    if (xcb_xim_get_encoding(im) == XCB_XIM_UTF8_STRING) {
      utf8.assign(str, length);
    } else {
      size_t n = 0;
      char* converted = xcb_compound_text_to_utf8(str, length, &n);
      if (!converted) return;
      utf8.assign(converted, n);
      free(converted);
    }
    xcb_window_t window = me->WindowOfContext(ic);
    if (window && me->m_handlers.text) me->m_handlers.text(window, CodePage::FromUtf8(utf8));
  }
  static void Disconnected(xcb_xim_t*, void* self) { Self(self)->Lost(); }
};

std::string X11InputMethod::ImName() {
  const char* mods = getenv("XMODIFIERS");
  if (!mods) return {};
  const char* at = strstr(mods, "@im=");
  if (!at) return {};
  std::string name(at + 4);
  name = name.substr(0, name.find('@'));
  if (name == "none" || name == "None") return {};
  return name;
}

std::unique_ptr<X11InputMethod> X11InputMethod::Open(xcb_connection_t* conn, int screen, Handlers handlers) {
  std::string name = ImName();
  if (name.empty()) return nullptr;
  static const bool tables = [] {
    xcb_compound_text_init();  // the character set tables of the text the server commits, made once
    return true;
  }();
  (void)tables;
  std::unique_ptr<X11InputMethod> m(new X11InputMethod);
  m->m_conn = conn;
  m->m_handlers = std::move(handlers);
  m->m_im = xcb_xim_create(conn, screen, ("@im=" + name).c_str());
  if (!m->m_im) return nullptr;
  static const xcb_xim_im_callback callbacks = [] {
    xcb_xim_im_callback c{};
    c.set_event_mask = X11InputMethodCallbacks::EventMask;
    c.forward_event = X11InputMethodCallbacks::Forwarded;
    c.commit_string = X11InputMethodCallbacks::Commit;
    c.disconnected = X11InputMethodCallbacks::Disconnected;
    return c;
  }();
  xcb_xim_set_im_callback(m->m_im, &callbacks, m.get());
  xcb_xim_set_use_compound_text(m->m_im, true);
  xcb_xim_set_use_utf8_string(m->m_im, true);
  // connects now if the server runs, else as soon as it starts
  xcb_xim_open(m->m_im, X11InputMethodCallbacks::Opened, true, m.get());
  xcb_flush(conn);
  return m;
}

X11InputMethod::~X11InputMethod() {
  if (!m_im) return;
  xcb_xim_close(m_im);  // (also while it waits for a server)
  xcb_xim_destroy(m_im);
}

bool X11InputMethod::Filter(xcb_generic_event_t* ev) { return m_im && xcb_xim_filter_event(m_im, ev); }

void X11InputMethod::Opened() {
  m_open = true;
  m_stylesKnown = false;
  m_waiting = 0;
  if (!Ask([&] {
        return xcb_xim_get_im_values(m_im, X11InputMethodCallbacks::Styles, this, XCB_XIM_XNQueryInputStyle, nullptr);
      }))
    StylesKnown(nullptr);
}

std::vector<uint32_t> X11InputMethod::InputStylesOf(const uint8_t* value, size_t length) {
  std::vector<uint32_t> styles;
  if (!value || length < 4) return styles;
  uint16_t count = 0;
  std::memcpy(&count, value, 2);
  for (size_t i = 0; i < count && 4 + 4 * (i + 1) <= length; ++i) {
    uint32_t style = 0;
    std::memcpy(&style, value + 4 + 4 * i, 4);
    styles.push_back(style);
  }
  return styles;
}

uint32_t X11InputMethod::StyleAmong(const std::vector<uint32_t>& offered) {
  for (uint32_t want : kStyles)
    if (std::find(offered.begin(), offered.end(), want) != offered.end()) return want;
  return XCB_IM_PreeditNothing | XCB_IM_StatusNothing;  // what every server takes
}

void X11InputMethod::StylesKnown(const void* r) {
  std::vector<uint32_t> offered;
  const auto* reply = static_cast<const xcb_im_get_im_values_reply_fr_t*>(r);
  if (reply && reply->im_attribute_returned.size > 0) {
    const xcb_im_ximattribute_fr_t& a = reply->im_attribute_returned.items[0];
    offered = InputStylesOf(a.value, a.value_length);
  }
  m_style = StyleAmong(offered);
  m_stylesKnown = true;
  if (m_focus) MakeContext(m_focus);
}

void X11InputMethod::MakeContext(xcb_window_t window) {
  Context& c = m_contexts[window];
  if (window == m_focus) c.focused = true;
  if (c.ic || c.pending || !m_open || !m_stylesKnown) return;
  // (a request that cannot be sent is answered at once, within the call)
  m_making.push_back(window);
  c.pending = true;
  bool sent;
  if (OverTheSpot(m_style)) {
    xcb_point_t spot{0, 0};
    if (m_handlers.spot) m_handlers.spot(window, spot.x, spot.y);
    xcb_xim_nested_list preedit = xcb_xim_create_nested_list(m_im, XCB_XIM_XNSpotLocation, &spot, nullptr);
    c.spotX = spot.x;
    c.spotY = spot.y;
    sent = Ask([&] {
      return xcb_xim_create_ic(m_im, X11InputMethodCallbacks::Made, this, XCB_XIM_XNInputStyle, &m_style,
                               XCB_XIM_XNClientWindow, &window, XCB_XIM_XNFocusWindow, &window,
                               XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
    });
    free(preedit.data);
  } else {
    sent = Ask([&] {
      return xcb_xim_create_ic(m_im, X11InputMethodCallbacks::Made, this, XCB_XIM_XNInputStyle, &m_style,
                               XCB_XIM_XNClientWindow, &window, XCB_XIM_XNFocusWindow, &window, nullptr);
    });
  }
  if (!sent) {
    m_making.pop_back();
    c.pending = false;
  }
  xcb_flush(m_conn);
}

void X11InputMethod::Made(xcb_window_t window, uint16_t ic) {
  auto it = m_contexts.find(window);
  if (it == m_contexts.end()) {
    // the window went while its context was being made
    if (ic && m_open) Ask([&] { return xcb_xim_destroy_ic(m_im, ic, X11InputMethodCallbacks::Done, this); });
    return;
  }
  Context& c = it->second;
  c.pending = false;
  c.ic = ic;
  if (ic && c.focused) xcb_xim_set_ic_focus(m_im, ic);
}

bool X11InputMethod::Ask(const std::function<bool()>& request) {
  // counted before it is made: one that cannot be sent is answered (with a
  // failure) within the call
  ++m_waiting;
  if (request()) return true;
  Answered();  // refused before it was queued: no answer comes
  return false;
}

void X11InputMethod::Answered() {
  if (m_waiting > 0) --m_waiting;
}

void X11InputMethod::SendHeld() {
  // The library sends what it is asked in order, and nothing while one of
  // its requests waits for its answer, until it is asked again: keys pressed
  // meanwhile were held here, and go now that nothing is waiting.
  while (m_waiting == 0 && !m_held.empty()) {
    xcb_key_press_event_t e = m_held.front();
    m_held.pop_front();
    auto it = m_contexts.find(e.event);
    if (it == m_contexts.end() || !it->second.ic) {
      if (m_handlers.key) m_handlers.key(e);  // no context for it: the key goes its usual way
      continue;
    }
    xcb_xim_forward_event(m_im, it->second.ic, &e);
  }
  xcb_flush(m_conn);
}

bool X11InputMethod::SendSpot(xcb_window_t window, Context& c, bool force) {
  if (!c.ic || m_waiting > 0 || !OverTheSpot(m_style) || !m_handlers.spot) return false;
  xcb_point_t spot{0, 0};
  if (!m_handlers.spot(window, spot.x, spot.y)) return false;
  if (!force && spot.x == c.spotX && spot.y == c.spotY) return false;
  c.spotX = spot.x;
  c.spotY = spot.y;
  xcb_xim_nested_list preedit = xcb_xim_create_nested_list(m_im, XCB_XIM_XNSpotLocation, &spot, nullptr);
  bool asked = Ask([&] {
    return xcb_xim_set_ic_values(m_im, c.ic, X11InputMethodCallbacks::Done, this, XCB_XIM_XNPreeditAttributes, &preedit,
                                 nullptr);
  });
  free(preedit.data);
  xcb_flush(m_conn);
  return asked;
}

bool X11InputMethod::Key(const xcb_key_press_event_t& e) {
  if (!m_open) return false;
  uint8_t type = e.response_type & 0x7F;
  uint32_t wanted = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
  if (!(m_forwardMask & wanted)) return false;
  auto it = m_contexts.find(e.event);
  if (it == m_contexts.end()) {
    if (!m_stylesKnown) return false;
    MakeContext(e.event);
    it = m_contexts.find(e.event);
    if (it == m_contexts.end()) return false;
  }
  Context& c = it->second;
  // held while the context is being made, the input method told where the
  // caret went, or any other request waits for its answer
  if (c.pending || m_waiting > 0 || !m_held.empty() || SendSpot(e.event, c, false)) {
    m_held.push_back(e);
    return true;
  }
  if (!c.ic) return false;
  xcb_key_press_event_t copy = e;
  bool sent = xcb_xim_forward_event(m_im, c.ic, &copy);
  xcb_flush(m_conn);
  return sent;
}

void X11InputMethod::FocusIn(xcb_window_t window) {
  m_focus = window;
  if (!m_open) return;
  Context& c = m_contexts[window];
  c.focused = true;
  if (c.ic) {
    xcb_xim_set_ic_focus(m_im, c.ic);
    SendSpot(window, c, true);
    xcb_flush(m_conn);
  } else {
    MakeContext(window);
  }
}

void X11InputMethod::FocusOut(xcb_window_t window) {
  if (m_focus == window) m_focus = 0;
  auto it = m_contexts.find(window);
  if (it == m_contexts.end()) return;
  it->second.focused = false;
  if (it->second.ic && m_open) {
    xcb_xim_unset_ic_focus(m_im, it->second.ic);
    xcb_flush(m_conn);
  }
}

void X11InputMethod::Forget(xcb_window_t window) {
  if (m_focus == window) m_focus = 0;
  auto it = m_contexts.find(window);
  if (it == m_contexts.end()) return;
  uint16_t ic = it->second.ic;
  if (ic && m_open) Ask([&] { return xcb_xim_destroy_ic(m_im, ic, X11InputMethodCallbacks::Done, this); });
  m_contexts.erase(it);
}

void X11InputMethod::Lost() {
  // the server went away: what it held goes the usual way, and the contexts
  // are made again when it comes back
  m_open = false;
  m_stylesKnown = false;
  m_making.clear();
  m_contexts.clear();
  m_waiting = 0;
  std::deque<xcb_key_press_event_t> held;
  held.swap(m_held);
  for (const xcb_key_press_event_t& e : held)
    if (m_handlers.key) m_handlers.key(e);
}

xcb_window_t X11InputMethod::WindowOfContext(uint16_t ic) const {
  for (const auto& [w, c] : m_contexts)
    if (c.ic == ic) return w;
  return 0;
}

}  // namespace ktn::ui::detail
