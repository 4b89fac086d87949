/*
 * Speaks the XDND protocol on both sides of a drag of files. As a source, BeginDrag() grabs the
 * pointer and takes the XdndSelection. Moved() then finds the aware window under the pointer and
 * sends Enter and Position, holding back each further Position until XdndStatus answers the last.
 * Released() and Drop() end in XdndDrop, and XdndFinished or Tick() ends the drag. As a target,
 * Entered(), Positioned() and Dropped() follow a foreign source in m_in, convert its selection
 * into a property, and DataArrived() hands the files to the window. Tick() must be called
 * regularly for the time limits to apply.
 */
#include "x11/X11DragDrop.h"
#include "x11/X11SelectionAnswer.h"

#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <ui/DropFiles.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace ktn::ui::detail {

namespace {

constexpr uint32_t kVersion = 5;      // the protocol's version we speak
constexpr uint32_t kOldest = 3;       // the oldest we still understand
constexpr uint64_t kPatience = 5000;  // ms the other side may take to answer a drop

// Readings come from the steady clock and are only compared with each other, never with server
// timestamps.
uint64_t Millis() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

// With an empty event mask, the event goes to the client that created the window `to`.
void X11DragDrop::Send(xcb_window_t to, const char* type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3,
                       uint32_t d4) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = to;
  e.type = m_host.atom(type);
  e.data.data32[0] = d0;
  e.data.data32[1] = d1;
  e.data.data32[2] = d2;
  e.data.data32[3] = d3;
  e.data.data32[4] = d4;
  xcb_send_event(m_host.conn, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(m_host.conn);
}

// The property's value is the protocol version spoken, and deleting it stops drops onto the
// window.
void X11DragDrop::SetAware(xcb_window_t window, bool aware) {
  if (aware) {
    uint32_t version = kVersion;
    xcb_change_property(m_host.conn, XCB_PROP_MODE_REPLACE, window, m_host.atom("XdndAware"), XCB_ATOM_ATOM, 32, 1,
                        &version);
  } else {
    xcb_delete_property(m_host.conn, window, m_host.atom("XdndAware"));
  }
}

bool X11DragDrop::HandleEvent(xcb_generic_event_t* ev) {
  // Masking off the top bit lets events sent by other clients match the same cases.
  uint8_t type = ev->response_type & 0x7F;
  switch (type) {
    case XCB_MOTION_NOTIFY: {
      if (!m_out.active) return false;
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      Moved(e->root_x, e->root_y, e->time);
      return true;
    }
    case XCB_BUTTON_PRESS:
      // While dragging, further button presses are swallowed so the window beneath never sees
      // them.
      return m_out.active;  // (another button while dragging: nothing)
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      if (!m_out.active || !m_out.keyboard) return false;
      auto* e = reinterpret_cast<xcb_key_press_event_t*>(ev);
      // Escape is only watched while the keyboard grab holds, and only before release. After
      // release the drop is already under way.
      if (type == XCB_KEY_PRESS && !m_out.released && m_host.isEscape && m_host.isEscape(e->detail)) {
        // the person gave up: the target hears that the drag left it
        if (m_out.target) Send(m_out.target, "XdndLeave", m_host.own, 0, 0, 0, 0);
        EndDrag(false);
      }
      return true;
    }
    case XCB_BUTTON_RELEASE: {
      if (!m_out.active) return false;
      auto* e = reinterpret_cast<xcb_button_release_event_t*>(ev);
      Moved(e->root_x, e->root_y, e->time);
      // Only the first release is recorded. A second button let go after it does not change the
      // button.
      if (!m_out.released) m_out.button = e->detail;
      Released(e->time);
      return true;
    }
    case XCB_SELECTION_REQUEST: {
      auto* e = reinterpret_cast<xcb_selection_request_event_t*>(ev);
      if (e->selection != m_host.atom("XdndSelection")) return false;
      AnswerRequest(e);
      return true;
    }
    case XCB_SELECTION_NOTIFY: {
      auto* e = reinterpret_cast<xcb_selection_notify_event_t*>(ev);
      // Only the answer to this side's own conversion of a drop is taken. Other selection answers
      // pass on.
      if (!m_in.converting || e->requestor != m_in.window || e->selection != m_host.atom("XdndSelection")) return false;
      DataArrived(e);
      return true;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (e->format != 32) return false;
      xcb_atom_t t = e->type;
      if (t == m_host.atom("XdndEnter")) {
        Entered(e);
      } else if (t == m_host.atom("XdndPosition")) {
        Positioned(e);
      } else if (t == m_host.atom("XdndLeave")) {
        // A Leave that arrives while the dropped data is still being converted is ignored, so the
        // conversion can finish.
        if (e->data.data32[0] == m_in.source && !m_in.converting) m_in = Incoming{};
      } else if (t == m_host.atom("XdndDrop")) {
        Dropped(e);
      } else if (t == m_host.atom("XdndStatus")) {
        // A status from a window the drag has already left is swallowed without effect.
        if (!m_out.active || e->data.data32[0] != m_out.target) return true;
        m_out.waitingStatus = false;
        m_out.accepted = (e->data.data32[1] & 1) != 0;
        ShowAccepted(m_out.accepted);
        // When the button was released while the status was awaited, this status decides the drop.
        // Otherwise, a move made in the meantime is sent now.
        if (m_out.released) {
          Drop();
        } else if (m_out.movedSince) {
          SendPosition();
        }
      } else if (t == m_host.atom("XdndFinished")) {
        // A Finished from any window other than the current target, or before a drop, is
        // swallowed.
        if (!m_out.active || !m_out.dropSent || e->data.data32[0] != m_out.target) return true;
        // before version 5 a target says nothing of how it fared
        EndDrag(m_out.version < 5 || (e->data.data32[1] & 1) != 0);
      } else {
        return false;
      }
      return true;
    }
  }
  return false;
}

bool X11DragDrop::TakesFiles(const Window* top) {
  if (!top) return false;
  // The search walks the children depth first. One window that takes files anywhere in the tree is
  // enough.
  if ((top->exStyle & WS_EX_ACCEPTFILES) || TakesFilesByHandler(top->handle)) return true;
  for (HWND child : top->children)
    if (TakesFiles(Find(child))) return true;
  return false;
}

// ---- the source ---------------------------------------------------------------

bool X11DragDrop::BeginDrag(xcb_window_t from, std::string uriList) {
  // Only one drag runs at a time, and there must be something to drag.
  if (m_out.active || uriList.empty()) return false;
  xcb_grab_pointer_reply_t* g = xcb_grab_pointer_reply(
      m_host.conn,
      xcb_grab_pointer(m_host.conn, 0, from,
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, m_host.refused, XCB_CURRENT_TIME),
      nullptr);
  bool grabbed = g && g->status == XCB_GRAB_STATUS_SUCCESS;
  free(g);
  if (!grabbed) return false;
  // State is reset only after the pointer grab succeeds, so a failed start leaves any earlier
  // state as it was.
  m_out = Outgoing{};
  m_out.active = true;
  xcb_grab_keyboard_reply_t* k = xcb_grab_keyboard_reply(
      m_host.conn, xcb_grab_keyboard(m_host.conn, 0, from, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  // The keyboard grab is optional. Without it, Escape cannot cancel the drag.
  m_out.keyboard = k && k->status == XCB_GRAB_STATUS_SUCCESS;
  free(k);
  m_out.grab = from;
  m_out.data = std::move(uriList);
  xcb_atom_t uris = m_host.atom("text/uri-list");
  // The type list is placed on the own window and the selection is owned there, so targets can
  // read and convert from it.
  xcb_change_property(m_host.conn, XCB_PROP_MODE_REPLACE, m_host.own, m_host.atom("XdndTypeList"), XCB_ATOM_ATOM, 32, 1,
                      &uris);
  xcb_set_selection_owner(m_host.conn, m_host.own, m_host.atom("XdndSelection"), XCB_CURRENT_TIME);
  // where the pointer is now; a button let go before we took the pointer ends the drag there
  xcb_query_pointer_reply_t* p =
      xcb_query_pointer_reply(m_host.conn, xcb_query_pointer(m_host.conn, m_host.root), nullptr);
  if (p) {
    Moved(p->root_x, p->root_y, XCB_CURRENT_TIME);
    constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    // Buttons 1 to 3 are checked. When none is down, the drag ends at once where the pointer is.
    if (!(p->mask & kButtons)) Released(XCB_CURRENT_TIME);
    free(p);
  }
  xcb_flush(m_host.conn);
  return true;
}

xcb_window_t X11DragDrop::AwareWindowAt(int16_t x, int16_t y, uint32_t* version) {
  // down from the root through the windows under the point to the first that takes drops
  xcb_window_t at = m_host.root;
  // The descent goes at most 16 levels down. It returns 0 when no aware window lies under the
  // point.
  for (int depth = 0; depth < 16; ++depth) {
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        m_host.conn, xcb_translate_coordinates(m_host.conn, m_host.root, at, x, y), nullptr);
    // Translating into `at` gives the child of `at` that contains the point, or XCB_NONE at a
    // leaf.
    xcb_window_t child = t ? t->child : static_cast<xcb_window_t>(XCB_NONE);
    free(t);
    if (child == XCB_NONE) return 0;
    at = child;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        m_host.conn, xcb_get_property(m_host.conn, 0, at, m_host.atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
    // The first 32-bit word of XdndAware is the window's protocol version.
    bool aware = r && r->type == XCB_ATOM_ATOM && xcb_get_property_value_length(r) >= 4;
    if (aware) *version = *static_cast<uint32_t*>(xcb_get_property_value(r));
    free(r);
    if (aware) return at;
  }
  return 0;
}

void X11DragDrop::Moved(int16_t x, int16_t y, uint32_t time) {
  // After release the position is frozen, because the drop uses the last position sent.
  if (m_out.released) return;
  m_out.x = x;
  m_out.y = y;
  m_out.time = time;
  uint32_t version = 0;
  xcb_window_t target = AwareWindowAt(x, y, &version);
  // A window that speaks a version older than kOldest is treated as no target.
  if (target && version < kOldest) target = 0;
  if (target != m_out.target) {
    if (m_out.target) Send(m_out.target, "XdndLeave", m_host.own, 0, 0, 0, 0);
    m_out.target = target;
    // Both sides speak the lower version. For example, a target offering 4 gets 4, and one
    // offering 6 gets 5.
    m_out.version = std::min(version, kVersion);
    m_out.waitingStatus = m_out.accepted = false;
    ShowAccepted(false);
    // The version goes in the top byte, and bit 0 stays clear because the one type fits in the
    // message itself.
    if (target)
      Send(target, "XdndEnter", m_host.own, m_out.version << 24, m_host.atom("text/uri-list"), XCB_NONE, XCB_NONE);
  }
  if (!m_out.target) return;
  if (m_out.waitingStatus) {
    m_out.movedSince = true;  // sent once the target has answered the last
  } else {
    SendPosition();
  }
}

void X11DragDrop::ShowAccepted(bool accepted) {
  // Nothing changes after release, because the pointer grab is gone by then. An unchanged state
  // sends no request.
  if (m_out.released || accepted == m_out.showsTaken) return;
  m_out.showsTaken = accepted;
  xcb_change_active_pointer_grab(
      m_host.conn, accepted ? m_host.taken : m_host.refused, XCB_CURRENT_TIME,
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION);
}

void X11DragDrop::SendPosition() {
  m_out.movedSince = false;
  m_out.waitingStatus = true;
  // Tick() watches this deadline while a status is awaited.
  m_out.deadline = Millis() + kPatience;
  // The position is packed as x in the high 16 bits and y in the low 16 bits. For example, x 300
  // and y 200 give 0x012C00C8.
  Send(m_out.target, "XdndPosition", m_host.own, 0,
       (static_cast<uint32_t>(static_cast<uint16_t>(m_out.x)) << 16) | static_cast<uint16_t>(m_out.y), m_out.time,
       m_host.atom("XdndActionCopy"));
}

void X11DragDrop::Released(uint32_t time) {
  if (m_out.released) return;
  m_out.released = true;
  // A release with no time of its own keeps the time of the last motion.
  if (time != XCB_CURRENT_TIME) m_out.time = time;
  // The pointer is let go here, so EndDrag() does not ungrab it a second time.
  xcb_ungrab_pointer(m_host.conn, XCB_CURRENT_TIME);
  if (!m_out.target) {
    EndDrag(false);
    return;
  }
  if (!m_out.waitingStatus) Drop();  // else once the target has answered
}

void X11DragDrop::Drop() {
  // A target that did not accept hears Leave instead of Drop.
  if (!m_out.accepted) {
    Send(m_out.target, "XdndLeave", m_host.own, 0, 0, 0, 0);
    EndDrag(false);
    return;
  }
  m_out.dropSent = true;
  m_out.deadline = Millis() + kPatience;
  Send(m_out.target, "XdndDrop", m_host.own, 0, m_out.time, 0, 0);
}

void X11DragDrop::Tick() {
  // The deadline only matters in two cases: a drop awaiting Finished, or a release awaiting a
  // status. In any other state nothing happens.
  if (!m_out.active || Millis() < m_out.deadline) return;
  if (m_out.dropSent) {
    EndDrag(false);  // dropped, never told how it went
  } else if (m_out.released && m_out.waitingStatus) {
    Send(m_out.target, "XdndLeave", m_host.own, 0, 0, 0, 0);
    EndDrag(false);
  }
}

void X11DragDrop::EndDrag(bool taken) {
  if (!m_out.released) xcb_ungrab_pointer(m_host.conn, XCB_CURRENT_TIME);
  if (m_out.keyboard) xcb_ungrab_keyboard(m_host.conn, XCB_CURRENT_TIME);
  m_out.keyboard = false;
  m_out.active = false;
  // The outcome stays in m_out.taken after the drag ends. m_out.data is kept as well, so late
  // conversions are still answered.
  m_out.taken = taken;
  xcb_flush(m_host.conn);
}

void X11DragDrop::AnswerRequest(const xcb_selection_request_event_t* e) {
  xcb_selection_notify_event_t n = RefusedSelectionAnswer(e);  // unless answered below
  xcb_atom_t property = RequestedProperty(e);
  xcb_atom_t uris = m_host.atom("text/uri-list");
  // Data is only given while a drag's list is held. Any other target, or an empty list, is
  // refused.
  if (!m_out.data.empty()) {
    if (e->target == m_host.atom("TARGETS")) {
      xcb_atom_t targets[] = {m_host.atom("TARGETS"), uris};
      xcb_change_property(m_host.conn, XCB_PROP_MODE_REPLACE, e->requestor, property, XCB_ATOM_ATOM, 32, 2, targets);
      n.property = property;
    } else if (e->target == uris) {
      xcb_change_property(m_host.conn, XCB_PROP_MODE_REPLACE, e->requestor, property, uris, 8,
                          static_cast<uint32_t>(m_out.data.size()), m_out.data.data());
      n.property = property;
    }
  }
  xcb_send_event(m_host.conn, 0, e->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
  xcb_flush(m_host.conn);
}

// ---- the target ---------------------------------------------------------------

void X11DragDrop::Entered(const xcb_client_message_event_t* e) {
  // Only X windows that map to one of this process's top-level windows take drops.
  HWND top = m_host.windowOf(e->window);
  // (a drop whose data never came no longer stands in the way)
  if (!top || (m_in.converting && Millis() < m_in.since + kPatience)) return;
  m_in = Incoming{};
  // The source's version sits in the top byte of word 1.
  m_in.version = e->data.data32[1] >> 24;
  // m_in has just been reset, so the Positions and Drops that follow this Enter are refused.
  if (m_in.version < kOldest) return;  // not a drag we can follow
  m_in.source = e->data.data32[0];
  m_in.window = e->window;
  m_in.top = top;
  xcb_atom_t uris = m_host.atom("text/uri-list");
  // Bit 0 of word 1 says the types are listed on the source's window rather than in words 2 to 4.
  if (e->data.data32[1] & 1) {
    // more than three kinds: the source lists them on its window
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        m_host.conn, xcb_get_property(m_host.conn, 0, m_in.source, m_host.atom("XdndTypeList"), XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    if (r && r->format == 32) {
      auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
      // The value length is in bytes, and each atom takes 4.
      int n = xcb_get_property_value_length(r) / 4;
      for (int i = 0; i < n; ++i) m_in.offersFiles |= types[i] == uris;
    }
    free(r);
  } else {
    for (int i = 2; i < 5; ++i) m_in.offersFiles |= e->data.data32[i] == uris;
  }
}

void X11DragDrop::Positioned(const xcb_client_message_event_t* e) {
  xcb_window_t source = e->data.data32[0];
  // A refusal still names the target window and offers no action, so the source is always
  // answered.
  if (!m_in.top || source != m_in.source || e->window != m_in.window || m_in.converting) {
    // a source that skipped its XdndEnter, or one we could not follow: refused
    Send(source, "XdndStatus", e->window, 0, 0, 0, XCB_NONE);
    return;
  }
  uint32_t xy = e->data.data32[2];
  // The source gives root coordinates, packed as x in the high half and y in the low half.
  m_in.pt = POINT{static_cast<int16_t>(xy >> 16), static_cast<int16_t>(xy & 0xFFFF)};
  // No taker is looked for when the source offers no uri list, so the status below refuses.
  m_in.taker = m_in.offersFiles ? ktn::ui::FileDropTargetAt(m_in.top, m_in.pt) : nullptr;
  // (bit 1: send every move, the window that takes the files may change anywhere)
  Send(source, "XdndStatus", m_in.window, (m_in.taker ? 1u : 0u) | 2u, 0, 0,
       m_in.taker ? m_host.atom("XdndActionCopy") : XCB_NONE);
}

void X11DragDrop::Dropped(const xcb_client_message_event_t* e) {
  xcb_window_t source = e->data.data32[0];
  // A drop that cannot be taken is refused at once. State is cleared only when the drop comes from
  // the source being followed.
  if (source != m_in.source || e->window != m_in.window || !m_in.taker || m_in.converting) {
    Send(source, "XdndFinished", e->window, 0, XCB_NONE, 0, 0);
    if (source == m_in.source) m_in = Incoming{};
    return;
  }
  // While converting, new Enter, Position and Drop messages are held off or refused until Finish()
  // resets m_in.
  m_in.converting = true;
  m_in.since = Millis();
  xcb_timestamp_t time = m_in.version >= 1 ? e->data.data32[2] : XCB_CURRENT_TIME;
  // The data lands in KTN_DROPPED_FILES on the drop window. The answer comes back as the
  // SelectionNotify taken in HandleEvent().
  xcb_convert_selection(m_host.conn, m_in.window, m_host.atom("XdndSelection"), m_host.atom("text/uri-list"),
                        m_host.atom("KTN_DROPPED_FILES"), time);
  xcb_flush(m_host.conn);
}

void X11DragDrop::DataArrived(const xcb_selection_notify_event_t* e) {
  // An XCB_NONE property means the source refused the conversion.
  if (e->property == XCB_NONE) {
    Finish(false);
    return;
  }
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      m_host.conn, xcb_get_property(m_host.conn, 1, m_in.window, e->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 22),
      nullptr);
  std::string list;
  // a list sent in pieces (INCR) is no list of files a person drags
  if (r && r->format == 8 && r->type != m_host.atom("INCR"))
    list.assign(static_cast<const char*>(xcb_get_property_value(r)),
                static_cast<size_t>(xcb_get_property_value_length(r)));
  free(r);
  // An empty or unreadable list gives no files, and the drop is reported as not taken.
  std::vector<std::wstring> files = ktn::ui::FilesOfUriList(list);
  Finish(!files.empty() && ktn::ui::DropFilesAt(m_in.top, files, m_in.pt));
}

void X11DragDrop::Finish(bool taken) {
  // Bit 0 of word 1 reports success, and word 2 names the action done.
  Send(m_in.source, "XdndFinished", m_in.window, taken ? 1u : 0u, taken ? m_host.atom("XdndActionCopy") : XCB_NONE, 0,
       0);
  // m_in is cleared after every drop, so the next drag starts from its own Enter.
  m_in = Incoming{};
}

}  // namespace ktn::ui::detail
