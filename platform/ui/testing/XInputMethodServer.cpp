/*
 * Serves the XIM protocol through xcb-imdkit on a connection and a 1×1 window of its own. Start
 * finds the commit key's keycode, converts the text to COMPOUND_TEXT, opens the input method under
 * the given name and starts a thread running Serve, which polls the connection and feeds each
 * event to the library. The library calls back on that thread: the callback counts contexts and
 * forwarded events, notes the preedit spot, commits the text for a press of the key and forwards
 * every other event back. Stop sets the flag and joins the thread before closing and freeing the
 * state.
 */
#include "XInputMethodServer.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imdkit.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ktn::testing {

// Owned by the server object from a successful Start until Stop; the serving thread and the
// callback reach it through m_state.
struct XInputMethodServer::State {
  xcb_connection_t* conn = nullptr;
  xcb_window_t window = 0;
  xcb_im_t* im = nullptr;
  uint8_t keycode = 0;   // the key that commits
  std::string compound;  // the text, as the protocol carries it
};

namespace {

uint32_t kStyles[] = {
    XCB_IM_PreeditPosition | XCB_IM_StatusNothing,
    XCB_IM_PreeditNothing | XCB_IM_StatusNothing,
    XCB_IM_PreeditNothing | XCB_IM_StatusNone,
};
// The one encoding offered; Start converts the text into it.
char kCompoundText[] = "COMPOUND_TEXT";
xcb_im_encoding_t kEncodings[] = {kCompoundText};

// The key whose first symbol is `sym`, from the server's keyboard mapping.
uint8_t KeycodeOf(xcb_connection_t* c, unsigned sym) {
  // The mapping lists keysyms_per_keycode symbols for each keycode from min to max, so key min+k's
  // first symbol sits at k × keysyms_per_keycode: with 4 a key, min+2's is at index 8. 0 means not
  // found.
  const xcb_setup_t* setup = xcb_get_setup(c);
  uint8_t first = setup->min_keycode, count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* r =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
  if (!r) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  uint8_t found = 0;
  for (int k = 0; k < count && !found; ++k)
    if (syms[k * r->keysyms_per_keycode] == sym) found = static_cast<uint8_t>(first + k);
  free(r);
  return found;
}

}  // namespace

// What the server library tells of its clients.
struct XInputMethodServerCallback {
  static void Call(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic, const xcb_im_packet_header_fr_t* hdr,
                   void*, void* arg, void* self);
};

XInputMethodServer::XInputMethodServer(std::string name, unsigned key, std::string text)
    : m_name(std::move(name)), m_text(std::move(text)), m_key(key) {}

XInputMethodServer::~XInputMethodServer() { Stop(); }

bool XInputMethodServer::Start(const std::string& display) {
  // The state stays local until every step has worked, and each failure frees what was made so
  // far.
  auto* st = new State;
  int screenNumber = 0;
  st->conn = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(st->conn)) {
    xcb_disconnect(st->conn);
    delete st;
    return false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(st->conn));
  // Steps to the screen the display string named.
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  st->keycode = KeycodeOf(st->conn, m_key);
  xcb_compound_text_init();
  size_t n = 0;
  char* ct = xcb_utf8_to_compound_text(m_text.data(), m_text.size(), &n);
  if (ct) st->compound.assign(ct, n);
  free(ct);
  st->window = xcb_generate_id(st->conn);
  xcb_create_window(st->conn, XCB_COPY_FROM_PARENT, st->window, it.data->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, it.data->root_visual, 0, nullptr);
  static xcb_im_styles_t styles{static_cast<uint32_t>(std::size(kStyles)), kStyles};
  static xcb_im_encodings_t encodings{1, kEncodings};
  static xcb_im_trigger_keys_t none{0, nullptr};
  st->im = xcb_im_create(st->conn, screenNumber, st->window, m_name.c_str(), XCB_IM_ALL_LOCALES, &styles, &none, &none,
                         &encodings, 0, &XInputMethodServerCallback::Call, this);
  // A key missing from the keyboard, a text that could not be converted, or an input method that
  // could not be made or opened ends Start with false.
  if (!st->keycode || st->compound.empty() || !st->im || !xcb_im_open_im(st->im)) {
    if (st->im) xcb_im_destroy(st->im);
    xcb_disconnect(st->conn);
    delete st;
    return false;
  }
  xcb_flush(st->conn);
  m_state = st;
  m_stop = false;
  // The thread starts only after m_state is set, since Serve reads it at once.
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void XInputMethodServerCallback::Call(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic,
                                      const xcb_im_packet_header_fr_t* hdr, void*, void* arg, void* self) {
  auto* me = static_cast<XInputMethodServer*>(self);
  if (hdr->major_opcode == XCB_XIM_CREATE_IC) ++me->m_contexts;  // (told before it is made: no context yet)
  if (!ic) return;
  if (hdr->major_opcode == XCB_XIM_SET_IC_VALUES) {
    // The spot is taken only when the client's values included a spot location.
    if (xcb_im_input_context_get_preedit_attr_mask(ic) & XCB_XIM_XNSpotLocation_MASK) {
      const xcb_im_preedit_attr_t* a = xcb_im_input_context_get_preedit_attr(ic);
      me->m_spotX = a->spot_location.x;
      me->m_spotY = a->spot_location.y;
    }
    return;
  }
  if (hdr->major_opcode != XCB_XIM_FORWARD_EVENT) return;
  auto* event = static_cast<xcb_key_press_event_t*>(arg);
  ++me->m_forwarded;
  XInputMethodServer::State* st = me->m_state;
  // The low seven bits give the event type; the top bit marks an event sent by a client. Releases
  // of the key, and every other key, go back to the client unchanged.
  if ((event->response_type & 0x7F) == XCB_KEY_PRESS && event->detail == st->keycode) {
    // Counted before it is sent: the client may show the text before this
    // thread runs on.
    ++me->m_committed;
    xcb_im_commit_string(im, ic, XCB_XIM_LOOKUP_CHARS, st->compound.data(), static_cast<uint32_t>(st->compound.size()),
                         0);
  } else {
    xcb_im_forward_event(im, ic, event);
  }
}

void XInputMethodServer::Serve() {
  State* st = m_state;
  // Polls without blocking, so m_stop is checked about every 2 ms while idle; a broken connection
  // ends the loop.
  while (!m_stop) {
    xcb_generic_event_t* ev = xcb_poll_for_event(st->conn);
    if (!ev) {
      if (xcb_connection_has_error(st->conn)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    xcb_im_filter_event(st->im, ev);
    free(ev);
    // Flushes what the library queued while handling the event.
    xcb_flush(st->conn);
  }
}

void XInputMethodServer::Stop() {
  // Returns at once when Start never succeeded or Stop already ran.
  if (!m_state) return;
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  xcb_im_close_im(m_state->im);
  xcb_im_destroy(m_state->im);
  xcb_flush(m_state->conn);
  xcb_disconnect(m_state->conn);
  delete m_state;
  m_state = nullptr;
}

}  // namespace ktn::testing
