// Numbers of DXF groups: every text reads to the very double the general parse gives (a plain
// decimal takes a shorter way, a plus sign before the digits is read as the format allows), to the
// last bit and the sign of a zero; what does not parse is 0.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "../src/dxf/DxfValue.h"

namespace {
// What the general parse makes of the text, blanks around it and a plus sign aside.
double parsed(std::string_view s) {
  s = DxfValue::trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() ? d : 0;
}

void expectSameDouble(const std::string& text) {
  const double got = DxfValue::real(text), want = parsed(text);
  EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << '"' << text << "\" " << got << " " << want;
}
}  // namespace

TEST(DxfValue, RealsReadAsTheGeneralParseReadsThem) {
  const char* const texts[] = {
      // plain decimals
      "0", "0.0", "-0.0", "-0", "3600.0", "-1.0", "180.0", "  42.5\t", "0.1", "0.3", "2.675", "1.005",
      "123456.789", "0.000123", "007.50", "5.", "-5.",
      // at the edge of the integer a double holds exactly, and past it
      "9007199254740992", "9007199254740993", "900719925474099.3", "900719925474099.35", "1.7976931348623157",
      "12345678901234567890", "0.12345678901234567890123",
      // 22 figures after the point, and 23
      "0.1234567890123456789012", "0.12345678901234567890123", "1.0000000000000000000000",
      // what only the general parse reads, or reads as 0
      "1e5", "-2.5E-3", "1e400", "1e-400", ".5", "-.5", "+5", "12abc", "1.2.3", "", "-", ".", "nan", "inf",
      "0x1A", "--1", "1e", "4e-320"};
  for (const char* t : texts) expectSameDouble(t);
}

TEST(DxfValue, ShortDecimalsAndEveryOtherFormReadAsTheGeneralParseReadsThem) {
  const std::string many(400, '7');
  const std::string texts[] = {
      // 15 digits in all, and 16: the one-pass read stops at 15
      "123456789012345", "1234567890123456", "12345678.9012345", "12345678.90123456", "-999999999999999",
      "-9999999999999999", "0.000000000000001", "0.0000000000000001", "000000000000000.5", "9007199254740993.0",
      // blanks before or after, leading '+', exponents, junk after the digits
      " 1.5", "1.5 ", "\t-2.25\t", "+1.5", "+0", "1.5e3", "1.5E+3", "-1.5e-3", "1e308", "1e309", "1.5x", "1..5",
      "1.5.", "-", "-.", "- 1", "1 5", "0x10", "1,5",
      // digits enough to wrap a 64-bit integer, and a value too large for a double
      "99999999999999999999999999", "-18446744073709551617.5", many, many + ".5", "1" + many + "e-400"};
  for (const std::string& t : texts) expectSameDouble(t);
}

TEST(DxfValue, RandomDecimalsReadAsTheGeneralParseReadsThem) {
  std::mt19937_64 rng(20261214);
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    if (rng() % 4 == 0) t += '-';
    const int intDigits = 1 + (int)(rng() % 17), fracDigits = (int)(rng() % 24);
    for (int k = 0; k < intDigits; ++k) t += (char)('0' + rng() % 10);
    if (fracDigits > 0 || rng() % 2) t += '.';
    for (int k = 0; k < fracDigits; ++k) t += (char)('0' + rng() % 10);
    expectSameDouble(t);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(DxfValue, HandlesReadAsTheGeneralHexadecimalParseReadsThem) {
  auto parsedHandle = [](std::string_view s) {
    s = DxfValue::trim(s);
    unsigned long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
  };
  const char* const texts[] = {"0",        "1F",        " 2a\t",   "ABCDEF",          "fffffffffffffff",
                               "FFFFFFFFFFFFFFFF",      "10000000000000000", "0000000000000000000000001", "7G",
                               "",         "-1",        "+1",      "0x10",            "g",
                               "123456789ABCDEF0123"};
  for (const char* t : texts) EXPECT_EQ(DxfValue::handle(t).value(), parsedHandle(t)) << '"' << t << '"';
  std::mt19937_64 rng(1214);
  const char digits[] = "0123456789abcdefABCDEF";
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const int n = 1 + (int)(rng() % 18);
    for (int k = 0; k < n; ++k) t += digits[rng() % 22];
    ASSERT_EQ(DxfValue::handle(t).value(), parsedHandle(t)) << '"' << t << '"';
  }
}
