/*
 * Reads line type definitions from a text file and adds the chosen ones to a database's line type
 * table. parse turns decoded text into definitions: a header line starting with "*" holds the name
 * and, after a comma, a description, and the next line holds the pattern. load finds the file on
 * the support path, decodes it, picks definitions by exact name or by wildcard, and adds one
 * record for each simple definition. A malformed definition is warned about and left out, so the
 * rest of the file still loads.
 */
#include "cad/CadLinetypeFile.h"

#include <charconv>
#include <cmath>
#include <win/CodePage.h>
#include <win/Diagnostics.h>

#include "cad/AcDbSymbolTablePointer.h"
#include "cad/CadHost.h"
#include "cad/CadSelectionPattern.h"

namespace {
std::wstring trim(const std::wstring& s) {
  // Spaces, tabs and carriage returns go from both ends, so CR LF lines read like LF lines. An
  // all-blank string gives an empty one.
  size_t b = s.find_first_not_of(L" \t\r");
  if (b == std::wstring::npos) return L"";
  size_t e = s.find_last_not_of(L" \t\r");
  return s.substr(b, e - b + 1);
}

// A length written in the file: a plain decimal number, nothing around it.
bool parseLength(const std::wstring& field, double& v) {
  std::string a;
  for (wchar_t c : field) {
    // Any character above ASCII fails the field, so from_chars only sees bytes narrowed without
    // loss.
    if (c > 0x7f) return false;
    a += (char)c;
  }
  if (a.empty()) return false;
  const char* begin = a.c_str();
  // from_chars takes no leading plus, so one is skipped here: "+0.5" reads as 0.5. The whole field
  // must be used, so "0.5x" fails, and so do infinities and NaN.
  if (*begin == '+') ++begin;
  auto r = std::from_chars(begin, a.c_str() + a.size(), v);
  return r.ec == std::errc() && r.ptr == a.c_str() + a.size() && std::isfinite(v);
}

// The fields of a pattern line, split at commas outside "[...]"; false when a bracket is
// left open or closed without being opened.
bool splitPattern(const std::wstring& line, std::vector<std::wstring>& fields) {
  int depth = 0;
  std::wstring cur;
  for (wchar_t c : line) {
    if (c == L'[') ++depth;
    // A closing bracket with none open fails at once, as in "A,.5],-.25".
    if (c == L']' && --depth < 0) return false;
    if (c == L',' && depth == 0) {
      fields.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field is pushed even when it is empty, so fields is never empty and readPattern may
  // read fields[0]. "A,.5," gives three fields, and the empty last one then fails as no number.
  fields.push_back(trim(cur));
  return depth == 0;
}

// The pattern of a definition; false (with why) when the line is no pattern.
bool readPattern(const std::wstring& line, CadLinetypeFile::Definition& d, std::wstring& why) {
  std::vector<std::wstring> fields;
  if (!splitPattern(line, fields)) {
    why = L"an unbalanced bracket";
    return false;
  }
  if (fields[0] != L"A" && fields[0] != L"a") {
    why = L"no alignment \"A\"";
    return false;
  }
  for (size_t i = 1; i < fields.size(); ++i) {
    // A bracketed field holds a shape or text. It only marks the definition complex and adds no
    // length.
    if (!fields[i].empty() && fields[i][0] == L'[') {
      d.complex = true;
      continue;
    }
    double v = 0;
    if (!parseLength(fields[i], v)) {
      why = L"a length that is no number: \"" + fields[i] + L"\"";
      return false;
    }
    d.dashes.push_back(v);
  }
  // "A,[...]" alone reads without error but has no lengths, so it is refused here.
  if (d.dashes.empty()) {
    why = L"no lengths";
    return false;
  }
  return true;
}

// A name holding any of these characters is matched as a wildcard by load. "DASHED" is looked up
// exactly, "DASH*" as a pattern.
bool isPattern(const std::wstring& name) { return name.find_first_of(L"*?#@.[~`,") != std::wstring::npos; }
}  // namespace

std::vector<CadLinetypeFile::Definition> CadLinetypeFile::parse(const std::wstring& text,
                                                                const std::wstring& fileName) {
  std::vector<Definition> out;
  auto known = [&](const std::wstring& name) {
    for (const auto& d : out)
      if (cadNameEqual(d.name, name)) return true;
    return false;
  };
  auto warn = [&](int line, const std::wstring& why) {
    ktn::diag::Warn("cad", L"line type file %s, line %d: %s; the definition is left out", fileName.c_str(), line,
                    why.c_str());
  };
  Definition cur;
  bool open = false;  // a header waits for its pattern
  size_t pos = 0;
  int lineNo = 0;
  // The <= lets a last line without a newline be read. When the text ends with a newline, one last
  // empty line is read and skipped, then pos passes the size and the loop stops.
  while (pos <= text.size()) {
    size_t end = text.find(L'\n', pos);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'*') {
      // The earlier header never got its pattern. It is reported at its own line and then
      // replaced.
      if (open) warn(cur.line, L"a header without a pattern");
      cur = Definition();
      cur.line = lineNo;
      size_t comma = line.find(L',');
      // The name runs from after the "*" to the first comma, or to the end when there is none.
      // "*DASHED,Dashed __ __" gives name "DASHED" and description "Dashed __ __".
      cur.name = trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
      if (comma != std::wstring::npos) cur.description = trim(line.substr(comma + 1));
      open = true;
      if (cur.name.empty()) {
        warn(lineNo, L"a header without a name");
        open = false;
      }
      continue;
    }
    if (!open) {
      warn(lineNo, L"a pattern without a header");
      continue;
    }
    // A header takes only the next non-comment line as its pattern, whether it reads or not. A
    // further pattern line then counts as one without a header.
    open = false;
    std::wstring why;
    if (!readPattern(line, cur, why)) {
      warn(lineNo, why);
      continue;
    }
    // When names repeat, the first definition in the file is kept, compared by cadNameEqual.
    if (!known(cur.name)) out.push_back(cur);
  }
  if (open) warn(cur.line, L"a header without a pattern");
  return out;
}

Acad::ErrorStatus CadLinetypeFile::load(AcDbDatabase* db, const ACHAR* name, const ACHAR* fileName) {
  if (!db) return Acad::eNoDatabase;
  if (!name || !*name || !fileName || !*fileName) return Acad::eInvalidInput;
  std::wstring path = CadHost::instance().supportPath().findFile(fileName);
  if (path.empty()) return Acad::eFileNotFound;
  std::string bytes;
  if (!CadSupportPath::readFile(path, bytes)) return Acad::eCannotOpenFile;
  std::vector<Definition> defs = parse(CodePage::DecodeText(bytes), path);

  const std::wstring wanted = name;
  // The wildcard test is made on the name as given. An exact name uses cadNameEqual, and pattern
  // is only consulted when wild is true.
  const bool wild = isPattern(wanted);
  CadSelectionPattern pattern(name);
  std::vector<const Definition*> chosen;
  for (const Definition& d : defs)
    if (wild ? pattern.matches(d.name) : cadNameEqual(d.name, wanted)) chosen.push_back(&d);
  if (chosen.empty()) return Acad::eUndefinedLineType;
  AcDbLinetypeTablePointer table(db, AcDb::kForWrite);
  if (table.openStatus() != Acad::eOk) return table.openStatus();
  for (const Definition* def : chosen) {
    const Definition& d = *def;
    // For an exact name, a name already in the table, a complex definition or a failed add ends
    // the load with that status. With a wildcard, such a definition is skipped and the rest still
    // load.
    if (table->has(d.name.c_str())) {
      if (!wild) return Acad::eDuplicateRecordName;
      continue;
    }
    if (d.complex) {
      ktn::diag::Fixme("cad", L"line type %s of %s holds shapes or texts, which the host does not load", d.name.c_str(),
                       path.c_str());
      if (!wild) return Acad::eNotImplementedYet;
      continue;
    }
    auto* rec = new AcDbLinetypeTableRecord();
    Acad::ErrorStatus es = rec->setName(d.name.c_str());
    if (es == Acad::eOk) {
      rec->setComments(d.description.c_str());
      // The pattern length is the sum of the absolute dash lengths: 0.5, -0.25, 0 and -0.25 give
      // 1.0.
      double length = 0;
      rec->setNumDashes((int)d.dashes.size());
      for (size_t i = 0; i < d.dashes.size(); ++i) {
        rec->setDashLengthAt((int)i, d.dashes[i]);
        length += std::fabs(d.dashes[i]);
      }
      rec->setPatternLength(length);
      es = table->add(rec);
    }
    // A record that failed setName or add is still owned here and is deleted. One that was added
    // is closed below and stays with the table.
    if (es != Acad::eOk) {
      delete rec;
      ktn::diag::Warn("cad", L"line type %s of %s cannot be added: %s", d.name.c_str(), path.c_str(),
                      acadErrorStatusText(es));
      if (!wild) return es;
      continue;
    }
    rec->close();
  }
  return Acad::eOk;
}
