/*
 * Keeps one small X window for each notification-area icon of the process and hands that window to
 * the display's system tray. Update matches the process's icon list against the kept windows by
 * window handle and id: it destroys windows whose icon is gone, redraws those whose picture
 * changed, and creates and docks new ones. Handle takes the display's events. A tray's MANAGER
 * announcement docks every icon again, Expose repaints, and left or right presses and releases
 * become the icon's callback message. Update stores the scale that Handle later uses to turn press
 * positions into window-system units.
 */
#include "x11/X11TrayIcons.h"

#include "painting/Images.h"
#include "x11/X11Scale.h"

#include <cairo-xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ktn::ui::detail {

namespace {

constexpr uint32_t kSystemTrayRequestDock = 0;
// The flags word of _XEMBED_INFO; this flag asks the embedder to map the window, which is created
// unmapped.
constexpr uint32_t kXembedMapped = 1;
// Starting size in pixels; the tray resizes the window, and Draw reads the real size back.
constexpr int kIconSize = 22;
constexpr uint64_t kDoubleClickMs = 500;

// Finds the root visual's description, which cairo needs to draw on icon windows created with that
// visual; null when no depth lists it.
xcb_visualtype_t* VisualOf(xcb_screen_t* screen) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) return v.data;
  return nullptr;
}

}  // namespace

X11TrayIcons::X11TrayIcons(xcb_connection_t* conn, xcb_screen_t* screen, int screenNumber, Atoms atom, Clock now)
    : m_conn(conn), m_screen(screen), m_atom(std::move(atom)), m_now(std::move(now)) {
  // There is one selection per screen: screen 0 gives _NET_SYSTEM_TRAY_S0, and its owner is the
  // tray.
  m_selection = m_atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
  // A tray that starts tells the root window's listeners (MANAGER). The
  // connection's other listeners on the root window (the input method watches
  // its properties) keep what they asked for.
  uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // When this query fails, only the structure mask is set on the root window.
  if (xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, m_screen->root), nullptr)) {
    mask |= a->your_event_mask;
    free(a);
  }
  xcb_change_window_attributes(m_conn, m_screen->root, XCB_CW_EVENT_MASK, &mask);
}

X11TrayIcons::~X11TrayIcons() {
  for (const Icon& i : m_icons)
    if (i.xid) xcb_destroy_window(m_conn, i.xid);
}

// Makes a round trip to the server on every call; 0 when the selection has no owner or the reply
// fails.
xcb_window_t X11TrayIcons::Manager() {
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, m_selection), nullptr);
  xcb_window_t owner = r ? r->owner : 0;
  free(r);
  return owner;
}

bool X11TrayIcons::HasTray() { return Manager() != 0; }

xcb_window_t X11TrayIcons::WindowOf(HWND hwnd, UINT id) const {
  for (const Icon& i : m_icons)
    if (i.hwnd == hwnd && i.id == id) return i.xid;
  return 0;
}

X11TrayIcons::Icon* X11TrayIcons::ByX(xcb_window_t x) {
  for (Icon& i : m_icons)
    if (i.xid == x) return &i;
  return nullptr;
}

void X11TrayIcons::Dock(Icon& icon) {
  xcb_window_t manager = Manager();
  // Without a tray the icon stays undocked until the MANAGER message in Handle docks it.
  if (!manager || !icon.xid) return;
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = manager;
  e.type = m_atom("_NET_SYSTEM_TRAY_OPCODE");
  e.data.data32[0] = XCB_CURRENT_TIME;
  e.data.data32[1] = kSystemTrayRequestDock;
  e.data.data32[2] = icon.xid;
  // With no propagation and an empty mask, the event goes to the client that created the manager
  // window.
  xcb_send_event(m_conn, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(m_conn);
}

void X11TrayIcons::Update(int scale) {
  m_scale = scale;
  std::vector<TrayIcon> now = TrayIcons();
  // Icons that went away leave the tray.
  for (auto it = m_icons.begin(); it != m_icons.end();) {
    bool kept = std::any_of(now.begin(), now.end(),
                            [&](const TrayIcon& t) { return t.hwnd == it->hwnd && t.id == it->id; });
    if (kept) {
      ++it;
      continue;
    }
    if (it->xid) xcb_destroy_window(m_conn, it->xid);
    it = m_icons.erase(it);
  }
  for (const TrayIcon& t : now) {
    auto it = std::find_if(m_icons.begin(), m_icons.end(),
                           [&](const Icon& i) { return i.hwnd == t.hwnd && i.id == t.id; });
    if (it != m_icons.end()) {
      // The callback message is taken over every time, but the picture is redrawn only when the
      // handle changed.
      it->callback = t.callbackMessage;
      if (it->icon != t.icon) {
        it->icon = t.icon;
        Draw(*it);
      }
      continue;
    }
    Icon icon{t.hwnd, t.id, t.callbackMessage, t.icon};
    // The window starts on the root window until the tray embeds it. A parent-relative background
    // lets the tray show through, and the mask brings Expose, buttons and structure events to
    // Handle.
    icon.xid = xcb_generate_id(m_conn);
    uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                                              XCB_EVENT_MASK_BUTTON_RELEASE |
                                                              XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, icon.xid, m_screen->root, 0, 0, kIconSize, kIconSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values);
    uint32_t info[] = {0, kXembedMapped};
    xcb_atom_t xembedInfo = m_atom("_XEMBED_INFO");
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, icon.xid, xembedInfo, xembedInfo, 32, 2, info);
    std::string tip = "tray icon";
    xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, icon.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(tip.size()), tip.data());
    // The icon is stored before docking, so an icon that had no tray to dock into is still there
    // for a later MANAGER message.
    m_icons.push_back(icon);
    Dock(m_icons.back());
  }
  xcb_flush(m_conn);
}

void X11TrayIcons::Draw(const Icon& icon) {
  if (!icon.xid) return;
  // The tray decides the size, so the size is read before each paint.
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, icon.xid), nullptr);
  if (!g) return;
  int w = g->width, h = g->height;
  free(g);
  // Clears the window first, so an icon without a picture shows as empty.
  xcb_clear_area(m_conn, 0, icon.xid, 0, 0, 0, 0);
  IconObj* obj = GetIcon(icon.icon);
  xcb_visualtype_t* visual = VisualOf(m_screen);
  if (obj && obj->surface && visual) {
    cairo_surface_t* target = cairo_xcb_surface_create(m_conn, icon.xid, visual, w, h);
    cairo_t* cr = cairo_create(target);
    int iw = cairo_image_surface_get_width(obj->surface), ih = cairo_image_surface_get_height(obj->surface);
    if (iw > 0 && ih > 0) {
      // Stretches each axis on its own: a 16x16 picture in a 24x24 window scales 1.5 both ways,
      // and a 32x16 picture in 22x22 scales 0.6875 and 1.375.
      cairo_scale(cr, static_cast<double>(w) / iw, static_cast<double>(h) / ih);
      cairo_set_source_surface(cr, obj->surface, 0, 0);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
  }
  xcb_flush(m_conn);
}

void X11TrayIcons::Post(const Icon& icon, UINT mouseMessage) {
  if (icon.callback) PostMessageW(icon.hwnd, icon.callback, icon.id, mouseMessage);
}

bool X11TrayIcons::Handle(xcb_generic_event_t* ev) {
  // Drops the sent-event bit, so the MANAGER message another client sent still matches.
  uint8_t type = ev->response_type & 0x7F;
  switch (type) {
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      // MANAGER names the acquired selection in its second word; announcements for other
      // selections are left to others.
      if (e->window != m_screen->root || e->type != m_atom("MANAGER") || e->data.data32[1] != m_selection)
        return false;
      // A tray started: every icon asks it to take it.
      for (Icon& i : m_icons) Dock(i);
      return true;
    }
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      Icon* i = ByX(e->window);
      if (!i) return false;
      // Count 0 marks the last Expose of a series, so the window is painted once for the whole
      // series.
      if (e->count == 0) Draw(*i);
      return true;
    }
    case XCB_CONFIGURE_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_REPARENT_NOTIFY: {
      // The tray sizes and places its icons; their pictures follow on Expose.
      xcb_window_t w = type == XCB_CONFIGURE_NOTIFY ? reinterpret_cast<xcb_configure_notify_event_t*>(ev)->window
                       : type == XCB_MAP_NOTIFY     ? reinterpret_cast<xcb_map_notify_event_t*>(ev)->window
                       : type == XCB_UNMAP_NOTIFY   ? reinterpret_cast<xcb_unmap_notify_event_t*>(ev)->window
                                                    : reinterpret_cast<xcb_reparent_notify_event_t*>(ev)->window;
      // Structure events of icon windows need no work but are claimed as handled.
      return ByX(w) != nullptr;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(ev);
      Icon* i = ByX(e->event);
      if (!i) return false;
      bool left = e->detail == 1, right = e->detail == 3;
      // Other buttons, such as middle or wheel, are claimed but post nothing.
      if (!left && !right) return true;
      // Where the press was: the program puts its tray menu there.
      POINT at = x11scale::FromDisplay(e->root_x, e->root_y, m_scale);
      SetCursorPos(at.x, at.y);
      if (type == XCB_BUTTON_PRESS) {
        uint64_t now = m_now();
        // Example: left presses at 1000 ms and 1400 ms give WM_LBUTTONDBLCLK and set lastPress to
        // 0, so a third press at 1600 ms posts WM_LBUTTONDOWN.
        bool dbl = i->lastButton == e->detail && now - i->lastPress <= kDoubleClickMs;
        i->lastPress = dbl ? 0 : now;
        i->lastButton = e->detail;
        Post(*i, left ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN));
      } else {
        Post(*i, left ? WM_LBUTTONUP : WM_RBUTTONUP);
      }
      return true;
    }
  }
  return false;
}

}  // namespace ktn::ui::detail
