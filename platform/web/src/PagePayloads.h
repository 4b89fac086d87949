// What a page's script hands the browser, read with every field checked for
// its type and range: the context-menu report of the host's world and the
// window.external call the bridge stops with. Anything the browser's own
// scripts would not have sent is refused whole; nothing here throws.
#pragma once

#include <web/WebTypes.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ktn::web {

// The largest distance from the view's corner a reported point may have.
constexpr int kMaxPagePoint = 32767;

struct MenuReport {
  POINT point{0, 0};
  MenuKind kind = MenuKind::Other;
};

// The report's text: {"x": n, "y": n, "kind": k} with x and y finite numbers
// within ±kMaxPagePoint (cut to whole pixels) and kind a whole number 0..6.
std::optional<MenuReport> ReadMenuReport(const std::string& payload);

struct ExternalCall {
  std::wstring method;
  std::vector<PageValue> args;
};

// The bridge's call text: {"m": "<method>", "a": [plain values]}. The method
// is a non-empty text; an argument that is no plain value is undefined.
std::optional<ExternalCall> ReadExternalCall(const nlohmann::json& text);

}  // namespace ktn::web
