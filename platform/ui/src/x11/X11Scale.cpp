/*
 * Finds the display's pixel ratio, 1 to 4. A whole number in range in KTN_SCALE wins; otherwise
 * the last usable Xft.dpi entry of the root window's RESOURCE_MANAGER property, divided by 96 and
 * rounded; otherwise 1.
 */
#include "x11/X11Scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ktn::ui::detail::x11scale {

namespace {
// The highest ratio: larger environment values are ignored, larger dpi ratios are clamped to it.
constexpr int kMaxRatio = 4;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// 0 means no ratio. 144 dpi gives 1.5, rounded away from zero to 2; 48 dpi gives 0.5, clamped up
// to 1.
int Ratio(double v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 1.0, static_cast<double>(kMaxRatio))));
}
}  // namespace

int FromResources(std::string_view resources) {
  int found = 0;
  while (!resources.empty()) {
    size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // "Xft.dpi" (or "Xft*dpi"); the last one given counts
    std::string_view name = Trim(line.substr(0, colon));
    if (name != "Xft.dpi" && name != "Xft*dpi") continue;
    std::string value(Trim(line.substr(colon + 1)));
    char* stop = nullptr;
    double dpi = std::strtod(value.c_str(), &stop);
    // The whole trimmed value must be a number, so "96x" is skipped.
    if (value.empty() || stop != value.c_str() + value.size()) continue;
    if (int r = Ratio(dpi / 96.0)) found = r;
  }
  return found;
}

int FromEnvironment() {
  const char* v = std::getenv("KTN_SCALE");
  if (!v || !*v) return 0;
  char* stop = nullptr;
  long n = std::strtol(v, &stop, 10);
  // Trailing characters or out-of-range values, such as "2x" or "5", count as unset.
  if (*stop || n < 1 || n > kMaxRatio) return 0;
  return static_cast<int>(n);
}

int OfDisplay(xcb_connection_t* conn, xcb_screen_t* screen) {
  if (int r = FromEnvironment()) return r;
  if (!conn || !screen) return 1;
  // Only if the atom exists: nothing is created when no resources were ever set. 16 is the name's
  // length.
  xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 1, 16, "RESOURCE_MANAGER"), nullptr);
  xcb_atom_t atom = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(a);
  if (atom == XCB_ATOM_NONE) return 1;
  xcb_get_property_reply_t* p =
      xcb_get_property_reply(conn, xcb_get_property(conn, 0, screen->root, atom, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
  int r = 0;
  if (p && p->format == 8)
    r = FromResources(std::string_view(static_cast<const char*>(xcb_get_property_value(p)),
                                       static_cast<size_t>(xcb_get_property_value_length(p))));
  free(p);
  return r ? r : 1;
}

}  // namespace ktn::ui::detail::x11scale
