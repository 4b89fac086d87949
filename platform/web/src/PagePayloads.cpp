/*
 * Parses the JSON texts a page sends, checking each field's type and range before filling
 * MenuReport or ExternalCall. Any failure returns nullopt, since parsing is done without
 * exceptions.
 */
#include "PagePayloads.h"

#include <win/String.h>

#include <cmath>

using nlohmann::json;

namespace ktn::web {
namespace {

std::wstring Wide(const std::string& text) { return CString(text).str(); }

// A coordinate of the report: a finite number near enough to the view.
bool ReadCoordinate(const json& report, const char* name, LONG* out) {
  auto it = report.find(name);
  if (it == report.end() || !it->is_number()) return false;
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < -kMaxPagePoint || v > kMaxPagePoint) return false;
  *out = static_cast<LONG>(std::floor(v));
  return true;
}

}  // namespace

std::optional<MenuReport> ReadMenuReport(const std::string& payload) {
  const json report = json::parse(payload, nullptr, false);
  if (!report.is_object()) return std::nullopt;
  MenuReport out;
  if (!ReadCoordinate(report, "x", &out.point.x) || !ReadCoordinate(report, "y", &out.point.y)) return std::nullopt;
  auto kind = report.find("kind");
  if (kind == report.end() || !(kind->is_number_integer() || kind->is_number_unsigned())) return std::nullopt;
  // Signed and unsigned integers are range-checked separately, so get<int> below only ever sees 0
  // to 6; a value such as 2^40 is refused instead of being cut to a valid kind.
  if (kind->is_number_unsigned() ? kind->get<unsigned long long>() > 6
                                 : (kind->get<long long>() < 0 || kind->get<long long>() > 6))
    return std::nullopt;
  out.kind = static_cast<MenuKind>(kind->get<int>());
  return out;
}

std::optional<ExternalCall> ReadExternalCall(const json& text) {
  if (!text.is_string()) return std::nullopt;
  // The call arrives as a string holding JSON, so it is parsed a second time here.
  const json call = json::parse(text.get<std::string>(), nullptr, false);
  if (!call.is_object()) return std::nullopt;
  auto method = call.find("m");
  if (method == call.end() || !method->is_string() || method->get<std::string>().empty()) return std::nullopt;
  ExternalCall out;
  out.method = Wide(method->get<std::string>());
  auto args = call.find("a");
  // A missing "a" means no arguments, but an "a" that is not an array refuses the whole call.
  if (args == call.end()) return out;
  if (!args->is_array()) return std::nullopt;
  for (const json& a : *args) {
    if (a.is_boolean())
      out.args.push_back(PageValue::Boolean(a.get<bool>()));
    else if (a.is_number())
      out.args.push_back(PageValue::Number(a.get<double>()));
    else if (a.is_string())
      out.args.push_back(PageValue::Text(Wide(a.get<std::string>())));
    else if (a.is_null())
      out.args.push_back(PageValue::Null());
    else
      out.args.push_back(PageValue{});
  }
  return out;
}

}  // namespace ktn::web
