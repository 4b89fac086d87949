/*
 * Reads a typed (ssget ...) expression and runs it as a selection. Reader turns the text into a
 * tree of Items; filterOf and filterItem turn the filter list into a chain of result buffers held
 * by Chain, which frees it. evaluate takes an optional mode text, two corner points when the mode
 * is W or C, then an optional filter, and hands off to CadSelection or to the stored previous and
 * pick-first sets, filtering those itself. isSelection is a quick test of the text's start before
 * any of that.
 */
#include "cad/CadSelectionExpression.h"

#include <cmath>
#include <memory>

#include "cad/AcDbEntities.h"
#include "cad/AcResbuf.h"
#include "cad/CadHost.h"
#include "cad/CadInputValue.h"
#include "cad/CadSelection.h"
#include "cad/AcDbStub.h"

namespace {

// Only ASCII letters change; every other character is kept.
std::wstring upper(std::wstring s) {
  for (auto& c : s)
    if (c >= L'a' && c <= L'z') c = (wchar_t)(c - L'a' + L'A');
  return s;
}

// One item of the expression: a list (possibly dotted), a text, a number or a symbol.
struct Item {
  enum Kind { List, Text, Number, Symbol } kind = Symbol;
  std::wstring text;  // the text, the symbol or the number as written
  double number = 0;
  // Set when the number's text has no '.', 'e' or 'E': "8" is an integer, "8.0" is not.
  bool integer = false;
  std::vector<Item> items;
  bool dotted = false;  // (a . b): items holds a and b
};

// Recursive-descent reader over one string; it keeps a reference, so the string must outlive it.
// m_p is the read position, m_depth the open lists.
class Reader {
 public:
  explicit Reader(const std::wstring& s) : m_s(s) {}

  // Reads one item at m_p; on failure it sets error and returns false, and out may be left half
  // filled.
  bool read(Item& out, std::wstring& error) {
    // A quote in front of an item only says it is data.
    skipBlanks();
    // Any number of leading quotes is skipped: ''x reads as x.
    while (m_p < m_s.size() && m_s[m_p] == L'\'') {
      ++m_p;
      skipBlanks();
    }
    if (m_p >= m_s.size()) return fail(error, L"表达式不完整");
    wchar_t c = m_s[m_p];
    // Depth rises on each '(' and falls on its ')', allowing 64 nested lists.
    if (c == L'(') {
      // Filters nest a few levels; a script that nests without end is not one to follow.
      if (++m_depth > kMaxDepth) return fail(error, L"表嵌套太深");
      ++m_p;
      out.kind = Item::List;
      while (true) {
        skipBlanks();
        if (m_p >= m_s.size()) return fail(error, L"缺少右括号");
        if (m_s[m_p] == L')') {
          ++m_p;
          --m_depth;
          // (quote x) is 'x.
          if (!out.dotted && out.items.size() == 2 && out.items[0].kind == Item::Symbol &&
              upper(out.items[0].text) == L"QUOTE") {
            // Example: (quote (8 . "0")) becomes the pair (8 . "0").
            Item quoted = std::move(out.items[1]);
            out = std::move(quoted);
          }
          return true;
        }
        Item next;
        if (!read(next, error)) return false;
        if (next.kind == Item::Symbol && next.text == L".") {
          if (out.items.size() != 1 || out.dotted) return fail(error, L"点对的写法不对");
          out.dotted = true;
          continue;
        }
        if (out.dotted && out.items.size() == 2) return fail(error, L"点对的写法不对");
        out.items.push_back(std::move(next));
      }
    }
    if (c == L')') return fail(error, L"多余的右括号");
    if (c == L'"') {
      ++m_p;
      out.kind = Item::Text;
      while (m_p < m_s.size() && m_s[m_p] != L'"') {
        wchar_t ch = m_s[m_p++];
        // Backslash escapes: n and t become newline and tab; any other character stands for
        // itself, so \" puts a quote in the text.
        if (ch == L'\\' && m_p < m_s.size()) {
          wchar_t e = m_s[m_p++];
          ch = e == L'n' ? L'\n' : e == L't' ? L'\t' : e;
        }
        out.text += ch;
      }
      if (m_p >= m_s.size()) return fail(error, L"缺少右引号");
      ++m_p;
      return true;
    }
    // An atom runs to a blank, a parenthesis, a double quote or an apostrophe; whatever parseReal
    // accepts is a number, anything else a symbol.
    size_t b = m_p;
    while (m_p < m_s.size() && !isBlank(m_s[m_p]) && m_s[m_p] != L'(' && m_s[m_p] != L')' && m_s[m_p] != L'"' &&
           m_s[m_p] != L'\'')
      ++m_p;
    out.text = m_s.substr(b, m_p - b);
    if (CadInputValue::parseReal(out.text, out.number)) {
      out.kind = Item::Number;
      out.integer = out.text.find_first_of(L".eE") == std::wstring::npos;
    } else {
      out.kind = Item::Symbol;
    }
    return true;
  }

  bool atEnd() {
    skipBlanks();
    return m_p >= m_s.size();
  }

 private:
  static bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }
  void skipBlanks() {
    while (m_p < m_s.size() && isBlank(m_s[m_p])) ++m_p;
  }
  static bool fail(std::wstring& error, const wchar_t* why) {
    error = why;
    return false;
  }
  static constexpr int kMaxDepth = 64;
  const std::wstring& m_s;
  size_t m_p = 0;
  int m_depth = 0;
};

// Releases the whole chain when a Chain goes out of scope.
struct ChainDeleter {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Chain = std::unique_ptr<resbuf, ChainDeleter>;

// Two or three numbers make a point; a missing z is 0, so (1 2) gives (1,2,0).
bool asPoint(const Item& it, AcGePoint3d& p) {
  if (it.kind != Item::List || it.dotted || it.items.size() < 2 || it.items.size() > 3) return false;
  double v[3] = {0, 0, 0};
  for (size_t k = 0; k < it.items.size(); ++k) {
    if (it.items[k].kind != Item::Number) return false;
    v[k] = it.items[k].number;
  }
  p = AcGePoint3d(v[0], v[1], v[2]);
  return true;
}

// One filter item, (code . value) or (code x y z), as a buffer.
resbuf* filterItem(const Item& it, std::wstring& error) {
  auto bad = [&](const std::wstring& why) {
    error = why;
    return nullptr;
  };
  // The group code must be written as an integer, as in (8 . "0"), not (8.0 . "0").
  if (it.kind != Item::List || it.items.empty() || it.items[0].kind != Item::Number || !it.items[0].integer)
    return bad(L"过滤条件应写成 (组码 . 值)");
  double codeValue = it.items[0].number;
  // Rejects codes beyond ±10000 before the cast to int.
  if (std::fabs(codeValue) > 10000) return bad(L"组码无效: " + it.items[0].text);
  int code = (int)codeValue;
  if (code == -3) {
    // (-3 ("APP1") ("APP2")): the entity carries extended data of those applications.
    resbuf* head = cadRbText(-3, L"");
    // The chain is one -3 buffer followed by one 1001 buffer per application, in the layout the
    // filter compiler expects after -3. Each name may be given as ("APP") or as "APP".
    resbuf* tail = head;
    for (size_t k = 1; k < it.items.size(); ++k) {
      const Item& app = it.items[k];
      const Item* name = app.kind == Item::List && app.items.size() == 1 ? &app.items[0] : &app;
      if (name->kind != Item::Text) {
        acutRelRb(head);
        return bad(L"扩展数据条件应写成 (-3 (\"应用名\"))");
      }
      tail->rbnext = cadRbText(1001, name->text.c_str());
      tail = tail->rbnext;
    }
    return head;
  }
  CadValueKind kind = cadValueKind(code);
  const std::wstring where = L"组码 " + it.items[0].text + L" ";
  // A point may be written (10 1 2 3) or (10 . (1 2 3)); (10 (1 2 3)) fails, as its coordinates
  // hold a single list.
  if (kind == CadValueKind::Point) {
    AcGePoint3d p;
    Item coords;
    coords.kind = Item::List;
    coords.items.assign(it.items.begin() + 1, it.items.end());
    if (it.dotted && it.items.size() == 2 && it.items[1].kind == Item::List) coords = it.items[1];
    if (!asPoint(coords, p)) return bad(where + L"需要一个点");
    return cadRbPoint(code, p.x, p.y, p.z);
  }
  // Every other kind needs a dotted pair of code and value.
  if (!it.dotted || it.items.size() != 2) return bad(where + L"应写成 (组码 . 值)");
  const Item& v = it.items[1];
  switch (kind) {
    case CadValueKind::String:
      if (v.kind != Item::Text) return bad(where + L"需要文字");
      return cadRbText(code, v.text.c_str());
    case CadValueKind::Real:
      if (v.kind != Item::Number) return bad(where + L"需要数值");
      return cadRbReal(code, v.number);
    case CadValueKind::Short:
      if (v.kind != Item::Number || !v.integer || v.number < -32768 || v.number > 32767)
        return bad(where + L"需要整数");
      return cadRbShort(code, (int)v.number);
    case CadValueKind::Long: {
      if (v.kind != Item::Number || !v.integer || v.number < -2147483648.0 || v.number > 2147483647.0)
        return bad(where + L"需要整数");
      resbuf* rb = acutNewRb(code);
      rb->resval.rlong = (Adesk::Int32)v.number;
      return rb;
    }
    default:
      return bad(where + L"不能用于选择");
  }
}

Chain filterOf(const Item& list, std::wstring& error) {
  if (list.kind != Item::List || list.dotted) {
    error = L"过滤条件应是一个表";
    return nullptr;
  }
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const auto& it : list.items) {
    resbuf* rb = filterItem(it, error);
    if (!rb) {
      acutRelRb(head);
      return nullptr;
    }
    (tail ? tail->rbnext : head) = rb;
    // A -3 item brings several buffers, so tail walks on to the last one before the next item is
    // appended.
    tail = rb;
    while (tail->rbnext) tail = tail->rbnext;
  }
  // An empty list yields a null chain and sets error, which evaluate treats as a failure.
  if (!head) error = L"过滤条件为空";
  return Chain(head);
}

}  // namespace

namespace CadSelectionExpression {

// True when the first non-blank is '(' and the next word is SSGET in any case, ending at the
// text's end or at a delimiter: "(ssget\"X\")" passes, "(ssgetx" does not.
bool isSelection(const std::wstring& text) {
  size_t p = text.find_first_not_of(L" \t\r\n");
  if (p == std::wstring::npos || text[p] != L'(') return false;
  p = text.find_first_not_of(L" \t\r\n", p + 1);
  if (p == std::wstring::npos || upper(text.substr(p, 5)) != L"SSGET") return false;
  return p + 5 >= text.size() || std::wstring(L" \t\r\n()'\"").find(text[p + 5]) != std::wstring::npos;
}

// Returns RTERROR with error set, RTNORM after a mode-based selection, or whatever the interactive
// selection returns.
int evaluate(const std::wstring& text, std::vector<AcDbObjectId>& out, std::wstring& error) {
  out.clear();
  Reader reader(text);
  Item call;
  std::wstring why;
  // The message carries the whole expression text.
  auto bad = [&](const std::wstring& what) {
    error = L"; 错误: " + what + L": " + text;
    return RTERROR;
  };
  if (!reader.read(call, why)) return bad(why);
  if (!reader.atEnd()) return bad(L"表达式后面还有文字");
  if (call.kind != Item::List || call.dotted || call.items.empty() || call.items[0].kind != Item::Symbol ||
      upper(call.items[0].text) != L"SSGET")
    return bad(L"只能在这里使用 ssget");
  std::vector<const Item*> args;
  for (size_t k = 1; k < call.items.size(); ++k) args.push_back(&call.items[k]);
  std::wstring mode;
  size_t next = 0;
  if (next < args.size() && args[next]->kind == Item::Text) {
    // Leading '_', '+' and '.' are stripped, so "_X" is X.
    mode = upper(args[next++]->text);
    while (!mode.empty() && (mode[0] == L'_' || mode[0] == L'+' || mode[0] == L'.')) mode.erase(0, 1);
  }
  AcGePoint3d corners[2];
  // Only W and C take corner points, and they must come next.
  if (mode == L"W" || mode == L"C") {
    for (auto& corner : corners)
      if (next >= args.size() || !asPoint(*args[next++], corner)) return bad(L"窗口选择需要两个点");
  }
  Chain filter;
  // What follows the mode and points can only be the filter; anything after it is an error.
  if (next < args.size()) {
    filter = filterOf(*args[next++], why);
    if (!filter) return bad(why);
  }
  if (next < args.size()) return bad(L"ssget 的参数太多");
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  // The stored sets are filtered here: an id passes only when valid, not erased and matched by the
  // filter.
  auto passes = [&](const AcDbObjectId& id) {
    return id.isValid() && !id.isErased() && CadSelection::matches(AcDbEntity::cast(id.stub()->object), filter.get());
  };
  if (mode.empty()) {
    // The selection prompt with the filter; within it, another such call asks no further prompt.
    static int prompting = 0;
    if (prompting > 0) return bad(L"选择对象时不能再提示选择");
    CadSelection::Options o;
    ++prompting;
    int r = CadSelection::interactive(o, filter.get(), out);
    --prompting;
    return r;
  }
  if (mode == L"X" || mode == L"A") {
    out = CadSelection::all(filter.get(), mode == L"X");
  } else if (mode == L"W" || mode == L"C") {
    out = CadSelection::window(corners[0], corners[1], mode == L"C", filter.get());
  } else if (mode == L"P" || mode == L"I") {
    for (const auto& id : mode == L"P" ? sets.previousSelection() : sets.pickFirst())
      if (passes(id)) out.push_back(id);
  } else if (mode == L"L") {
    // L takes the last id that CadSelection::all returns unfiltered, then tests it, so a filter
    // can leave the result empty instead of falling back to an earlier entity.
    std::vector<AcDbObjectId> everything = CadSelection::all(nullptr, false);
    if (!everything.empty() && passes(everything.back())) out.push_back(everything.back());
  } else {
    return bad(L"ssget 的选择方式无效");
  }
  return RTNORM;
}

}  // namespace CadSelectionExpression
