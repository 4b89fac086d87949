// Automation of the framework's command targets: the dispatch map's names and
// ids, and how a caller's arguments reach the member functions.
#include <gtest/gtest.h>

#include <webview/CmdTarget.h>

#include <string>
#include <vector>

namespace {

// EnableAutomation is what makes GetIDispatch answer; the plain CCmdTarget below, without it, gets
// null.
class Base : public CCmdTarget {
 public:
  Base() { EnableAutomation(); }
  const AFX_DISPMAP* GetDispatchMap() const override {
    // Chains to CCmdTarget's map. The static is built once on the first call.
    static const AFX_DISPMAP map{CCmdTarget::GetDispatchMap(), {DispMethod(L"Ping", &Base::Ping)}};
    return &map;
  }
  long Ping() { return 1; }
};

class Derived : public Base {
 public:
  const AFX_DISPMAP* GetDispatchMap() const override {
    // Chains to Base's map, so Derived's ids continue after Base's single entry: Describe is 2 and
    // Note is 3.
    static const AFX_DISPMAP map{Base::GetDispatchMap(),
                                 {DispMethod(L"Describe", &Derived::Describe), DispMethod(L"Note", &Derived::Note)}};
    return &map;
  }
  // Its four parameter types test how each argument is converted from the VARIANT the caller
  // passes.
  CString Describe(long count, double scale, bool on, const wchar_t* name) {
    CString text;
    text.Format(L"%ld %.2f %d %s", count, scale, on ? 1 : 0, name);
    return text;
  }
  // Returns nothing, which the test expects to leave the result VT_EMPTY.
  void Note(const CString& text) { notes.push_back(text); }
  std::vector<CString> notes;
};

DISPID IdOf(IDispatch* dispatch, const wchar_t* name, HRESULT* hr = nullptr) {
  std::wstring n = name;
  LPOLESTR names[1] = {n.data()};
  DISPID id = 0;
  HRESULT r = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id);
  // The status is optional, for the one case that checks the failure code.
  if (hr) *hr = r;
  return id;
}

// Invokes with the arguments in the caller's order.
HRESULT Call(IDispatch* dispatch, DISPID id, std::vector<_variant_t> args, _variant_t* result) {
  std::vector<VARIANT> list(args.size());
  // Reverses into automation order. Example: args {a, b, c} become list {c, b, a}.
  for (size_t i = 0; i < args.size(); ++i) list[args.size() - 1 - i] = args[i];
  // No named arguments are passed.
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(list.size()), 0};
  return dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

TEST(CmdTarget, NamesFindMethodsOfTheWholeMapChain) {
  Derived target;
  IDispatch* dispatch = target.GetIDispatch(FALSE);
  ASSERT_NE(nullptr, dispatch);
  EXPECT_EQ(1, IdOf(dispatch, L"Ping"));  // the base's entries come first
  // Names match without regard to case: "describe" and "NOTE" find Describe and Note.
  EXPECT_EQ(2, IdOf(dispatch, L"describe"));
  EXPECT_EQ(3, IdOf(dispatch, L"NOTE"));
  HRESULT hr = S_OK;
  EXPECT_EQ(DISPID_UNKNOWN, IdOf(dispatch, L"Missing", &hr));
  EXPECT_EQ(DISP_E_UNKNOWNNAME, hr);

  _variant_t result;
  EXPECT_EQ(S_OK, Call(dispatch, 1, {}, &result));
  EXPECT_EQ(1, static_cast<long>(result));
  // Id 9 lies beyond the three entries of the chain.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(dispatch, 9, {}, &result));

  CCmdTarget plain;
  // Without automation enabled there is no dispatch interface at all.
  EXPECT_EQ(nullptr, plain.GetIDispatch(TRUE));
  void* out = nullptr;
  EXPECT_EQ(E_NOINTERFACE, plain.ExternalQueryInterface(IID_IDispatch, &out));
}

TEST(CmdTarget, ArgumentsReachTheMethodConvertedInTheirOrder) {
  Derived target;
  IDispatch* dispatch = target.GetIDispatch(TRUE);
  // GetIDispatch(TRUE) adds a reference: the object's own one plus the caller's.
  EXPECT_EQ(2, target.RefCount());
  _variant_t result;
  // Text "7" converts to long 7 and true to 1. The text argument passes through unchanged.
  EXPECT_EQ(S_OK, Call(dispatch, 2, {_variant_t(L"7"), _variant_t(2.5), _variant_t(true), _variant_t(L"名")}, &result));
  EXPECT_STREQ(L"7 2.50 1 名", static_cast<CString>(result));
  // Conversions the other way: "0.25" becomes a double, 0L becomes false and 5L becomes the text
  // "5".
  EXPECT_EQ(S_OK, Call(dispatch, 2, {_variant_t(3L), _variant_t(L"0.25"), _variant_t(0L), _variant_t(5L)}, &result));
  EXPECT_STREQ(L"3 0.25 0 5", static_cast<CString>(result));
  // One argument for a four-parameter method is refused by count.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(dispatch, 2, {_variant_t(1L)}, &result));
  // "x" cannot convert to long, so the call fails with a type mismatch.
  EXPECT_EQ(DISP_E_TYPEMISMATCH,
            Call(dispatch, 2, {_variant_t(L"x"), _variant_t(1.0), _variant_t(true), _variant_t(L"n")}, &result));

  // Seeds a stale result, so the check below shows that a void method clears it.
  result = _variant_t(L"stale");
  EXPECT_EQ(S_OK, Call(dispatch, 3, {_variant_t(L"记下")}, &result));
  EXPECT_EQ(VT_EMPTY, result.vt);
  EXPECT_EQ(std::vector<CString>{L"记下"}, target.notes);
  dispatch->Release();
  // Releasing the caller's reference brings the count back to the object's own one.
  EXPECT_EQ(1, target.RefCount());
}

}  // namespace
