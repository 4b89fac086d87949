#include <gtest/gtest.h>

#include <clocale>

#include "CatalogXmlUtils.h"

namespace {

TEST(CatalogXmlUtils, NumbersIgnoreTheLocale) {
  // A locale with a decimal comma must change nothing.
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "de_DE.UTF-8");

  struct {
    const wchar_t* text;
    int i;
    double d;
  } reads[] = {{L"", 0, 0},       {L"  42", 42, 42},   {L"-7", -7, -7},      {L"+3", 3, 3},   {L"12abc", 12, 12},
               {L"abc", 0, 0},    {L"0.25", 0, 0.25},  {L"1e3", 1, 1000},    {L"\t-0.5", 0, -0.5},
               {L"99999999999", 2147483647, 99999999999.0}};
  for (auto& r : reads) {
    EXPECT_EQ(CatalogXmlUtils::ToInt(r.text), r.i) << r.text;
    EXPECT_DOUBLE_EQ(CatalogXmlUtils::ToDouble(r.text), r.d) << r.text;
  }
  struct {
    double value;
    const wchar_t* text;
  } writes[] = {{0.25, L"0.25"}, {0.2, L"0.2"}, {0, L"0"}, {1234567.0, L"1.23457e+06"}, {0.123456789, L"0.123457"},
                {-3.5, L"-3.5"}, {100, L"100"}};
  for (auto& w : writes) EXPECT_EQ(CatalogXmlUtils::FromDouble(w.value), CString(w.text)) << w.text;
  EXPECT_EQ(CatalogXmlUtils::FromInt(-12), L"-12");

  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CatalogXmlUtils, ErrorTextIsCutToTheBuffer) {
  TCHAR buffer[CatalogXmlUtils::kErrorTextSize];
  CString longName(L'长', 400);
  CatalogXmlUtils::SetErrorText(buffer, L"加载文件 %s 出错！", longName.GetString());
  EXPECT_EQ(std::wcslen(buffer), static_cast<size_t>(CatalogXmlUtils::kErrorTextSize - 1));
  CatalogXmlUtils::SetErrorText(nullptr, L"ignored");
}

}  // namespace
