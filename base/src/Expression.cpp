/*
 * Parses a formula into a tree of stuExprNode and evaluates it to a number. SetText upper-cases
 * the text and turns multi-character operators into single code characters. It then runs a
 * recursive-descent parser, one method per precedence level, and stores the tree in m_pRoot.
 * Nesting is held within kMaxDepth in two ways: m_nDepth counts open brackets, minus signs and
 * calls, and each node's height counts the operators below it. Evaluate walks the tree through
 * Eval and EvalFunction and reports problems through m_nError, where the last error set stays.
 */
#include "Expression.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <vector>

namespace {
const double kPi = 3.141592653589793;

// Each id is both the node kind of a call and the case picked in EvalFunction; ParseNumberOrName
// matches names against this table without regard to case.
const CExpression::FuncInfo kFunctions[] = {
    {150, L"SIN", L"正弦函数(弧度参数)"},
    {151, L"COS", L"余弦函数(弧度参数)"},
    {152, L"EXP", L"指数函数"},
    {153, L"SQRT", L"平方根函数"},
    {154, L"LOG", L"对数函数"},
    {155, L"TG", L"正切函数(弧度参数)"},
    {156, L"CTG", L"余切函数(弧度参数)"},
    {157, L"ASIN", L"反正弦函数(返回弧度)"},
    {158, L"ACOS", L"反余弦函数(返回弧度)"},
    {159, L"ATG", L"反正切函数(返回弧度)"},
    {164, L"CEIL", L"向上取整"},
    {161, L"FLOOR", L"向下取整"},
    {162, L"MAX", L"取大值"},
    {163, L"MIN", L"取小值"},
    {165, L"ROUND", L"四舍五入"},
    {166, L"IIF", L"双if条件语句"},
    {167, L"LEN", L"求字符长度"},
    {168, L"INT", L"向下取整"},
    {169, L"abs", L"取绝对值"},
    {170, L"DTOR", L"将角度转换为弧度"},
    {171, L"RTOD", L"将弧度转换为度"},
    {172, L"TAN", L"正切函数(弧度参数)"},
    {173, L"ATAN", L"反正切函数(返回弧度)"},
    {174, L"SINA", L"正弦函数(角度参数)"},
    {175, L"COSA", L"余弦函数(角度参数)"},
    {176, L"TANA", L"正切函数(角度参数)"},
    {177, L"CTGA", L"余切函数(角度参数)"},
};
const int kFunctionCount = sizeof(kFunctions) / sizeof(kFunctions[0]);

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
// Folds only ASCII a-z, so other letters keep their case in comparisons and in the rewritten text.
wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c; }

// Compares after ASCII folding; when one text is a prefix of the other, the shorter sorts first,
// so "AB" < "ABC" gives -1.
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Truncation toward zero into a 32-bit integer; values outside saturate.
double ToInt32(double x) {
  // Saturating before the cast keeps it defined: 3.7 gives 3, -3.7 gives -3, 1e12 gives
  // 2147483647.
  if (std::isnan(x)) return 0.0;
  if (x >= 2147483647.0) return 2147483647.0;
  if (x <= -2147483648.0) return -2147483648.0;
  return double(int32_t(x));
}

// Replaces every occurrence of a pattern (at most 100 times) by one code.
void ReplaceAll(std::wstring& text, const wchar_t* pattern, wchar_t code) {
  std::wstring pat(pattern);
  size_t pos = 0;
  for (int n = 0; n < 100; ++n) {
    pos = text.find(pat, pos);
    if (pos == std::wstring::npos) return;
    text.replace(pos, pat.size(), 1, code);
    // Searching resumes just after the inserted code, so a code can never be matched again as part
    // of the pattern.
    pos += 1;
  }
}
}  // namespace

// Any name the variable callback accepts parses to this fixed number, so evaluation uses it for
// every variable.
const double CExpression::kVariablePlaceholder = 1000000.0;

// Evaluation result: isString selects whether text or number is meaningful; the other field keeps
// its default.
struct CExpression::Value {
  bool isString = false;
  double number = 0.0;
  std::wstring text;

  static Value Num(double v) {
    Value r;
    r.number = v;
    return r;
  }
  static Value Str(std::wstring s) {
    Value r;
    r.isString = true;
    r.text = std::move(s);
    return r;
  }
};

CExpression::CExpression() : m_pfnIsVariable(nullptr), m_nError(errNone), m_nPos(0), m_nDepth(0) {}

CExpression::~CExpression() = default;

// Exposes the same table the parser matches against, with its entry count in count.
const CExpression::FuncInfo* CExpression::FunctionTable(int& count) {
  count = kFunctionCount;
  return kFunctions;
}

// Folding runs first, so AND and OR match in any case, and quoted string literals are upper-cased
// as well.
void CExpression::Rewrite(std::wstring& text) {
  for (wchar_t& c : text) c = FoldAscii(c);

  // Chained comparisons: 1<5<9 is read as 1<5 AND 5<9.
  static const wchar_t kCmp[] = {L'>', L'=', L'<'};
  // Only the first occurrence of each comparison character is tried. For "1<5<9", p1 is 1 and p2
  // is 3, the run is "5", and the text becomes "1<5 AND 5<9". A run that is not all digits, such
  // as a name, is left alone.
  for (wchar_t first : kCmp) {
    size_t p1 = text.find(first);
    if (p1 == std::wstring::npos) continue;
    for (wchar_t second : kCmp) {
      size_t p2 = text.find(second, p1 + 1);
      if (p2 == std::wstring::npos) continue;
      std::wstring run = text.substr(p1 + 1, p2 - p1 - 1);
      bool digits = !run.empty();
      for (wchar_t c : run) digits = digits && IsAsciiDigit(c);
      if (digits) text.replace(p1 + 1, run.size(), run + L" AND " + run);
    }
  }

  // Two-character forms are replaced before the lone "=", so ">=" becomes one kGreaterEq code and
  // not '>' followed by kEqual.
  ReplaceAll(text, L">=", kGreaterEq);
  ReplaceAll(text, L"=>", kGreaterEq);
  ReplaceAll(text, L"<=", kLessEq);
  ReplaceAll(text, L"=<", kLessEq);
  ReplaceAll(text, L"!=", kNotEqual);
  ReplaceAll(text, L"<>", kNotEqual);
  ReplaceAll(text, L"==", kEqual);
  ReplaceAll(text, L"=", kEqual);
  // The surrounding blanks keep names that contain AND or OR, such as BRAND, intact; the blanks
  // are consumed with the word.
  ReplaceAll(text, L" AND ", kAnd);
  ReplaceAll(text, L"&&", kAnd);
  ReplaceAll(text, L" OR ", kOr);
  ReplaceAll(text, L"||", kOr);
}

// A null text is treated as empty. m_szVarNames is cleared here, so it describes only this text.
int CExpression::SetText(const wchar_t* text) {
  m_pszText = text ? text : L"";
  m_szVarNames.clear();
  m_nError = errNone;
  Rewrite(m_pszText);
  return Parse();
}

// Returns -1 when a tree was built, otherwise the position where parsing stopped: 0 for empty
// text, and for "1+)" the position of ')'.
int CExpression::Parse() {
  m_pRoot.reset();
  m_nPos = 0;
  m_nDepth = 0;
  if (m_pszText.empty()) return 0;
  std::unique_ptr<stuExprNode> root = ParseLogical();
  // A tree that leaves text unread is rejected, so "1 2" fails at position 2 and is not read as 1.
  if (root && (size_t(m_nPos) < m_pszText.size() || m_nError == errTooDeep)) root.reset();
  m_pRoot = std::move(root);
  return m_pRoot ? -1 : m_nPos;
}

// Reading past the end yields L'\0', which no parsing branch accepts, so each parser stops there.
wchar_t CExpression::Peek() const { return size_t(m_nPos) < m_pszText.size() ? m_pszText[m_nPos] : L'\0'; }

void CExpression::SkipBlanks() {
  while (Peek() == L' ') ++m_nPos;
}

// Counts one nesting level of brackets, unary minus or calls; a DepthRestorer in the caller gives
// the level back.
bool CExpression::Descend() {
  if (m_nDepth >= kMaxDepth) {
    m_nError = errTooDeep;
    return false;
  }
  ++m_nDepth;
  return true;
}

// Limits the operator height of a built node, which Descend cannot see because chained operators
// add height without recursion.
bool CExpression::Fits(const stuExprNode* node) {
  if (node->height <= kMaxDepth) return true;
  m_nError = errTooDeep;
  return false;
}

namespace {
// Gives back the levels a parsing step went down when the step ends.
class DepthRestorer {
 public:
  // Captures the depth on entry and writes it back on scope exit on every return path, so sibling
  // operands each start from the same depth.
  explicit DepthRestorer(int& depth) : m_depth(depth), m_start(depth) {}
  ~DepthRestorer() { m_depth = m_start; }
  DepthRestorer(const DepthRestorer&) = delete;
  DepthRestorer& operator=(const DepthRestorer&) = delete;

 private:
  int& m_depth;
  const int m_start;
};

// The operator levels of a node: one over the higher of its operands.
int HeightOver(const CExpression::stuExprNode& node) {
  return 1 + std::max(node.left ? node.left->height : 0, node.right ? node.right->height : 0);
}

// Height is computed from the operands given here, so nodes whose right side is attached later
// need it computed again.
std::unique_ptr<CExpression::stuExprNode> MakeNode(WORD kind, std::unique_ptr<CExpression::stuExprNode> left,
                                                   std::unique_ptr<CExpression::stuExprNode> right) {
  auto node = std::make_unique<CExpression::stuExprNode>();
  node->kind = kind;
  node->left = std::move(left);
  node->right = std::move(right);
  node->height = HeightOver(*node);
  return node;
}

std::unique_ptr<CExpression::stuExprNode> MakeNumber(double value) {
  auto node = std::make_unique<CExpression::stuExprNode>();
  node->kind = CExpression::kNumber;
  node->value = value;
  return node;
}
}  // namespace

// One level of left-associative operators: operands of the next level joined by
// any of the level's operator characters, each of which is its node's kind.
std::unique_ptr<CExpression::stuExprNode> CExpression::ParseChain(ParseLevel next, const wchar_t* operators) {
  // Left-associative: "8-3-2" builds (8-3)-2 and gives 3.
  auto left = (this->*next)();
  if (!left) return nullptr;
  // The check for L'\0' is needed because wcschr also finds the terminator, which would read the
  // end of the text as an operator.
  for (wchar_t op = Peek(); op != L'\0' && std::wcschr(operators, op); op = Peek()) {
    ++m_nPos;
    auto right = (this->*next)();
    if (!right) return nullptr;
    // Each operator puts the chain so far one level further down.
    left = MakeNode(op, std::move(left), std::move(right));
    if (!Fits(left.get())) return nullptr;
  }
  return left;
}

// Precedence runs from lowest to highest: logical, comparison, additive, multiplicative, power,
// kNot, unary minus, primary.
std::unique_ptr<CExpression::stuExprNode> CExpression::ParseLogical() {
  static const wchar_t kOperators[] = {kAnd, kOr, L'\0'};
  return ParseChain(&CExpression::ParseCompare, kOperators);
}

std::unique_ptr<CExpression::stuExprNode> CExpression::ParseCompare() {
  static const wchar_t kOperators[] = {L'<', L'>', kGreaterEq, kLessEq, kNotEqual, kEqual, L'\0'};
  return ParseChain(&CExpression::ParseAdditive, kOperators);
}

std::unique_ptr<CExpression::stuExprNode> CExpression::ParseAdditive() {
  return ParseChain(&CExpression::ParseMultiplicative, L"+-");
}

std::unique_ptr<CExpression::stuExprNode> CExpression::ParseMultiplicative() {
  return ParseChain(&CExpression::ParsePower, L"*/");
}

// Also left-associative, so 2^3^2 is (2^3)^2 = 64; unary minus binds tighter, so -2^2 gives 4.
std::unique_ptr<CExpression::stuExprNode> CExpression::ParsePower() { return ParseChain(&CExpression::ParseNot, L"^"); }

std::unique_ptr<CExpression::stuExprNode> CExpression::ParseNot() {
  static const wchar_t kOperators[] = {kNot, L'\0'};
  return ParseChain(&CExpression::ParseUnary, kOperators);
}

// Each minus is one recursion level, so "---5" uses three levels of m_nDepth and gives -5.
std::unique_ptr<CExpression::stuExprNode> CExpression::ParseUnary() {
  SkipBlanks();
  if (Peek() == L'-') {
    DepthRestorer restore(m_nDepth);
    if (!Descend()) return nullptr;
    ++m_nPos;
    auto operand = ParseUnary();
    if (!operand) return nullptr;
    auto negation = MakeNode(kNegate, nullptr, std::move(operand));
    return Fits(negation.get()) ? std::move(negation) : nullptr;
  }
  return ParsePrimary();
}

std::unique_ptr<CExpression::stuExprNode> CExpression::ParsePrimary() {
  SkipBlanks();
  wchar_t c = Peek();
  if (c == L'\'') {
    // Quoted text runs to the next quote with no escape; with no closing quote, the parse fails.
    size_t close = m_pszText.find(L'\'', m_nPos + 1);
    if (close == std::wstring::npos) return nullptr;
    auto node = std::make_unique<stuExprNode>();
    node->kind = kString;
    node->text = m_pszText.substr(m_nPos + 1, close - m_nPos - 1);
    m_nPos = int(close + 1);
    return node;
  }
  DepthRestorer restore(m_nDepth);
  // Only brackets and bars nest; a plain number or name takes no level.
  if ((c == L'(' || c == L'|') && !Descend()) return nullptr;
  if (c == L'(') {
    ++m_nPos;
    auto inner = ParseLogical();
    if (!inner || Peek() != L')') return nullptr;
    ++m_nPos;
    return inner;
  }
  if (c == L'|') {
    ++m_nPos;
    auto inner = ParseLogical();
    if (!inner || Peek() != L'|') return nullptr;
    ++m_nPos;
    auto abs = MakeNode(kAbs, std::move(inner), nullptr);
    return Fits(abs.get()) ? std::move(abs) : nullptr;
  }
  return ParseNumberOrName();
}

// Trailing blanks are skipped after a value, because ParseChain looks for the next operator
// without skipping blanks itself.
std::unique_ptr<CExpression::stuExprNode> CExpression::ParseNumberOrName() {
  SkipBlanks();
  std::unique_ptr<stuExprNode> node;
  if (IsAsciiDigit(Peek())) {
    int start = m_nPos;
    while (IsAsciiDigit(Peek()) || Peek() == L'.') ++m_nPos;
    // Read as the C library reads a number, whatever the locale: 1.2.3 is 1.2.
    std::string digits(m_pszText.begin() + start, m_pszText.begin() + m_nPos);
    double number = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    node = MakeNumber(number);
  }
  // A name starts with a letter and then takes letters, digits and underscores, such as X_1.
  if (IsAsciiLetter(Peek())) {
    int start = m_nPos;
    while (IsAsciiLetter(Peek()) || IsAsciiDigit(Peek()) || Peek() == L'_') ++m_nPos;
    std::wstring name = m_pszText.substr(start, m_nPos - start);

    // Function names win over PI and variables; the name must be followed by '(' or the parse
    // fails.
    for (int i = kFunctionCount - 1; i >= 0; --i) {
      if (CompareNoCase(name, kFunctions[i].name) == 0) return ParseFunction(kFunctions[i].id);
    }
    if (name == L"PI") {
      node = MakeNumber(kPi);
    } else if (m_pfnIsVariable && m_pfnIsVariable(name.c_str())) {
      // Names were upper-cased by Rewrite, so the callback and m_szVarNames see upper-case names.
      // For "X+Y", both accepted, the list becomes ",X,Y", and a name used twice appears twice.
      node = MakeNumber(kVariablePlaceholder);
      m_szVarNames += L",";
      m_szVarNames += name;
    } else {
      // On an unknown name the list is replaced by that single name, so after a failed parse
      // m_szVarNames holds the offending name.
      m_szVarNames = name;
      return nullptr;
    }
  }
  // Text starting with neither a digit nor a letter, such as "+", leaves node empty and fails.
  if (node) SkipBlanks();
  return node;
}

// Arguments form a right-linked chain: IIF(C,A,B) becomes call(left C, right link(left A, right
// link(left B))).
std::unique_ptr<CExpression::stuExprNode> CExpression::ParseFunction(WORD id) {
  SkipBlanks();
  if (Peek() != L'(') return nullptr;
  DepthRestorer restore(m_nDepth);
  if (!Descend()) return nullptr;
  ++m_nPos;
  auto call = MakeNode(id, ParseLogical(), nullptr);
  // Each further argument hangs one level below the one before.
  std::vector<stuExprNode*> links;
  // tail always points at the empty right slot where the next link is attached.
  std::unique_ptr<stuExprNode>* tail = &call->right;
  while (Peek() == L',') {
    ++m_nPos;
    *tail = MakeNode(kArgLink, ParseLogical(), nullptr);
    links.push_back(tail->get());
    tail = &(*tail)->right;
    // The link count is checked here because the chain grows by iteration, which Descend does not
    // count.
    if (int(links.size()) > kMaxDepth) {
      m_nError = errTooDeep;
      return nullptr;
    }
  }
  if (Peek() != L')') return nullptr;
  ++m_nPos;
  SkipBlanks();
  // The links were made before the arguments after them: their heights are set from the last.
  for (auto it = links.rbegin(); it != links.rend(); ++it) (*it)->height = HeightOver(**it);
  // The heights of all links are final by now, so the call's own height includes its whole
  // argument chain.
  call->height = HeightOver(*call);
  return Fits(call.get()) ? std::move(call) : nullptr;
}

// Resets the error before walking, so it returns only this evaluation's error. With no tree it
// gives 0 and -1; a string result gives 0.
int CExpression::Evaluate(double& value) {
  m_nError = errNone;
  if (!m_pRoot) {
    value = 0.0;
    return -1;
  }
  Value v = Eval(m_pRoot.get());
  value = v.isString ? 0.0 : v.number;
  return m_nError;
}

double CExpression::EvalNumber(const stuExprNode* node) {
  Value v = Eval(node);
  // A string carries no number.
  return v.isString ? 0.0 : v.number;
}

// A missing operand and an empty quoted string both set errMissingOperand and count as 0.
CExpression::Value CExpression::Eval(const stuExprNode* node) {
  if (!node || (node->kind == kString && node->text.empty())) {
    m_nError = errMissingOperand;
    return Value::Num(0.0);
  }
  switch (node->kind) {
    case kNumber:
      return Value::Num(node->value);
    case kString:
      return Value::Str(node->text);
    case L'+': {
      Value l = Eval(node->left.get());
      Value r = Eval(node->right.get());
      // Two strings concatenate: 'A'+'B' gives 'AB'. With one string, that side counts as 0, so
      // 'A'+2 gives 2.
      if (l.isString && r.isString) return Value::Str(l.text + r.text);
      return Value::Num((l.isString ? 0.0 : l.number) + (r.isString ? 0.0 : r.number));
    }
    case L'-': {
      double l = EvalNumber(node->left.get());
      return Value::Num(l - EvalNumber(node->right.get()));
    }
    case L'*': {
      double l = EvalNumber(node->left.get());
      return Value::Num(l * EvalNumber(node->right.get()));
    }
    case L'/': {
      double r = EvalNumber(node->right.get());
      double l = EvalNumber(node->left.get());
      if (r == 0.0) {
        m_nError = errDivideByZero;
        return Value::Num(-l / 0.001);
      }
      return Value::Num(l / r);
    }
    case L'^': {
      double r = EvalNumber(node->right.get());
      double l = EvalNumber(node->left.get());
      return Value::Num(std::pow(l, r));
    }
    case L'<':
    case L'>':
    case kGreaterEq:
    case kLessEq:
    case kNotEqual:
    case kEqual: {
      Value l = Eval(node->left.get());
      Value r = Eval(node->right.get());
      int cmp;
      // Strings compare without regard to ASCII case when both sides are strings; otherwise a
      // string side counts as 0.
      if (l.isString && r.isString) {
        cmp = CompareNoCase(l.text, r.text);
      } else {
        double a = l.isString ? 0.0 : l.number, b = r.isString ? 0.0 : r.number;
        cmp = a < b ? -1 : (a > b ? 1 : 0);
      }
      bool holds = false;
      switch (node->kind) {
        case L'<':
          holds = cmp < 0;
          break;
        case L'>':
          holds = cmp > 0;
          break;
        case kGreaterEq:
          holds = cmp >= 0;
          break;
        case kLessEq:
          holds = cmp <= 0;
          break;
        case kNotEqual:
          holds = cmp != 0;
          break;
        default:
          holds = cmp == 0;
          break;
      }
      return Value::Num(holds ? 1.0 : 0.0);
    }
    // Only exactly 1.0 counts as true, so 2 AND 1 gives 0. The right side is not evaluated when
    // the left decides.
    case kAnd:
      if (EvalNumber(node->left.get()) != 1.0) return Value::Num(0.0);
      return Value::Num(EvalNumber(node->right.get()) == 1.0 ? 1.0 : 0.0);
    case kOr:
      if (EvalNumber(node->left.get()) == 1.0) return Value::Num(1.0);
      return Value::Num(EvalNumber(node->right.get()) == 1.0 ? 1.0 : 0.0);
    // Uses only the right operand: the result is 1 exactly when it evaluates to 0.
    case kNot:
      return Value::Num(EvalNumber(node->right.get()) == 0.0 ? 1.0 : 0.0);
    case kAbs:
      return Value::Num(std::fabs(EvalNumber(node->left.get())));
    case kNegate:
      return Value::Num(-EvalNumber(node->right.get()));
    default:
      // Ids from kFunctions fall in this range; any other unknown kind is an error.
      if (node->kind >= 150 && node->kind <= 177) return EvalFunction(node);
      m_nError = errUnknownNode;
      return Value::Num(0.0);
  }
}

CExpression::Value CExpression::EvalFunction(const stuExprNode* node) {
  const WORD id = node->kind;
  // LEN('ABC') gives 3; a number, a name or any computed argument gives 0.
  if (id == 167) {  // LEN looks at its argument without evaluating it
    const stuExprNode* arg = node->left.get();
    return Value::Num(arg && arg->kind == kString ? double(arg->text.size()) : 0.0);
  }
  // A single argument is returned unchanged; a chain node that is not kArgLink is rejected.
  if (id == 162 || id == 163) {  // MAX, MIN over the whole chain
    double best = EvalNumber(node->left.get());
    for (const stuExprNode* link = node->right.get(); link; link = link->right.get()) {
      if (link->kind != kArgLink) {
        m_nError = errBadArguments;
        return Value::Num(0.0);
      }
      double v = EvalNumber(link->left.get());
      if (id == 162 ? v > best : v < best) best = v;
    }
    return Value::Num(best);
  }
  // With one argument the condition itself is returned; with two it is an error. IIF(0,1/0,2)
  // gives 2 without a division error.
  if (id == 166) {  // IIF(c, a, b) evaluates only the chosen branch
    double c = EvalNumber(node->left.get());
    const stuExprNode* second = node->right.get();
    if (!second) return Value::Num(c);
    const stuExprNode* third = second->right.get();
    if (second->kind != kArgLink || !third || third->kind != kArgLink) {
      m_nError = errBadArguments;
      return Value::Num(0.0);
    }
    // The condition is true only when above 0, so a negative condition picks the third argument.
    return Value::Num(EvalNumber(c > 0 ? second->left.get() : third->left.get()));
  }

  const double x = EvalNumber(node->left.get());
  double r = 0.0;
  switch (id) {
    case 150:
      r = std::sin(x);
      break;
    case 151:
      r = std::cos(x);
      break;
    case 152:
      r = std::exp(x);
      break;
    case 153:
      if (x < 0) {
        m_nError = errDomain;
        return Value::Num(0.0);
      }
      r = std::sqrt(x);
      break;
    case 154:
      if (x <= 0) {
        m_nError = errDomain;
        return Value::Num(0.0);
      }
      r = std::log(x);
      break;
    case 155:
    case 172:
      r = std::tan(x);
      break;
    case 156:
      r = 1.0 / std::tan(x);
      break;
    case 157:
      r = std::asin(x);
      break;
    case 158:
      r = std::acos(x);
      break;
    case 159:
    case 173:
      r = std::atan(x);
      break;
    case 164:
      // The small offset absorbs rounding noise: CEIL(2.00000000001) gives 2, not 3.
      r = ToInt32(std::ceil(x - 1e-10));
      break;
    case 161:
      // FLOOR(2.99999999999) gives 3, which is the reverse of CEIL's tolerance.
      r = ToInt32(std::floor(x + 1e-10));
      break;
    case 165:
      // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
      r = x >= 0 ? ToInt32(x + 0.5 + 1e-15) : ToInt32(x - 0.5 - 1e-15);
      break;
    case 168:
      // Truncates toward zero, so INT(-3.7) gives -3 while FLOOR(-3.7) gives -4.
      r = ToInt32(x);
      break;
    case 169:
      r = std::fabs(x);
      break;
    case 170:
      // DTOR(180) gives kPi; RTOD below is its inverse.
      r = x / 180.0 * kPi;
      break;
    case 171:
      r = x * 180.0 / kPi;
      break;
    case 174:
      r = std::sin(x / 180.0 * kPi);
      break;
    case 175:
      r = std::cos(x / 180.0 * kPi);
      break;
    case 176:
      r = std::tan(x / 180.0 * kPi);
      break;
    case 177:
      r = 1.0 / std::tan(x / 180.0 * kPi);
      break;
    default:
      m_nError = errUnknownNode;
      return Value::Num(0.0);
  }
  // Arguments outside a function's domain (ASIN(2), CTG(0), EXP(1000)) give no number.
  if (!std::isfinite(r)) {
    m_nError = errDomain;
    return Value::Num(0.0);
  }
  return Value::Num(r);
}
