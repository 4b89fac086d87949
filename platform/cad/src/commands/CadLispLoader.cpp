#include "cad/CadLispLoader.h"

#include <win/CodePage.h>

#include "cad/AcDbSymbolTable.h"
#include "cad/CadCommandLine.h"
#include "cad/CadSupportPath.h"

CadLispLoader::CadLispLoader(CadCommandLine& commandLine, const CadSupportPath& supportPath)
    : m_commandLine(commandLine), m_supportPath(supportPath) {}

void CadLispLoader::reset() {
  m_log.clear();
  m_commands.clear();
}

bool CadLispLoader::evaluate(const std::wstring& expression) {
  // The suite only sends (load "...") expressions.
  m_log.push_back(expression);
  return load(expression);
}

bool CadLispLoader::definesCommand(const std::wstring& name) const { return m_commands.count(cadUpper(name)) > 0; }

bool CadLispLoader::load(const std::wstring& expr) {
  // (load "file") with the file's name as one string; escapes \" and \\ are undone.
  size_t open = expr.find(L'(');
  size_t word = expr.find_first_not_of(L" \t", open + 1);
  if (word == std::wstring::npos || cadUpper(expr.substr(word, 4)) != L"LOAD") return true;
  size_t q = expr.find(L'"', word);
  if (q == std::wstring::npos) return true;
  std::wstring file;
  size_t i = q + 1;
  for (; i < expr.size() && expr[i] != L'"'; ++i) {
    if (expr[i] == L'\\' && i + 1 < expr.size()) ++i;
    file += expr[i];
  }
  std::wstring path = m_supportPath.findFile(file);
  if (path.empty()) {
    m_commandLine.printError(L"; 错误: LOAD 失败: \"" + file + L"\"\n");
    return false;
  }
  std::string bytes;
  if (!CadSupportPath::readFile(path, bytes)) return false;
  std::wstring text = cadUpper(CodePage::DecodeText(bytes));
  for (size_t at = text.find(L"(DEFUN"); at != std::wstring::npos; at = text.find(L"(DEFUN", at + 6)) {
    size_t b = text.find_first_not_of(L" \t\r\n", at + 6);
    if (b == std::wstring::npos || text.compare(b, 2, L"C:") != 0) continue;
    size_t e = text.find_first_of(L" \t\r\n()", b + 2);
    std::wstring name = text.substr(b + 2, e == std::wstring::npos ? std::wstring::npos : e - b - 2);
    if (!name.empty()) m_commands[name] = path;
  }
  return true;
}
