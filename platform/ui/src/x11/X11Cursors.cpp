/*
 * Turns the window system's cursor handles into X11 cursors and keeps each one it makes for later
 * calls. For() decides the route. A cursor with a system id becomes a list of theme names, and
 * Named() loads the first of those names through the xcb-cursor context and caches the result
 * under that first name. Any other cursor is built by FromPicture() from its cairo image through a
 * RENDER picture and cached under its handle and surface. The destructor frees every cursor held
 * in both caches, then the context.
 */
#include "x11/X11Cursors.h"

#include "painting/Images.h"

#include <cairo.h>
#include <xcb/render.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ktn::ui::detail {

X11Cursors::X11Cursors(xcb_connection_t* conn, xcb_screen_t* screen) : m_conn(conn), m_screen(screen) {
  // When the context cannot be made it stays null, so Named() returns XCB_NONE for every list and
  // standard cursors fall back to the parent window's.
  if (xcb_cursor_context_new(conn, screen, &m_context) < 0) m_context = nullptr;
  // cursors carry their names, as the desktop's own programs' do (screen recorders, tests)
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(conn, &xcb_xfixes_id);
  if (fixes && fixes->present) {
    xcb_xfixes_query_version_reply_t* v =
        xcb_xfixes_query_version_reply(conn, xcb_xfixes_query_version(conn, 2, 0), nullptr);
    // Naming is turned on only when the server reports XFixes 2 or later. A failed version query
    // leaves it off.
    m_nameable = v && v->major_version >= 2;
    free(v);
  }
}

X11Cursors::~X11Cursors() {
  // Failed attempts are cached as XCB_NONE, so they are skipped here rather than freed.
  for (auto& [h, c] : m_made)
    if (c != XCB_NONE) xcb_free_cursor(m_conn, c);
  for (auto& [n, c] : m_named)
    if (c != XCB_NONE) xcb_free_cursor(m_conn, c);
  if (m_context) xcb_cursor_context_free(m_context);
}

// An id not listed here yields an empty list, which Named() turns into XCB_NONE.
std::vector<const char*> X11Cursors::NamesOf(int systemId) {
  // the theme's names first, then the cursor font's, which every server has
  switch (systemId) {
    case 32512:  // IDC_ARROW
      return {"default", "left_ptr"};
    case 32513:  // IDC_IBEAM
      return {"text", "xterm"};
    case 32514:  // IDC_WAIT
      return {"wait", "watch"};
    case 32515:  // IDC_CROSS
      return {"crosshair", "cross"};
    case 32516:  // IDC_UPARROW
      return {"up-arrow", "sb_up_arrow"};
    case 32642:  // IDC_SIZENWSE
      return {"nwse-resize", "size_fdiag", "bottom_right_corner"};
    case 32643:  // IDC_SIZENESW
      return {"nesw-resize", "size_bdiag", "bottom_left_corner"};
    case 32644:  // IDC_SIZEWE
      return {"ew-resize", "sb_h_double_arrow"};
    case 32645:  // IDC_SIZENS
      return {"ns-resize", "sb_v_double_arrow"};
    case 32646:  // IDC_SIZEALL
      return {"move", "fleur"};
    case 32648:  // IDC_NO
      return {"not-allowed", "crossed_circle", "circle"};
    case 32649:  // IDC_HAND
      return {"pointer", "hand2"};
    case 32650:  // IDC_APPSTARTING
      return {"progress", "left_ptr_watch", "watch"};
    case 32651:  // IDC_HELP
      return {"help", "question_arrow"};
  }
  return {};
}

xcb_cursor_t X11Cursors::For(HCURSOR cursor) {
  if (!cursor) return XCB_NONE;
  IconObj* ic = GetIcon(cursor);
  if (!ic) return XCB_NONE;
  // (a cursor destroyed and another made in its place differ by their pictures)
  auto it = m_made.find({cursor, ic->surface});
  if (it != m_made.end()) return it->second;
  xcb_cursor_t made = XCB_NONE;
  // System cursors are not put in m_made. Named() caches them under their first name, so every
  // handle for the same shape shares one X cursor.
  if (ic->systemId) {
    made = Named(NamesOf(ic->systemId));
  } else {
    made = FromPicture(cursor);
    // The result is cached even when it is XCB_NONE, so a picture that cannot be converted is not
    // tried again for the same handle and surface.
    m_made[{cursor, ic->surface}] = made;
  }
  return made;
}

xcb_cursor_t X11Cursors::Named(const std::vector<const char*>& names) {
  if (names.empty() || !m_context) return XCB_NONE;
  // The cache key is the first name alone, so every request whose list starts with that name gets
  // the cursor found the first time.
  auto it = m_named.find(names.front());
  if (it != m_named.end()) return it->second;
  xcb_cursor_t made = XCB_NONE;
  for (const char* name : names) {
    // Names are tried in order and the first that loads wins. If none loads, XCB_NONE is cached
    // below and later calls do not search again.
    made = xcb_cursor_load_cursor(m_context, name);
    if (made == XCB_NONE) continue;
    if (m_nameable) xcb_xfixes_set_cursor_name(m_conn, made, static_cast<uint16_t>(strlen(name)), name);
    break;
  }
  m_named[names.front()] = made;
  return made;
}

xcb_cursor_t X11Cursors::FromPicture(HCURSOR cursor) {
  IconObj* ic = GetIcon(cursor);
  if (!ic || !ic->surface) return XCB_NONE;
  // the RENDER extension's ARGB format of 32 bits
  xcb_render_query_pict_formats_reply_t* formats =
      xcb_render_query_pict_formats_reply(m_conn, xcb_render_query_pict_formats(m_conn), nullptr);
  if (!formats) return XCB_NONE;
  xcb_render_pictformat_t argb = 0;
  // The search wants a direct format with depth 32, an 8-bit alpha in the top byte and red, green
  // and blue in the lower three bytes. With no such format the cursor cannot be built.
  for (auto it = xcb_render_query_pict_formats_formats_iterator(formats); it.rem; xcb_render_pictforminfo_next(&it)) {
    const xcb_render_pictforminfo_t* f = it.data;
    if (f->type == XCB_RENDER_PICT_TYPE_DIRECT && f->depth == 32 && f->direct.alpha_mask == 0xFF &&
        f->direct.alpha_shift == 24 && f->direct.red_shift == 16 && f->direct.green_shift == 8 &&
        f->direct.blue_shift == 0) {
      argb = f->id;
      break;
    }
  }
  free(formats);
  if (!argb) return XCB_NONE;
  // Flushing puts any pending cairo drawing into the surface's memory before it is read.
  cairo_surface_flush(ic->surface);
  int w = cairo_image_surface_get_width(ic->surface), h = cairo_image_surface_get_height(ic->surface);
  int stride = cairo_image_surface_get_stride(ic->surface);
  // The bounds also keep w and h inside the uint16_t sizes that the requests below take.
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return XCB_NONE;
  // cairo's premultiplied ARGB is RENDER's, row by row
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  const unsigned char* data = cairo_image_surface_get_data(ic->surface);
  // The copy goes row by row because cairo's stride may be longer than w * 4. The pixmap image
  // needs tightly packed rows.
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride), w,
                &pixels[static_cast<size_t>(y) * w]);
  xcb_pixmap_t pixmap = xcb_generate_id(m_conn);
  xcb_create_pixmap(m_conn, 32, pixmap, m_screen->root, static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  xcb_gcontext_t gc = xcb_generate_id(m_conn);
  xcb_create_gc(m_conn, gc, pixmap, 0, nullptr);
  xcb_put_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0, 0,
                0, 32, static_cast<uint32_t>(pixels.size() * 4), reinterpret_cast<const uint8_t*>(pixels.data()));
  xcb_render_picture_t picture = xcb_generate_id(m_conn);
  xcb_render_create_picture(m_conn, picture, pixmap, argb, 0, nullptr);
  xcb_cursor_t made = xcb_generate_id(m_conn);
  // The hotspot is clamped into the picture. For example, a hotspot x of 40 on a 32-pixel-wide
  // cursor becomes 31.
  xcb_render_create_cursor(m_conn, made, picture, static_cast<uint16_t>(std::clamp<int>(ic->hotspot.x, 0, w - 1)),
                           static_cast<uint16_t>(std::clamp<int>(ic->hotspot.y, 0, h - 1)));
  // The cursor holds its own image once it has been created, so the picture, gc and pixmap can be
  // freed straight away.
  xcb_render_free_picture(m_conn, picture);
  xcb_free_gc(m_conn, gc);
  xcb_free_pixmap(m_conn, pixmap);
  return made;
}

}  // namespace ktn::ui::detail
