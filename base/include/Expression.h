// Parser and evaluation tree of one formula text.
//
// The text is rewritten (upper-cased, chained comparisons expanded, two-character
// operators folded into single codes), parsed into a tree by recursive descent and
// evaluated to a number. Names the caller's name test accepts are variables; each
// stands for the placeholder 1000000, so the tree validates a formula and lists its
// variables, and computes real numbers once the values are in the text.
#pragma once
#include "BasekitApi.h"

#include <memory>
#include <string>

#include <win/Platform.h>

class BASEKIT_API CExpression {
 public:
  // One node of the tree, and the form of an evaluation result.
  struct stuExprNode {
    std::unique_ptr<stuExprNode> left;   // first operand / first argument
    std::unique_ptr<stuExprNode> right;  // second operand / chain of further arguments
    WORD kind = 0;
    double value = 0.0;
    std::wstring text;  // the text of a string literal (kind 39)
    int height = 0;     // the operator levels from this node down (0 for a number or string)
  };

  // Node kinds besides the operator characters themselves.
  enum : WORD {
    kNumber = 64,  // '@'
    kString = 39,  // '\''
    kGreaterEq = 4,
    kLessEq = 5,
    kNotEqual = 6,
    kEqual = 7,
    kAnd = 8,
    kOr = 9,
    kNot = 33,   // '!'
    kAbs = 124,  // '|'
    kNegate = 160,
    kArgLink = 44,  // ','
  };

  // Evaluation error codes.
  enum {
    errNone = 0,
    errDivideByZero = 1,
    errUnknownNode = 3,
    errDomain = 4,
    errBadArguments = 5,
    errMissingOperand = 10,
    errTooDeep = 11,  // set by SetText: the formula nests deeper than kMaxDepth
  };

  // The most levels a formula may nest: its tree's operator levels, and the brackets,
  // signs and function calls the parser goes into.
  static constexpr int kMaxDepth = 500;

  struct FuncInfo {
    WORD id;
    const wchar_t* name;
    const wchar_t* description;
  };

  static const double kVariablePlaceholder;

  CExpression();
  virtual ~CExpression();

  CExpression(const CExpression&) = delete;
  CExpression& operator=(const CExpression&) = delete;

  // -1 when the text parsed into a tree; otherwise the position in the rewritten
  // text at which parsing stopped (0 for an empty text). Clears the variable names
  // and the error first; a formula nested too deep sets errTooDeep.
  int SetText(const wchar_t* text);

  // The error code of the evaluation (0 when good); -1 and 0 when there is no tree.
  int Evaluate(double& value);

  // The rewritten text being parsed.
  const std::wstring& GetText() const { return m_pszText; }

  static const FuncInfo* FunctionTable(int& count);

  // The variable names met by the parser, each preceded by a comma; after a
  // rejected name, only that name.
  std::wstring m_szVarNames;
  // Decides which names are variables (non-zero accepts); none by default.
  int (*m_pfnIsVariable)(const wchar_t* name);
  int m_nError;

 private:
  struct Value;

  static void Rewrite(std::wstring& text);
  int Parse();

  typedef std::unique_ptr<stuExprNode> (CExpression::*ParseLevel)();
  std::unique_ptr<stuExprNode> ParseChain(ParseLevel next, const wchar_t* operators);
  std::unique_ptr<stuExprNode> ParseLogical();
  std::unique_ptr<stuExprNode> ParseCompare();
  std::unique_ptr<stuExprNode> ParseAdditive();
  std::unique_ptr<stuExprNode> ParseMultiplicative();
  std::unique_ptr<stuExprNode> ParsePower();
  std::unique_ptr<stuExprNode> ParseNot();
  std::unique_ptr<stuExprNode> ParseUnary();
  std::unique_ptr<stuExprNode> ParsePrimary();
  std::unique_ptr<stuExprNode> ParseNumberOrName();
  std::unique_ptr<stuExprNode> ParseFunction(WORD id);

  wchar_t Peek() const;
  void SkipBlanks();
  // Goes one level deeper into the text's nesting; false, with errTooDeep set, past kMaxDepth.
  bool Descend();
  // Whether the tree below the node stays within kMaxDepth; if not, sets errTooDeep.
  bool Fits(const stuExprNode* node);

  Value Eval(const stuExprNode* node);
  double EvalNumber(const stuExprNode* node);
  Value EvalFunction(const stuExprNode* node);

  std::wstring m_pszText;
  int m_nPos;
  int m_nDepth;  // the levels the parser is in
  std::unique_ptr<stuExprNode> m_pRoot;
};
