// What a page hands the browser: the context-menu report and the external
// call, each refused whole when a field has the wrong type or range.
#include <gtest/gtest.h>

#include "PagePayloads.h"

using namespace ktn::web;

namespace {

TEST(PagePayloads, MenuReportsAreReadWhenEveryFieldIsInRange) {
  struct Case {
    const char* payload;
    LONG x, y;
    MenuKind kind;
  } cases[] = {
      {R"({"x":10,"y":20,"kind":2})", 10, 20, MenuKind::Control},
      {R"({"x":10.75,"y":-0.5,"kind":0})", 10, -1, MenuKind::Default},  // fractions go to whole pixels
      {R"({"x":32767,"y":-32767,"kind":6,"extra":"kept out"})", 32767, -32767, MenuKind::Other},
  };
  for (const Case& c : cases) {
    auto report = ReadMenuReport(c.payload);
    ASSERT_TRUE(report) << c.payload;
    EXPECT_EQ(c.x, report->point.x) << c.payload;
    EXPECT_EQ(c.y, report->point.y) << c.payload;
    EXPECT_EQ(c.kind, report->kind) << c.payload;
  }
}

TEST(PagePayloads, MenuReportsOfTheWrongTypeOrRangeAreRefused) {
  const char* refused[] = {
      R"({"x":"a","y":1,"kind":0})",       // a text for a number
      R"({"x":1e300,"y":1,"kind":0})",     // beyond any int
      R"({"x":1,"y":-1e300,"kind":0})",    //
      R"({"x":32768,"y":1,"kind":0})",     // beyond the view's reach
      R"({"x":1e400,"y":1,"kind":0})",     // not a finite number
      R"({"x":[1],"y":1,"kind":0})",       //
      R"({"x":null,"y":1,"kind":0})",      //
      R"({"x":true,"y":1,"kind":0})",      //
      R"({"y":1,"kind":0})",               // missing
      R"({"x":1,"y":1})",                  //
      R"({"x":1,"y":1,"kind":7})",         // no such kind
      R"({"x":1,"y":1,"kind":-1})",        //
      R"({"x":1,"y":1,"kind":2.5})",       //
      R"({"x":1,"y":1,"kind":"2"})",       //
      R"({"x":1,"y":1,"kind":18446744073709551615})",
      R"([1,2,3])",
      "\"text\"",
      "",
      "{",
      "{\"x\":1,\"y\":1,\"kind\":0} trailing",
  };
  for (const char* payload : refused) EXPECT_FALSE(ReadMenuReport(payload)) << payload;
}

TEST(PagePayloads, ExternalCallsNeedAMethodNameAndAnArgumentList) {
  auto call = ReadExternalCall(nlohmann::json(R"({"m":"Echo","a":["问",2,true,null,{"o":1}]})"));
  ASSERT_TRUE(call);
  EXPECT_EQ(L"Echo", call->method);
  ASSERT_EQ(5u, call->args.size());
  EXPECT_EQ(PageValue::Text(L"问"), call->args[0]);
  EXPECT_EQ(PageValue::Number(2), call->args[1]);
  EXPECT_EQ(PageValue::Boolean(true), call->args[2]);
  EXPECT_EQ(PageValue::Null(), call->args[3]);
  EXPECT_EQ(PageValue::Type::Undefined, call->args[4].type);
  ASSERT_TRUE(ReadExternalCall(nlohmann::json(R"({"m":"NoArgs"})")));

  const char* refused[] = {R"({"m":5,"a":[]})",   R"({"m":"","a":[]})",    R"({"m":["Echo"],"a":[]})",
                           R"({"a":[]})",         R"({"m":"Echo","a":1})", R"({"m":"Echo","a":{"0":1}})",
                           R"(["Echo"])",         "not json"};
  for (const char* text : refused) EXPECT_FALSE(ReadExternalCall(nlohmann::json(text))) << text;
  // The bridge hands a text; anything else is no call.
  EXPECT_FALSE(ReadExternalCall(nlohmann::json::object({{"m", "Echo"}})));
  EXPECT_FALSE(ReadExternalCall(nlohmann::json()));
}

}  // namespace
