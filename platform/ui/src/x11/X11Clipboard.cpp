#include "x11/X11Clipboard.h"
#include "x11/X11SelectionAnswer.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace ktn::ui::detail {

namespace {
constexpr uint64_t kAnswerMs = 1000;  // a holder answers within this, or not at all
constexpr uint64_t kStaleMs = 10000;  // a reader that takes no piece for this long has gone
}  // namespace

X11Clipboard::X11Clipboard(xcb_connection_t* conn, xcb_window_t window, Atoms atom, Clock now)
    : m_conn(conn), m_window(window), m_atom(std::move(atom)), m_now(std::move(now)) {
  // the request size every server takes (without its big-requests extension),
  // less the request's own header
  size_t request = static_cast<size_t>(xcb_get_setup(conn)->maximum_request_length) * 4;
  m_piece = std::max<size_t>(request > 256 ? request - 256 : request, 64);
  // the pieces of what it reads arrive as changes of its property
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &mask);
}

void X11Clipboard::Offer(const std::string& utf8) {
  m_text = utf8;
  xcb_set_selection_owner(m_conn, m_window, m_atom("CLIPBOARD"), XCB_CURRENT_TIME);
  m_owned = true;
}

bool X11Clipboard::Handle(xcb_generic_event_t* ev) {
  DropStale();
  switch (ev->response_type & 0x7F) {
    case XCB_SELECTION_REQUEST:
      // (other selections, such as a drag's, are answered by their own owners)
      if (reinterpret_cast<xcb_selection_request_event_t*>(ev)->selection != m_atom("CLIPBOARD")) return false;
      Answer(reinterpret_cast<xcb_selection_request_event_t*>(ev));
      return true;
    case XCB_SELECTION_CLEAR:
      // another program copied (what is being sent goes on being sent)
      if (reinterpret_cast<xcb_selection_clear_event_t*>(ev)->selection != m_atom("CLIPBOARD")) return false;
      m_owned = false;
      return true;
    case XCB_PROPERTY_NOTIFY: {
      auto* e = reinterpret_cast<xcb_property_notify_event_t*>(ev);
      if (e->state != XCB_PROPERTY_DELETE || !m_sending.count({e->window, e->atom})) return false;
      SendNext(e->window, e->atom);  // the reader took the last piece
      return true;
    }
  }
  return false;
}

void X11Clipboard::Answer(const xcb_selection_request_event_t* e) {
  xcb_selection_notify_event_t n = RefusedSelectionAnswer(e);  // unless answered below
  xcb_atom_t property = RequestedProperty(e);
  xcb_atom_t utf8 = m_atom("UTF8_STRING");
  if (e->selection == m_atom("CLIPBOARD") && m_owned) {
    if (e->target == m_atom("TARGETS")) {
      xcb_atom_t targets[] = {m_atom("TARGETS"), utf8, m_atom("TEXT"), XCB_ATOM_STRING};
      xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, e->requestor, property, XCB_ATOM_ATOM, 32, 4, targets);
      n.property = property;
    } else if (e->target == utf8 || e->target == m_atom("TEXT") || e->target == XCB_ATOM_STRING) {
      xcb_atom_t type = e->target == XCB_ATOM_STRING ? static_cast<xcb_atom_t>(XCB_ATOM_STRING) : utf8;
      if (m_text.size() <= m_piece) {
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, e->requestor, property, type, 8,
                            static_cast<uint32_t>(m_text.size()), m_text.data());
      } else {
        // too large for one request: the reader is told the size, then takes
        // a piece at a time, each deletion of the property asking for the next
        uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_conn, e->requestor, XCB_CW_EVENT_MASK, &mask);
        Sending& s = m_sending[{e->requestor, property}];
        s = Sending{m_text, 0, type, m_now()};
        uint32_t size = static_cast<uint32_t>(std::min<size_t>(m_text.size(), UINT32_MAX));
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, e->requestor, property, m_atom("INCR"), 32, 1, &size);
      }
      n.property = property;
    }
  }
  xcb_send_event(m_conn, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
  xcb_flush(m_conn);
}

void X11Clipboard::SendNext(xcb_window_t requestor, xcb_atom_t property) {
  auto it = m_sending.find({requestor, property});
  Sending& s = it->second;
  size_t n = std::min(m_piece, s.data.size() - s.at);
  // the last piece is an empty one
  xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, requestor, property, s.type, 8, static_cast<uint32_t>(n),
                      s.data.data() + s.at);
  s.at += n;
  s.lastHeard = m_now();
  if (n == 0) {
    m_sending.erase(it);
    bool more = std::any_of(m_sending.begin(), m_sending.end(), [&](auto& kv) { return kv.first.first == requestor; });
    if (!more) {
      uint32_t none = 0;
      xcb_change_window_attributes(m_conn, requestor, XCB_CW_EVENT_MASK, &none);
    }
  }
  xcb_flush(m_conn);
}

void X11Clipboard::DropStale() {
  uint64_t now = m_now();
  for (auto it = m_sending.begin(); it != m_sending.end();)
    if (now - it->second.lastHeard > kStaleMs)
      it = m_sending.erase(it);
    else
      ++it;
}

xcb_generic_event_t* X11Clipboard::WaitFor(const std::function<bool(xcb_generic_event_t*)>& wanted,
                                           const std::function<void(xcb_generic_event_t*)>& other) {
  uint64_t until = m_now() + kAnswerMs;
  while (m_now() < until && !xcb_connection_has_error(m_conn)) {
    xcb_generic_event_t* ev = xcb_poll_for_event(m_conn);
    if (!ev) {
      usleep(1000);
      continue;
    }
    if (wanted(ev)) return ev;
    if (other) other(ev);
    free(ev);
  }
  return nullptr;
}

bool X11Clipboard::Read(std::string& utf8, const std::function<void(xcb_generic_event_t*)>& other) {
  xcb_atom_t clipboard = m_atom("CLIPBOARD");
  xcb_get_selection_owner_reply_t* o =
      xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, clipboard), nullptr);
  xcb_window_t owner = o ? o->owner : XCB_NONE;
  free(o);
  if (owner == XCB_NONE || owner == m_window) return false;
  xcb_atom_t into = m_atom("KTN_CLIPBOARD");
  xcb_delete_property(m_conn, m_window, into);
  xcb_convert_selection(m_conn, m_window, clipboard, m_atom("UTF8_STRING"), into, XCB_CURRENT_TIME);
  xcb_flush(m_conn);
  xcb_generic_event_t* ev = WaitFor(
      [&](xcb_generic_event_t* e) {
        return (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == m_window;
      },
      other);
  if (!ev) return false;
  bool given = reinterpret_cast<xcb_selection_notify_event_t*>(ev)->property != XCB_NONE;
  free(ev);
  if (!given) return false;
  // takes the property's value and deletes it (which asks for the next piece)
  auto take = [&](std::string& bytes, xcb_atom_t& type) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        m_conn, xcb_get_property(m_conn, 1, m_window, into, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr);
    if (!r) return false;
    type = r->type;
    bytes.assign(static_cast<const char*>(xcb_get_property_value(r)),
                 static_cast<size_t>(xcb_get_property_value_length(r)));
    free(r);
    xcb_flush(m_conn);
    return true;
  };
  std::string bytes;
  xcb_atom_t type = XCB_NONE;
  if (!take(bytes, type)) return false;
  if (type != m_atom("INCR")) {
    utf8 = std::move(bytes);
    return true;
  }
  // in pieces, until an empty one; a holder that stops sending gives nothing
  std::string whole;
  for (;;) {
    ev = WaitFor(
        [&](xcb_generic_event_t* e) {
          if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
          return p->window == m_window && p->atom == into && p->state == XCB_PROPERTY_NEW_VALUE;
        },
        other);
    if (!ev) return false;
    free(ev);
    std::string piece;
    if (!take(piece, type)) return false;
    if (piece.empty()) break;
    whole += piece;
  }
  utf8 = std::move(whole);
  return true;
}

}  // namespace ktn::ui::detail
