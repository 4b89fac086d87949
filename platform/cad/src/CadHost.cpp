/*
 * A process-wide command-line host: it reads answers from per-command feeds, typed text, script
 * text and a pull provider, and splits them into tokens. It dispatches those tokens to registered
 * commands, built-ins or LISP-defined names, notifying editor reactors and wrapping each command
 * in an undo group. System variables are looked up in order: values computed from host state, the
 * undo log or the document, then the working drawing's header, then a host-side table filled by
 * resetSession. It also keeps numbered selection sets and picks entities by point, and every
 * output is appended to a transcript.
 */
#include "cad/CadHost.h"

#include <cmath>
#include <cwctype>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "cad/AcDbEntities.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
// Event kinds for fire; any value other than the first three is reported as commandFailed.
enum { kWillStart, kEnded, kCancelled, kFailed };

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Variables kept in the drawing: the host's name, the header's name.
struct DbVar {
  const wchar_t* name;
  int type;
};
// The type field decides how getVar reads and setVar converts the header value; the RTSTR entries
// are CECOLOR or names of symbol table records.
const DbVar kDbVars[] = {{L"ANGDIR", RTSHORT},   {L"ANGBASE", RTREAL},  {L"CECOLOR", RTSTR},   {L"CELTYPE", RTSTR},
                         {L"CLAYER", RTSTR},     {L"ELEVATION", RTREAL}, {L"FILLETRAD", RTREAL}, {L"PLINEWID", RTREAL},
                         {L"THICKNESS", RTREAL}, {L"TEXTSTYLE", RTSTR}, {L"TILEMODE", RTSHORT}, {L"TEXTSIZE", RTREAL},
                         {L"INSUNITS", RTSHORT}, {L"LTSCALE", RTREAL},  {L"PDMODE", RTSHORT},  {L"DIMSTYLE", RTSTR},
                         {L"INSBASE", RT3DPOINT}, {L"EXTMIN", RT3DPOINT}, {L"EXTMAX", RT3DPOINT}};

// Uses an exact, case-sensitive match, so callers pass the name already uppercased.
const DbVar* dbVar(const std::wstring& u) {
  for (const auto& v : kDbVars)
    if (u == v.name) return &v;
  return nullptr;
}

// Formats a colour index the way setVar parses it back: 256 and 0 become BYLAYER and BYBLOCK, and
// 7 becomes "7".
std::wstring colorText(int c) {
  if (c == 256) return L"BYLAYER";
  if (c == 0) return L"BYBLOCK";
  return std::to_wstring(c);
}
}  // namespace

// Built on first call and never deleted, so it stays usable during static destruction.
CadHost& CadHost::instance() {
  static CadHost* h = new CadHost();
  return *h;
}

CadHost::CadHost() { resetSession(); }

// Clears the transcript, pending input, feeds, command stack, LISP records, selection sets and
// callbacks, then reinstalls the host-side variable defaults. Reactors and the echo stream are
// left in place.
void CadHost::resetSession() {
  m_transcript.clear();
  m_typed.clear();
  m_script.clear();
  m_feeds.clear();
  m_cmdActive = 0;
  m_cmdNames.clear();
  m_lisp.clear();
  m_lispCommands.clear();
  m_initFlags = 0;
  m_keywords.clear();
  m_lastInput.clear();
  m_sets.clear();
  m_previous.clear();
  m_pickFirst.clear();
  m_kwordCb = m_otherCb = nullptr;
  m_provider = nullptr;
  m_vars.clear();
  // Each default keeps the restype it is created with; setVar converts later values to that type,
  // and entries marked ro cannot be set at all.
  auto def = [&](const wchar_t* n, resbuf* v, bool ro = false) { m_vars[n] = Var{v->restype, CadRbChain(v), ro}; };
  def(L"BLIPMODE", cadRbShort(RTSHORT, 0));
  def(L"CMDECHO", cadRbShort(RTSHORT, 1));
  def(L"EDGEMODE", cadRbShort(RTSHORT, 0));
  def(L"SNAPANG", cadRbReal(RTREAL, 0));
  def(L"PICKBOX", cadRbShort(RTSHORT, 3));
  def(L"PICKFIRST", cadRbShort(RTSHORT, 1));
  def(L"OSMODE", cadRbShort(RTSHORT, 0));
  def(L"FILEDIA", cadRbShort(RTSHORT, 0));
  def(L"EXPERT", cadRbShort(RTSHORT, 0));
  def(L"ATTREQ", cadRbShort(RTSHORT, 1));
  def(L"ATTDIA", cadRbShort(RTSHORT, 0));
  def(L"HIGHLIGHT", cadRbShort(RTSHORT, 1));
  def(L"LUNITS", cadRbShort(RTSHORT, 2));
  def(L"LUPREC", cadRbShort(RTSHORT, 4));
  def(L"VIEWSIZE", cadRbReal(RTREAL, 297));
  def(L"VIEWCTR", cadRbPoint(RT3DPOINT, 210, 148.5, 0));
  def(L"VSMIN", cadRbPoint(RT3DPOINT, -420, -297, 0));
  def(L"VSMAX", cadRbPoint(RT3DPOINT, 840, 594, 0));
  def(L"SCREENSIZE", cadRbPoint(RT3DPOINT, 1600, 900, 0), true);
  def(L"ACADVER", cadRbText(RTSTR, L"17.2s (LMS Tech)"), true);
  def(L"PRODUCT", cadRbText(RTSTR, L"AutoCAD"), true);
}

// ---- output
void CadHost::print(const std::wstring& text) {
  // Every output goes to the transcript; the echo stream, when set, also gets a UTF-8 copy that is
  // flushed at once.
  m_transcript += text;
  if (m_echo) {
    std::string u = CodePage::ToUtf8(text);
    std::fwrite(u.data(), 1, u.size(), m_echo);
    std::fflush(m_echo);
  }
}

// ---- input
bool CadHost::fill() {
  // Pending typed or script text wins. Otherwise the provider is polled, skipping empty chunks,
  // until it yields text (appended to the script) or returns false.
  if (!m_typed.empty() || !m_script.empty()) return true;
  std::wstring more;
  while (m_provider && m_provider(more)) {
    if (!more.empty()) {
      m_script += more;
      return true;
    }
  }
  return false;
}

// Answers come first from the innermost command's feed. A Pause entry is consumed and sends this
// one answer to real input, where typed text is read before script text.
CadAnswer CadHost::nextAnswer(bool spaces) {
  CadAnswer a;
  if (!m_feeds.empty() && !m_feeds.back().empty()) {
    a = m_feeds.back().front();
    m_feeds.back().pop_front();
    if (a.kind != CadAnswer::Pause) return a;
    a = CadAnswer();
  }
  if (!fill()) {
    a.kind = CadAnswer::End;
    return a;
  }
  std::wstring& q = !m_typed.empty() ? m_typed : m_script;
  size_t i = 0;
  std::wstring tok;
  bool inParen = false;
  int depth = 0;
  bool inQuote = false;
  for (; i < q.size(); ++i) {
    wchar_t c = q[i];
    // An escape with no token gathered cancels the prompt. After some text, it ends the token and
    // stays in the queue, so the next call cancels.
    if (c == 27) {
      // Escape cancels the prompt.
      if (tok.empty()) {
        q.erase(0, i + 1);
        a.kind = CadAnswer::Cancel;
        return a;
      }
      break;
    }
    if (c == L'\r') continue;
    // Only a token that starts with '(' is read as a balanced expression, which may span spaces
    // and newlines. Parentheses inside quotes are not counted, and a backslash inside quotes keeps
    // the next character.
    if (tok.empty() && c == L'(') inParen = true;
    if (inParen) {
      if (inQuote && c == L'\\' && i + 1 < q.size()) {
        tok += c;
        tok += q[++i];
        continue;
      }
      if (c == L'"') inQuote = !inQuote;
      if (!inQuote && c == L'(') ++depth;
      if (!inQuote && c == L')') --depth;
      tok += c;
      if (depth == 0) {
        ++i;
        // One space or newline after the closing parenthesis is eaten, so (load "a") LINE leaves
        // LINE as the next answer.
        if (i < q.size() && (q[i] == L' ' || q[i] == L'\n')) ++i;
        q.erase(0, i);
        a.text = tok;
        return a;
      }
      continue;
    }
    if (c == L'\n' || (spaces && c == L' ')) {
      ++i;
      break;
    }
    tok += c;
  }
  q.erase(0, i);
  a.text = tok;
  return a;
}

CadAnswer CadHost::prompt(const std::wstring& text, bool spaces) {
  // With CMDECHO 0, prompts answered by acedCommand's own arguments are not shown.
  bool fromFeed = !m_feeds.empty() && !m_feeds.back().empty() && m_feeds.back().front().kind != CadAnswer::Pause;
  bool quiet = false;
  if (fromFeed) {
    auto it = m_vars.find(L"CMDECHO");
    quiet = it != m_vars.end() && it->second.value.head() && it->second.value.head()->resval.rint == 0;
  }
  if (!quiet) print(text);
  CadAnswer a = nextAnswer(spaces);
  // A transparent command typed at a prompt runs, then the prompt is asked again.
  while (a.kind == CadAnswer::Text && a.text.size() > 1 && a.text[0] == L'\'' && m_cmdActive) {
    print(a.text + L"\n");
    dispatch(a.text, {});
    print(L"\n" + text);
    a = nextAnswer(spaces);
  }
  // Quiet answers echo nothing. Otherwise text is echoed, a cancel or end prints the cancel mark,
  // and any other kind prints just a newline.
  if (quiet) return a;
  if (a.kind == CadAnswer::Text) {
    print(a.text + L"\n");
  } else if (a.kind == CadAnswer::Cancel || a.kind == CadAnswer::End) {
    print(L"*取消*\n");
  } else {
    print(L"\n");
  }
  return a;
}

// ---- commands
std::wstring CadHost::cmdNames() const {
  std::wstring s;
  // Joins the names with apostrophes, outermost first: LINE with ZOOM running inside it gives
  // LINE'ZOOM.
  for (const auto& n : m_cmdNames) s += (s.empty() ? L"" : L"'") + n;
  return s;
}

void CadHost::fire(int what, const std::wstring& cmd) {
  // Iterates a copy, so a reactor may add or remove reactors from inside its callback.
  std::vector<AcEditorReactor*> rs = m_reactors;
  for (auto* r : rs) {
    switch (what) {
      case kWillStart:
        r->commandWillStart(cmd.c_str());
        break;
      case kEnded:
        r->commandEnded(cmd.c_str());
        break;
      case kCancelled:
        r->commandCancelled(cmd.c_str());
        break;
      default:
        r->commandFailed(cmd.c_str());
        break;
    }
  }
}

// Reports a start and end pair with nothing run in between.
void CadHost::reportCommandLine() {
  fire(kWillStart, L"COMMANDLINE");
  fire(kEnded, L"COMMANDLINE");
}

void CadHost::runCommandLoop() {
  while (runOne()) {
  }
}

// Returns false only when input is exhausted; a cancel or an empty line just leads to the prompt
// being shown again.
bool CadHost::runOne() {
  print(L"\n命令: ");
  CadAnswer a = nextAnswer(true);
  if (a.kind == CadAnswer::End) {
    print(L"\n");
    return false;
  }
  if (a.kind == CadAnswer::Cancel) {
    print(L"*取消*\n");
    return true;
  }
  print(a.text + L"\n");
  if (a.text.empty()) return true;
  dispatch(a.text, {});
  return true;
}

int CadHost::runCommand(const std::wstring& name, std::deque<CadAnswer> answers) { return dispatch(name, answers); }

int CadHost::dispatch(const std::wstring& tokenIn, std::deque<CadAnswer> answers) {
  std::wstring token = tokenIn;
  if (token.empty()) return RTNORM;
  // Any token starting with '(' goes to loadLisp, is logged in m_lisp and reported to reactors as
  // LISP. It counts as success whatever loadLisp found.
  if (token[0] == L'(') {
    // The host's LISP: the suite only sends (load "...") expressions; they are recorded.
    m_lisp.push_back(token);
    loadLisp(token);
    for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->lispWillStart(token.c_str());
    for (auto* r : std::vector<AcEditorReactor*>(m_reactors)) r->lispEnded();
    return RTNORM;
  }
  bool global = false, transparent = false;
  size_t k = 0;
  // Strips leading _ . ' - in any mix and order: _ asks for the global name, ' marks a transparent
  // call, and . and - have no effect here. For example, "_.LINE" looks up LINE globally.
  while (k < token.size() && (token[k] == L'_' || token[k] == L'.' || token[k] == L'\'' || token[k] == L'-')) {
    if (token[k] == L'_') global = true;
    if (token[k] == L'\'') transparent = true;
    ++k;
  }
  std::wstring name = cadUpper(token.substr(k));
  if (name.empty()) return RTNORM;
  const CadCommand* cmd = acedRegCmds()->lookupCmd(name.c_str(), global);
  // A non-global miss falls back to lookupGlobalCmd.
  if (!cmd && !global) cmd = acedRegCmds()->lookupGlobalCmd(name.c_str());
  // A name defined in a loaded LISP file only raises start and end events; no LISP code runs.
  if (!cmd && isLispCommand(name)) {
    m_cmdNames.push_back(name);
    fire(kWillStart, name);
    fire(kEnded, name);
    m_cmdNames.pop_back();
    return RTNORM;
  }
  // Only a registered command lacking the transparent flag is refused mid-command; built-ins and
  // unknown names pass this check.
  if (transparent && m_cmdActive && cmd && !(cmd->flags & ACRX_CMD::kTRANSPARENT)) {
    print(L"** 该命令不能透明使用 **\n");
    return RTERROR;
  }
  // CMDACTIVE bit 1 marks an outer command and bit 2 a nested one. The saved value is restored
  // afterwards, so nesting beyond two levels adds no further bit.
  int bit = m_cmdActive ? 2 : 1;
  int savedActive = m_cmdActive, savedCode = m_funCode;
  // The feed pushed here is what nextAnswer reads first; the feed and the name are both popped
  // after the command.
  m_feeds.push_back(std::move(answers));
  m_cmdNames.push_back(cmd ? cmd->globalName : name);
  AcDbDatabase* db = workingDb();
  // UNDO and U run outside an undo group. A group is closed only if the working drawing is still
  // the one it was opened on.
  bool undoable = name != L"UNDO" && name != L"U";
  if (db && undoable) db->undoLog().beginGroup(m_cmdNames.back());
  fire(kWillStart, m_cmdNames.back());
  m_cmdActive |= bit;
  int result = RTNORM;
  if (cmd) {
    m_funCode = cmd->funcCode;
    acrxDynamicLinker->pushModule(cmd->module);
    void* res = acedGetCurrentResourceHandle();
    // The current resource handle is restored after the call. result is left at RTNORM for
    // registered commands.
    cmd->func();
    acedSetCurrentResourceHandle(res);
    acrxDynamicLinker->popModule();
  } else {
    result = runBuiltin(name);
    // runBuiltin signals an unknown name with RTERROR - 1000, which is turned into a message and
    // RTERROR.
    if (result == RTERROR - 1000) {
      print(L"未知命令“" + tokenIn + L"”。按 F1 查看帮助。\n");
      result = RTERROR;
    }
  }
  m_cmdActive = savedActive;
  m_funCode = savedCode;
  std::wstring ended = m_cmdNames.back();
  m_cmdNames.pop_back();
  m_feeds.pop_back();
  if (db && undoable && workingDb() == db) db->undoLog().endGroup();
  // Only RTCAN reports commandCancelled; every other result, errors included, reports
  // commandEnded.
  fire(result == RTCAN ? kCancelled : kEnded, ended);
  return result;
}

// ---- system variables
int CadHost::getVar(const std::wstring& nameIn, resbuf* out) {
  // The result is written into out's value with rbnext cleared; for string results, out ends up
  // owning the text.
  if (!out) return RTERROR;
  std::wstring u = cadUpper(nameIn);
  AcDbDatabase* db = workingDb();
  out->rbnext = nullptr;
  // Moves the fresh resbuf's value into out, nulling its string pointer first so acutRelRb frees
  // the node but not the text handed over.
  auto setOut = [&](resbuf* v) {
    out->restype = v->restype;
    out->resval = v->resval;
    if (v->restype == RTSTR) v->resval.rstring = nullptr;
    acutRelRb(v);
    return RTNORM;
  };
  if (u == L"CMDACTIVE") return setOut(cadRbShort(RTSHORT, m_cmdActive));
  if (u == L"CMDNAMES") return setOut(cadRbText(RTSTR, cmdNames().c_str()));
  if (u == L"LASTPOINT") return setOut(cadRbPoint(RT3DPOINT, m_lastPoint.x, m_lastPoint.y, m_lastPoint.z));
  // UNDOCTL packs the log state into bits: 1 enabled, 2 one-only, 4 auto, 8 user group open. For
  // example, enabled with auto gives 5.
  if (u == L"UNDOCTL" || u == L"UNDOMARKS") {
    if (!db) return RTERROR;
    CadUndoLog& l = db->undoLog();
    if (u == L"UNDOMARKS") return setOut(cadRbShort(RTSHORT, l.markCount()));
    int v = (l.enabled() ? 1 : 0) | (l.oneOnly() ? 2 : 0) | (l.autoMode() ? 4 : 0) | (l.userGroupOpen() ? 8 : 0);
    return setOut(cadRbShort(RTSHORT, v));
  }
  if (u == L"DWGNAME" || u == L"DWGPREFIX") {
    AcApDocument* doc = curDoc();
    std::wstring f = doc ? doc->fileName() : L"";
    // Splits at the last slash or backslash: C:\a\b.dwg gives b.dwg and C:\a\. With no document,
    // both are empty strings.
    size_t slash = f.find_last_of(L"/\\");
    std::wstring part = u == L"DWGNAME" ? (slash == std::wstring::npos ? f : f.substr(slash + 1))
                                        : (slash == std::wstring::npos ? L"" : f.substr(0, slash + 1));
    return setOut(cadRbText(RTSTR, part.c_str()));
  }
  if (const DbVar* dv = dbVar(u)) {
    if (!db) return RTERROR;
    switch (dv->type) {
      case RTSHORT:
        return setOut(cadRbShort(RTSHORT, db->headerInt(u)));
      case RTREAL:
        return setOut(cadRbReal(RTREAL, db->headerReal(u)));
      case RT3DPOINT: {
        AcGePoint3d p = db->headerPoint(u);
        return setOut(cadRbPoint(RT3DPOINT, p.x, p.y, p.z));
      }
      default:
        // CECOLOR is built from the colour index rather than read as header text.
        if (u == L"CECOLOR") return setOut(cadRbText(RTSTR, colorText(db->cecolor().colorIndex()).c_str()));
        return setOut(cadRbText(RTSTR, db->headerText(u).c_str()));
    }
  }
  auto it = m_vars.find(u);
  if (it == m_vars.end()) return RTERROR;
  // A copy is handed out, so the stored chain stays with the table.
  resbuf* copy = cadCopyRbChain(it->second.value.head());
  return setOut(copy);
}

int CadHost::setVar(const std::wstring& nameIn, const resbuf* v) {
  if (!v) return RTERROR;
  std::wstring u = cadUpper(nameIn);
  AcDbDatabase* db = workingDb();
  // asReal takes reals, angles, shorts and longs. asInt takes only shorts and longs, so a real is
  // refused for an integer variable.
  auto asReal = [&](double& d) {
    if (v->restype == RTREAL || v->restype == RTANG) d = v->resval.rreal;
    else if (v->restype == RTSHORT) d = v->resval.rint;
    else if (v->restype == RTLONG) d = v->resval.rlong;
    else return false;
    return true;
  };
  auto asInt = [&](int& i) {
    if (v->restype == RTSHORT) i = v->resval.rint;
    else if (v->restype == RTLONG) i = v->resval.rlong;
    else return false;
    return true;
  };
  // Values computed from host state cannot be set.
  if (u == L"CMDACTIVE" || u == L"CMDNAMES" || u == L"UNDOCTL" || u == L"UNDOMARKS" || u == L"DWGNAME" ||
      u == L"DWGPREFIX")
    return RTERROR;
  if (u == L"LASTPOINT") {
    if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
    // A 2D point is stored with z set to 0.
    m_lastPoint = AcGePoint3d(v->resval.rpoint[0], v->resval.rpoint[1], v->restype == RTPOINT ? 0 : v->resval.rpoint[2]);
    return RTNORM;
  }
  if (const DbVar* dv = dbVar(u)) {
    if (!db) return RTERROR;
    if (dv->type == RTSHORT) {
      int i;
      if (!asInt(i)) return RTERROR;
      db->setHeaderVar(u, cadRbShort(70, i));
      return RTNORM;
    }
    if (dv->type == RTREAL) {
      double d;
      if (!asReal(d)) return RTERROR;
      db->setHeaderVar(u, cadRbReal(40, d));
      return RTNORM;
    }
    if (dv->type == RT3DPOINT) {
      if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
      db->setHeaderVar(u, cadRbPoint(10, v->resval.rpoint[0], v->resval.rpoint[1],
                                     v->restype == RTPOINT ? 0 : v->resval.rpoint[2]));
      return RTNORM;
    }
    if (v->restype != RTSTR || !v->resval.rstring) return RTERROR;
    std::wstring s = v->resval.rstring;
    if (u == L"CECOLOR") {
      std::wstring us = cadUpper(s);
      // BYLAYER and BYBLOCK match in any case; anything else is read as a decimal index, which
      // must be 0 to 256. An index of 0 is accepted only from BYBLOCK or a literal 0, so "abc"
      // (read as 0) and "300" fail while "7" sets index 7.
      int c = us == L"BYLAYER" ? 256 : us == L"BYBLOCK" ? 0 : (int)std::wcstol(s.c_str(), nullptr, 10);
      if (c < 0 || c > 256 || (c == 0 && us != L"BYBLOCK" && s != L"0")) return RTERROR;
      AcCmColor col;
      col.setColorIndex((Adesk::UInt16)c);
      db->setCecolor(col);
      return RTNORM;
    }
    // Other string variables must name an existing record in their table; a missing table or
    // record yields RTERROR.
    AcDbObjectId table = u == L"CLAYER" ? db->layerTableId()
                         : u == L"CELTYPE" ? db->linetypeTableId()
                         : u == L"TEXTSTYLE" ? db->textStyleTableId()
                         : u == L"DIMSTYLE" ? db->dimStyleTableId()
                                            : AcDbObjectId();
    auto* t = table.isValid() ? AcDbSymbolTable::cast(table.stub()->object) : nullptr;
    AcDbObjectId rec;
    if (!t || t->getAt(s.c_str(), rec) != Acad::eOk) return RTERROR;
    if (u == L"CLAYER") return db->setClayer(rec) == Acad::eOk ? RTNORM : RTERROR;
    if (u == L"CELTYPE") return db->setCeltype(rec) == Acad::eOk ? RTNORM : RTERROR;
    if (u == L"TEXTSTYLE") return db->setTextstyle(rec) == Acad::eOk ? RTNORM : RTERROR;
    // DIMSTYLE stores the record's own name from the table, not the text passed in.
    db->setHeaderVar(u, [&] {
      resbuf* h = acutNewRb(2);
      cadSetRbString(h, static_cast<AcDbSymbolTableRecord*>(rec.stub()->object)->name().c_str());
      return h;
    }());
    return RTNORM;
  }
  auto it = m_vars.find(u);
  // Unknown and read-only host variables are refused. A new value is converted to the type given
  // at def, so the stored type never changes.
  if (it == m_vars.end() || it->second.readOnly) return RTERROR;
  Var& var = it->second;
  resbuf* nv = nullptr;
  if (var.type == RTSHORT) {
    int i;
    if (!asInt(i)) return RTERROR;
    nv = cadRbShort(RTSHORT, i);
  } else if (var.type == RTREAL) {
    double d;
    if (!asReal(d)) return RTERROR;
    nv = cadRbReal(RTREAL, d);
  } else if (var.type == RT3DPOINT) {
    if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
    nv = cadRbPoint(RT3DPOINT, v->resval.rpoint[0], v->resval.rpoint[1],
                    v->restype == RTPOINT ? 0 : v->resval.rpoint[2]);
  } else {
    if (v->restype != RTSTR) return RTERROR;
    nv = cadRbText(RTSTR, v->resval.rstring);
  }
  var.value.reset(nv);
  return RTNORM;
}

// ---- selection sets
Adesk::LongPtr CadHost::newSet(const std::vector<AcDbObjectId>& ids) {
  // Each call takes the next number; freed numbers are not handed out again.
  Adesk::LongPtr n = m_nextSet++;
  m_sets[n] = ids;
  return n;
}

std::vector<AcDbObjectId>* CadHost::set(const ads_name ss) {
  // A name is accepted only with the fixed tag in its second word. The pointer returned points
  // into the stored set.
  if (!ss || ss[1] != 0x5353) return nullptr;
  auto it = m_sets.find(ss[0]);
  return it == m_sets.end() ? nullptr : &it->second;
}

bool CadHost::freeSet(const ads_name ss) {
  if (!set(ss)) return false;
  m_sets.erase(ss[0]);
  return true;
}

// Returns at most one entity: the topmost visible, unerased one within PICKBOX units (at least 1,
// default 3). Curves are measured by the distance to their closest point. Other entities are hit
// when the point lies in their extents grown by the tolerance in x and y.
std::vector<AcDbObjectId> CadHost::pickAt(const AcGePoint3d& p) const {
  std::vector<AcDbObjectId> out;
  AcDbDatabase* db = workingDb();
  if (!db) return out;
  double tol = 3;
  auto it = m_vars.find(L"PICKBOX");
  if (it != m_vars.end() && it->second.value.head()) tol = std::max<int>(1, it->second.value.head()->resval.rint);
  AcDbObjectId spaceId = db->currentSpaceId();
  auto* space = spaceId.isValid() ? AcDbBlockTableRecord::cast(spaceId.stub()->object) : nullptr;
  if (!space) return out;
  // Topmost first: the last drawn entity wins.
  const auto& ids = space->entityIds();
  for (auto i = ids.rbegin(); i != ids.rend(); ++i) {
    if (!i->isValid() || i->isErased()) continue;
    AcDbEntity* e = AcDbEntity::cast(i->stub()->object);
    if (!e || e->visibility() == AcDb::kInvisible) continue;
    double d = 1e300;
    if (auto* c = AcDbCurve::cast(e)) {
      AcGePoint3d q;
      if (c->getClosestPointTo(p, q) == Acad::eOk) d = q.distanceTo(p);
    } else {
      AcDbExtents ext;
      if (e->getGeomExtents(ext) == Acad::eOk && p.x >= ext.minPoint().x - tol && p.x <= ext.maxPoint().x + tol &&
          p.y >= ext.minPoint().y - tol && p.y <= ext.maxPoint().y + tol)
        d = 0;
    }
    if (d <= tol) {
      out.push_back(*i);
      break;
    }
  }
  return out;
}

Acad::ErrorStatus CadHost::openDrawing(const std::wstring& file) {
  AcApDocument* doc = nullptr;
  // The opened document becomes current only when opening succeeds.
  Acad::ErrorStatus es = acDocManager->openDocument(file, &doc);
  if (es != Acad::eOk) return es;
  acDocManager->setCurDocument(doc);
  return Acad::eOk;
}

// ---- the LISP files the command line loads
bool CadHost::isLispCommand(const std::wstring& name) const { return m_lispCommands.count(cadUpper(name)) > 0; }

void CadHost::loadLisp(const std::wstring& expr) {
  // (load "file") with the file's name as one string; escapes \" and \\ are undone.
  size_t open = expr.find(L'(');
  size_t word = expr.find_first_not_of(L" \t", open + 1);
  // Only an expression whose first word starts with LOAD, in any case, is handled; anything else
  // is ignored.
  if (word == std::wstring::npos || cadUpper(expr.substr(word, 4)) != L"LOAD") return;
  size_t q = expr.find(L'"', word);
  if (q == std::wstring::npos) return;
  std::wstring file;
  size_t i = q + 1;
  for (; i < expr.size() && expr[i] != L'"'; ++i) {
    // A backslash is dropped and the character after it kept, so a backslash before a quote or a
    // backslash gives that character.
    if (expr[i] == L'\\' && i + 1 < expr.size()) ++i;
    file += expr[i];
  }
  std::wstring path = acrxDynamicLinker->resolve(file);
  // An unresolved name prints a LOAD failure; a file that will not open is skipped silently.
  if (path.empty()) {
    print(L"; 错误: LOAD 失败: \"" + file + L"\"\n");
    return;
  }
  FILE* f = std::fopen(ktn::paths::Native(path).c_str(), "rb");
  if (!f) return;
  std::string bytes;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  // The whole file is decoded and uppercased, then every (DEFUN C:name records NAME against this
  // path. A later file defining the same name takes it over; for example, (defun c:foo () gives
  // FOO.
  std::wstring text = cadUpper(CodePage::DecodeText(bytes));
  for (size_t at = text.find(L"(DEFUN"); at != std::wstring::npos; at = text.find(L"(DEFUN", at + 6)) {
    size_t b = text.find_first_not_of(L" \t\r\n", at + 6);
    if (b == std::wstring::npos || text.compare(b, 2, L"C:") != 0) continue;
    size_t e = text.find_first_of(L" \t\r\n()", b + 2);
    std::wstring name = text.substr(b + 2, e == std::wstring::npos ? std::wstring::npos : e - b - 2);
    if (!name.empty()) m_lispCommands[name] = path;
  }
}
