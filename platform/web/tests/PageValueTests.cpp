/*
 * Checks that a page value's text matches the page script's own string conversion: undefined,
 * null, booleans, numbers in shortest round-trip form with negative zero as 0 and exponent form
 * from 1e21, NaN, infinities, and text unchanged.
 */
#include <web/WebTypes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ktn::web;

TEST(PageValue, TextIsWhatThePagesStringWouldWrite) {
  const std::pair<PageValue, const wchar_t*> cases[] = {
      {PageValue{}, L"undefined"},
      {PageValue::Null(), L"null"},
      {PageValue::Boolean(true), L"true"},
      {PageValue::Boolean(false), L"false"},
      {PageValue::Number(7), L"7"},
      {PageValue::Number(-0.0), L"0"},
      {PageValue::Number(2.5), L"2.5"},
      {PageValue::Number(0.1), L"0.1"},
      {PageValue::Number(1.0 / 3), L"0.3333333333333333"},
      {PageValue::Number(1e21), L"1e+21"},
      {PageValue::Number(std::numeric_limits<double>::quiet_NaN()), L"NaN"},
      {PageValue::Number(-std::numeric_limits<double>::infinity()), L"-Infinity"},
      {PageValue::Text(L"图层"), L"图层"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(std::wstring(text), value.ToText());
}
