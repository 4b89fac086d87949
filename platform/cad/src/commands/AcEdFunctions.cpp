/*
 * Implements the editor calls that applications make, on top of the host's command line, selection
 * sets, variables and working database. The input calls share one pattern. They take the flags and
 * keywords left by acedInitGet, read through readWithKeywords, and loop until a valid value, an
 * allowed empty answer, a keyword or a cancel arrives, printing an error after each bad answer.
 * Point-reading calls hold a CursorTracking and, given a base point, a rubber-band scope while
 * they ask. Selection-set names pair a set handle from CadSelectionSets with kSetTag. Entity
 * walking, table lookups and geometry helpers come last.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <cwchar>
#include <optional>
#include <ui/FrameWnd.h>
#include <win/String.h>

#include "cad/AcEd.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"
#include "cad/CadInputValue.h"
#include "cad/CadRubberBand.h"
#include "cad/CadSelection.h"
#include "commands/CadBuiltinCommands.h"
#include "cad/AcDbStub.h"

namespace {
CadCommandLine& commandLine() { return CadHost::instance().commandLine(); }
CadSelectionSets& selectionSets() { return CadHost::instance().selectionSets(); }

// The answers of an acedCommand argument list (from the command name on).
std::deque<CadAnswer> answersOf(const resbuf* rb) {
  std::deque<CadAnswer> out;
  for (; rb; rb = rb->rbnext) {
    CadAnswer a;
    // Each accepted type becomes one answer. Numbers also carry their text, so they can answer a
    // prompt that reads text.
    switch (rb->restype) {
      case RTSTR:
        a.kind = CadAnswer::Text;
        a.text = rb->resval.rstring ? rb->resval.rstring : L"";
        // A lone backslash is the pause marker: the user answers that prompt, not the caller.
        if (a.text == L"\\") a.kind = CadAnswer::Pause;
        break;
      case RTPOINT:
      case RT3DPOINT:
        a.kind = CadAnswer::Point;
        a.pt[0] = rb->resval.rpoint[0];
        a.pt[1] = rb->resval.rpoint[1];
        a.pt[2] = rb->restype == RTPOINT ? 0 : rb->resval.rpoint[2];
        break;
      case RTREAL:
      case RTANG:
        a.kind = CadAnswer::Real;
        a.real = rb->resval.rreal;
        a.text = std::to_wstring(a.real);
        break;
      case RTSHORT:
        a.kind = CadAnswer::Int;
        a.integer = rb->resval.rint;
        a.text = std::to_wstring(a.integer);
        break;
      case RTLONG:
        a.kind = CadAnswer::Int;
        a.integer = rb->resval.rlong;
        a.text = std::to_wstring(a.integer);
        break;
      case RTENAME:
        a.kind = CadAnswer::Name;
        a.name[0] = rb->resval.rlname[0];
        a.name[1] = rb->resval.rlname[1];
        break;
      case RTPICKS:
        a.kind = CadAnswer::Picks;
        a.name[0] = rb->resval.rlname[0];
        a.name[1] = rb->resval.rlname[1];
        break;
      case RTNONE:
        // RTNONE ends the answers; items after it are ignored.
        return out;
      default:
        // Other types are skipped: continue bypasses the push_back.
        continue;
    }
    out.push_back(a);
  }
  return out;
}

// Reads an answer for a prompt with keywords: RTNORM with the text, RTKWORD, RTNONE (empty), RTCAN.
int readWithKeywords(const std::wstring& promptText, CadAnswer& a, int& flags, std::wstring& keywords,
                     bool spaces = true) {
  a = commandLine().prompt(promptText, spaces);
  if (a.cancelled()) return RTCAN;
  // Only text can be empty or a keyword, so a point answer always comes back as RTNORM.
  if (a.kind == CadAnswer::Text) {
    if (a.text.empty()) return RTNONE;
    std::wstring kw;
    if (!keywords.empty() && cadMatchKeyword(a.text, keywords, kw)) {
      // The matched keyword, not the typed text, becomes the last input; acedGetKword and
      // acedGetInput return it from there.
      commandLine().setLastInput(kw);
      return RTKWORD;
    }
  }
  return RTNORM;
}

template <class Parse>
int getValue(const ACHAR* prompt, const wchar_t* errorText, Parse parse) {
  // Taken once before the loop, so every retry after a bad answer keeps the same flags and
  // keywords.
  int flags = commandLine().takeInitFlags();
  std::wstring keywords = commandLine().takeKeywords();
  while (true) {
    CadAnswer a;
    int r = readWithKeywords(prompt ? prompt : L"", a, flags, keywords);
    if (r == RTCAN || r == RTKWORD) return r;
    if (r == RTNONE) {
      // An empty answer is refused only under RSG_NONULL; otherwise RTNONE returns without calling
      // parse.
      if (flags & RSG_NONULL) {
        commandLine().printError(std::wstring(errorText) + L"\n");
        continue;
      }
      return RTNONE;
    }
    // parse gets the raw answer and the flags. Any result but RTNORM prints errorText and asks
    // again.
    int v = parse(a, flags);
    if (v == RTNORM) return RTNORM;
    commandLine().printError(std::wstring(errorText) + L"\n");
  }
}

bool asPoint(const CadAnswer& a, AcGePoint3d& p) {
  if (a.kind == CadAnswer::Point) {
    p = AcGePoint3d(a.pt[0], a.pt[1], a.pt[2]);
    // A point answer with an infinite or NaN coordinate is refused.
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }
  return a.kind == CadAnswer::Text && CadSelection::parsePoint(a.text, p);
}

void copyOut(ACHAR* result, const std::wstring& s) {
  if (!result) return;
  // At most 2048 characters are copied, plus the terminator, so result must hold 2049.
  size_t n = std::min<size_t>(s.size(), 2048);
  std::wmemcpy(result, s.c_str(), n);
  result[n] = 0;
}

AcDbDatabase* wdb() { return acdbHostApplicationServices()->workingDatabase(); }

// For the time a point is asked: the mouse's moves reach the input-point monitors.
class CursorTracking {
 public:
  // Installs a tracker that hands cursor moves to the input reader and keeps the one it replaced.
  // The destructor puts that one back, so nested prompts unwind in order.
  CursorTracking()
      : m_previous(commandLine().setPointTracker(
            [](const std::wstring& where) { CadHost::instance().inputReader().moveCursor(where); })) {}
  ~CursorTracking() { commandLine().setPointTracker(std::move(m_previous)); }

 private:
  std::function<void(const std::wstring&)> m_previous;
};
}  // namespace

int acutPrintf(const ACHAR* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = acutPrintfV(format, ap);
  va_end(ap);
  return n;
}

int acutPrintfV(const ACHAR* format, va_list args) {
  if (!format) return 0;
  std::vector<wchar_t> buf(4096);
  va_list copy;
  va_copy(copy, args);
  // Formats into 4096 characters first. A longer result, for example 5000 characters, returns n =
  // 5000 ≥ 4096, so the buffer grows to 5001 and formatting runs again from a fresh va_copy,
  // because a va_list can be walked only once.
  int n = KtnFormatV(buf.data(), buf.size(), format, copy);
  va_end(copy);
  if (n >= (int)buf.size()) {
    buf.resize(n + 1);
    va_copy(copy, args);
    n = KtnFormatV(buf.data(), buf.size(), format, copy);
    va_end(copy);
  }
  // A negative count is a formatting failure and is returned without printing anything.
  if (n < 0) return n;
  commandLine().print(std::wstring(buf.data(), n));
  return n;
}

int acedPrompt(const ACHAR* text) {
  commandLine().print(text ? text : L"");
  return RTNORM;
}

int acedCmd(const resbuf* args) {
  // The first answer names the command; the rest stay queued as answers to its prompts.
  std::deque<CadAnswer> answers = answersOf(args);
  if (answers.empty()) return RTNORM;
  CadAnswer first = answers.front();
  answers.pop_front();
  if (first.kind == CadAnswer::Pause) {
    // A pause hands a prompt to the user. While a command runs there is no command prompt to hand
    // over: the pause answers nothing and reads nothing, so what the user typed next runs after
    // the command, not inside it.
    if (CadHost::instance().commands().cmdActive()) return RTNORM;
    CadAnswer a = commandLine().nextAnswer(true);
    // Outside a command the pause reads the command name from the user; any non-text answer counts
    // as a cancel.
    if (a.kind != CadAnswer::Text) return RTCAN;
    first = a;
  }
  // A point or number in first place cannot name a command.
  if (first.kind != CadAnswer::Text) return RTERROR;
  if (first.text.empty()) return RTNORM;
  int r = CadHost::instance().commands().runCommand(first.text, std::move(answers));
  // Every runCommand result other than RTCAN and RTNORM becomes RTERROR.
  return r == RTCAN ? RTCAN : (r == RTNORM ? RTNORM : RTERROR);
}

int acedCommand(int rtype, ...) {
  va_list ap;
  va_start(ap, rtype);
  resbuf* head = cadBuildListV(rtype, ap);
  va_end(ap);
  // A 2D point's elevation is not the caller's.
  for (resbuf* rb = head; rb; rb = rb->rbnext)
    if (rb->restype == RTPOINT) rb->resval.rpoint[2] = 0;
  int r = acedCmd(head);
  // answersOf copied the values into the answers, so the list can be freed once acedCmd returns.
  acutRelRb(head);
  return r;
}

int acedGetFunCode() { return CadHost::instance().commands().funCode(); }

int acedInitGet(int flags, const ACHAR* keywords) {
  commandLine().initGet(flags, keywords ? keywords : L"");
  return RTNORM;
}

int acedGetInput(ACHAR* result) {
  copyOut(result, commandLine().lastInput());
  return RTNORM;
}

int acedGetKword(const ACHAR* prompt, ACHAR* result) {
  int flags = commandLine().takeInitFlags();
  std::wstring keywords = commandLine().takeKeywords();
  while (true) {
    CadAnswer a;
    int r = readWithKeywords(prompt ? prompt : L"", a, flags, keywords);
    // Unlike getValue, text that matches no keyword, or a point, is an error here and the prompt
    // repeats. A keyword is reported as RTNORM, with the full keyword copied out.
    if (r == RTCAN) return r;
    if (r == RTKWORD) {
      copyOut(result, commandLine().lastInput());
      return RTNORM;
    }
    if (r == RTNONE && !(flags & RSG_NONULL)) {
      copyOut(result, L"");
      return RTNONE;
    }
    commandLine().printError(L"无效选项关键字。\n");
  }
}

int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result) {
  // Init flags and keywords are taken and dropped so they cannot carry over to a later request.
  commandLine().takeInitFlags();
  commandLine().takeKeywords();
  CadAnswer a = commandLine().prompt(prompt ? prompt : L"", !cronly);
  if (a.cancelled()) return RTCAN;
  // A non-text answer, such as a point, gives an empty string.
  std::wstring s = a.kind == CadAnswer::Text ? a.text : L"";
  // Only with cronly zero is an answer longer than 132 characters cut to 132, returning
  // RTINPUTTRUNCATED. With cronly set, up to copyOut's 2048 characters pass.
  if (s.size() > 132 && !cronly) {
    copyOut(result, s.substr(0, 132));
    return RTINPUTTRUNCATED;
  }
  copyOut(result, s);
  return RTNORM;
}

int acedGetInt(const ACHAR* prompt, int* result) {
  return getValue(prompt, L"需要整数值。", [&](const CadAnswer& a, int flags) {
    double d;
    // The value must be whole and in -32768..32767: 12.0 gives 12, while 3.5 or 40000 print the
    // error and ask again.
    if (!CadInputValue::answerNumber(a, d) || d != std::floor(d) || d < -32768 || d > 32767) return RTERROR;
    if ((flags & RSG_NOZERO) && d == 0) return RTERROR;
    if ((flags & RSG_NONEG) && d < 0) return RTERROR;
    if (result) *result = (int)d;
    return RTNORM;
  });
}

int acedGetReal(const ACHAR* prompt, ads_real* result) {
  return getValue(prompt, L"需要数值。", [&](const CadAnswer& a, int flags) {
    double d;
    if (!CadInputValue::answerNumber(a, d)) return RTERROR;
    // RSG_NOZERO refuses 0 and RSG_NONEG refuses values below 0; both lead to another prompt.
    if ((flags & RSG_NOZERO) && d == 0) return RTERROR;
    if ((flags & RSG_NONEG) && d < 0) return RTERROR;
    if (result) *result = d;
    return RTNORM;
  });
}

namespace {
// A point asked from a base shows the band from it to the cursor: a line, or a corner's rectangle.
int getPointFrom(CadRubberBand::Kind band, const ads_point base, const ACHAR* prompt, ads_point result) {
  CursorTracking tracking;
  std::optional<CadRubberBand::Scope> banding;
  // The band exists only with a base point. It lasts, as the tracking does, until the function
  // returns.
  if (base) banding.emplace(band, AcGePoint3d(base[0], base[1], base[2]));
  return getValue(prompt, L"点无效。", [&](const CadAnswer& a, int) {
    AcGePoint3d p;
    if (!asPoint(a, p)) return RTERROR;
    if (result) {
      result[0] = p.x;
      result[1] = p.y;
      result[2] = p.z;
    }
    // Every accepted point becomes the last point, which acedGetDist and acedGetAngle measure from
    // when no base is given.
    commandLine().setLastPoint(p);
    return RTNORM;
  });
}
}  // namespace

int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result) {
  // acedGetPoint and acedGetCorner differ only in the band drawn from the base: a line or a
  // rectangle.
  return getPointFrom(CadRubberBand::kLine, base, prompt, result);
}

int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result) {
  return getPointFrom(CadRubberBand::kRectangle, base, prompt, result);
}

int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result) {
  CursorTracking tracking;
  std::optional<CadRubberBand::Scope> banding;
  if (base) banding.emplace(CadRubberBand::kLine, AcGePoint3d(base[0], base[1], base[2]));
  return getValue(prompt, L"需要数值距离或两点。", [&](const CadAnswer& a, int flags) {
    double d;
    AcGePoint3d p;
    // A typed number is the distance itself. A point gives its 3D distance from the base, or from
    // the last point: base (0,0,0) and point (3,4,0) give 5.
    if (CadInputValue::answerNumber(a, d)) {
    } else if (asPoint(a, p)) {
      AcGePoint3d b = base ? AcGePoint3d(base[0], base[1], base[2]) : commandLine().lastPoint();
      d = b.distanceTo(p);
    } else {
      return RTERROR;
    }
    if ((flags & RSG_NOZERO) && d == 0) return RTERROR;
    if ((flags & RSG_NONEG) && d < 0) return RTERROR;
    if (result) *result = d;
    return RTNORM;
  });
}

int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result) {
  CursorTracking tracking;
  return getValue(prompt, L"需要数值角度或两点。", [&](const CadAnswer& a, int) {
    double d;
    AcGePoint3d p;
    if (CadInputValue::answerNumber(a, d)) {
      d = d * M_PI / 180.0;  // typed angles are in degrees
    } else if (asPoint(a, p)) {
      AcGePoint3d b = base ? AcGePoint3d(base[0], base[1], base[2]) : commandLine().lastPoint();
      // A point gives the XY angle from the base, or from the last point, in radians from atan2,
      // so it lies in −π..π: base (0,0) and point (0,−1) give −π/2. Flags are not checked for
      // angles.
      d = std::atan2(p.y - b.y, p.x - b.x);
    } else {
      return RTERROR;
    }
    if (result) *result = d;
    return RTNORM;
  });
}

int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point picked) {
  CursorTracking tracking;
  int flags = commandLine().takeInitFlags();
  std::wstring keywords = commandLine().takeKeywords();
  while (true) {
    CadAnswer a;
    int r = readWithKeywords(prompt ? prompt : L"\n选择对象: ", a, flags, keywords);
    if (r == RTCAN || r == RTKWORD) return r;
    // Unlike getValue, an empty answer ends with RTERROR whatever the flags.
    if (r == RTNONE) return RTERROR;
    AcDbObjectId id;
    AcGePoint3d p;
    // An entity name is taken as is, a point picks the first entity found there, and "#" plus a
    // handle looks the handle up in the working database. For a handle, the picked point becomes
    // the lower corner of the entity's extents.
    if (a.kind == CadAnswer::Name) {
      acdbGetObjectId(id, a.name);
    } else if (asPoint(a, p)) {
      auto ids = selectionSets().pickAt(p);
      if (!ids.empty()) id = ids[0];
    } else if (a.kind == CadAnswer::Text && !a.text.empty() && a.text[0] == L'#' && wdb()) {
      wdb()->getAcDbObjectId(id, false, AcDbHandle(a.text.c_str() + 1));
      if (id.isValid()) {
        AcDbExtents e;
        if (auto* ent = AcDbEntity::cast(id.stub()->object); ent && ent->getGeomExtents(e) == Acad::eOk)
          p = e.minPoint();
      }
    }
    // Only a live entity is accepted; an erased object, a non-entity or nothing found prints the
    // error and asks again. For a name answer, picked gets p's default-constructed value.
    if (id.isValid() && !id.isErased() && AcDbEntity::cast(id.stub()->object)) {
      acdbGetAdsName(entity, id);
      if (picked) {
        picked[0] = p.x;
        picked[1] = p.y;
        picked[2] = p.z;
      }
      return RTNORM;
    }
    commandLine().printError(L"未选择对象。\n");
  }
}

// ---- selection sets
int acedSSGet(const ACHAR* modeIn, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss) {
  if (!ss) return RTERROR;
  // The name is zeroed first, so every failing return after this leaves it zero.
  ss[0] = ss[1] = 0;
  std::wstring mode = modeIn ? modeIn : L"";
  // Leading "_" (international names) and the "+", "." and "-" modifiers.
  CadSelection::Options o;
  std::wstring fixed;
  size_t i = 0;
  // The mode is reduced. Modifier characters are dropped, each ":x" pair sets an option, and the
  // other characters are upper-cased into fixed: "_:S:L" gives single and rejectLocked with an
  // empty fixed, and "_cp" gives "CP".
  while (i < mode.size()) {
    wchar_t c = mode[i];
    if (c == L'_' || c == L'+' || c == L'.' || c == L'-' || c == L'#') {
      ++i;
      continue;
    }
    if (c == L':' && i + 1 < mode.size()) {
      wchar_t m = (wchar_t)std::towupper(mode[i + 1]);
      if (m == L'S') o.single = true;
      if (m == L'D') o.duplicates = true;
      if (m == L'L') o.rejectLocked = true;
      if (m == L'K') o.keywords = true;
      if (m == L'?') o.other = true;
      if (m == L'$' && pt1) {
        auto* prompts = static_cast<const ACHAR* const*>(pt1);
        // With ":$", pt1 holds two prompt strings, for adding and for removing; a null one keeps
        // the default.
        if (prompts[0]) o.addPrompt = prompts[0];
        if (prompts[1]) o.removePrompt = prompts[1];
      }
      i += 2;
      continue;
    }
    if (c == L'L' && i > 0 && mode[i - 1] == L'+') {  // "+L": single with last
      ++i;
      continue;
    }
    fixed += (wchar_t)std::towupper(c);
    ++i;
  }
  // pt2 is read as the keyword list only when ":K" appears.
  if (o.keywords && pt2 && (mode.find(L":K") != std::wstring::npos || mode.find(L":k") != std::wstring::npos))
    o.keywordList = static_cast<const ACHAR*>(pt2);
  CadSelectionSets& sets = selectionSets();
  std::vector<AcDbObjectId> ids;
  std::vector<CadPick> how;  // how each of ids was chosen; empty: non-specifically
  int method = CadPick::kNonSpecific;
  int result = RTNORM;
  // For point-based modes pt1 and pt2 are read as three doubles each, but the polygon modes read
  // pt1 as a resbuf list.
  auto pointOf = [](const void* p) {
    const double* d = static_cast<const double*>(p);
    return AcGePoint3d(d[0], d[1], d[2]);
  };
  auto listPoints = [](const void* p) {
    std::vector<AcGePoint3d> pts;
    for (auto* rb = static_cast<const resbuf*>(p); rb; rb = rb->rbnext)
      if (rb->restype == RT3DPOINT || rb->restype == RTPOINT)
        pts.emplace_back(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->restype == RTPOINT ? 0 : rb->resval.rpoint[2]);
    return pts;
  };
  if (fixed.empty()) {
    // With a pt1 and no ":$", every entity at that point that passes the filter is taken, each
    // recorded as a pick with its point and marker. No hit is RTERROR, and anything else runs the
    // interactive selection.
    if (pt1 && mode.find(L":$") == std::wstring::npos) {
      std::vector<AcDbObjectId> picked = sets.pickAt(pointOf(pt1));
      for (const auto& id : picked) {
        auto* e = AcDbEntity::cast(id.stub()->object);
        if (!CadSelection::matches(e, filter)) continue;
        ids.push_back(id);
        CadPick p;
        p.method = CadPick::kPick;
        p.point = pointOf(pt1);
        p.marker = CadSelectionSets::markerAt(e, p.point);
        how.push_back(p);
      }
      if (ids.empty()) result = RTERROR;
    } else {
      result = CadSelection::interactive(o, filter, ids, &how);
    }
  } else if (fixed == L"X" || fixed == L"A") {
    // "X" and "A" both list entities through the filter; they differ only in the flag passed.
    ids = CadSelection::all(filter, fixed == L"X");
  } else if (fixed == L"W" || fixed == L"C") {
    if (!pt1 || !pt2) return RTERROR;
    ids = CadSelection::window(pointOf(pt1), pointOf(pt2), fixed == L"C", filter);
    method = fixed == L"C" ? CadPick::kCrossing : CadPick::kWindow;
  } else if (fixed == L"B") {
    if (!pt1 || !pt2) return RTERROR;
    // "B" chooses crossing or window from the order of the two corners, as isRightToLeft decides.
    bool crossing = CadSelection::isRightToLeft(pointOf(pt1), pointOf(pt2));
    ids = CadSelection::window(pointOf(pt1), pointOf(pt2), crossing, filter);
    method = crossing ? CadPick::kCrossing : CadPick::kWindow;
  } else if (fixed == L"CP" || fixed == L"WP" || fixed == L"F") {
    // CP, WP and F take pt1's point list, with 2D points at zero elevation; F is a fence and CP a
    // crossing polygon.
    ids = CadSelection::polygon(listPoints(pt1), fixed == L"CP", fixed == L"F", filter);
    method = fixed == L"F" ? CadPick::kFence : fixed == L"CP" ? CadPick::kCrossing : CadPick::kWindow;
  } else if (fixed == L"P" || fixed == L"I") {
    // "P" uses the previous selection and "I" the pick-first set, keeping only live entities that
    // pass the filter.
    for (const auto& id : fixed == L"P" ? sets.previousSelection() : sets.pickFirst())
      if (id.isValid() && !id.isErased() && CadSelection::matches(AcDbEntity::cast(id.stub()->object), filter))
        ids.push_back(id);
  } else if (fixed == L"L") {
    auto everything = CadSelection::all(nullptr, false);
    // "L" takes the last of all entities before filtering and keeps it only if it passes, so a
    // filtered "L" can be empty and fail.
    if (!everything.empty() && CadSelection::matches(AcDbEntity::cast(everything.back().stub()->object), filter))
      ids.push_back(everything.back());
  } else {
    return RTERROR;
  }
  if (result != RTNORM) return result;
  // An explicit mode with no result is RTERROR, while an empty interactive selection still makes
  // an empty set.
  if (ids.empty() && !fixed.empty()) return RTERROR;
  if (o.rejectLocked) {
    std::vector<AcDbObjectId> keep;
    std::vector<CadPick> keepHow;
    for (size_t k = 0; k < ids.size(); ++k) {
      auto* e = AcDbEntity::cast(ids[k].stub()->object);
      auto* l = e && e->layerId().isValid() ? AcDbLayerTableRecord::cast(e->layerId().stub()->object) : nullptr;
      if (l && l->isLocked()) continue;
      keep.push_back(ids[k]);
      // how is empty for window-type modes; when it is filled, keepHow stays in step with keep,
      // index by index.
      if (k < how.size()) keepHow.push_back(how[k]);
    }
    ids.swap(keep);
    how.swap(keepHow);
  }
  const bool chosen = !ids.empty();
  // Chosen all alike (by a window, a crossing, a fence): no pick is kept per member.
  ss[0] = how.empty() && method != CadPick::kNonSpecific ? sets.createChosenBy(std::move(ids), method)
                                                         : sets.create(std::move(ids), how);
  ss[1] = CadSelectionSets::kSetTag;
  // The set's members are the previous selection, not copied while the set stays as made.
  if (chosen) sets.setPreviousSelectionToSet(ss);
  return RTNORM;
}

int acedSSAdd(const ads_name ename, const ads_name ss, ads_name result) {
  CadSelectionSets& sets = selectionSets();
  // With no set (null, or a zero first word), result receives a new set holding ename, or an empty
  // set when ename is null or zero.
  if (!ss || ss[0] == 0) {
    if (!result) return RTERROR;
    std::vector<AcDbObjectId> ids;
    if (ename && ename[0]) {
      AcDbObjectId id;
      acdbGetObjectId(id, ename);
      if (!id.isValid()) return RTERROR;
      ids.push_back(id);
    }
    result[0] = sets.create(ids);
    result[1] = CadSelectionSets::kSetTag;
    return RTNORM;
  }
  // Otherwise ss must be a known set. ename is added to it in place, and result, when given, names
  // the same set.
  if (!sets.members(ss)) return RTERROR;
  if (ename && ename[0]) {
    AcDbObjectId id;
    acdbGetObjectId(id, ename);
    if (!id.isValid()) return RTERROR;
    sets.add(ss, id);
  }
  if (result && result != ss) ads_name_set(ss, result);
  return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss) {
  // Fails for an unknown set, a null ename, or when remove reports false.
  if (!selectionSets().members(ss) || !ename) return RTERROR;
  AcDbObjectId id;
  acdbGetObjectId(id, ename);
  return selectionSets().remove(ss, id) ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name ss) { return selectionSets().free(ss) ? RTNORM : RTERROR; }

int acedSSLength(const ads_name ss, Adesk::Int32* len) {
  auto* s = selectionSets().members(ss);
  if (!s || !len) return RTERROR;
  *len = (Adesk::Int32)s->size();
  return RTNORM;
}

int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity) {
  auto* s = selectionSets().members(ss);
  // i is zero-based: valid indices are 0 to length − 1.
  if (!s || i < 0 || i >= (Adesk::Int32)s->size() || !entity) return RTERROR;
  acdbGetAdsName(entity, (*s)[i]);
  return RTNORM;
}

int acedSSMemb(const ads_name ename, const ads_name ss) {
  auto* s = selectionSets().members(ss);
  if (!s || !ename) return RTERROR;
  AcDbObjectId id;
  acdbGetObjectId(id, ename);
  // Membership is tested by object id.
  return std::find(s->begin(), s->end(), id) != s->end() ? RTNORM : RTERROR;
}

int acedSSNameX(resbuf** rbpp, const ads_name ss, Adesk::Int32 i, unsigned int) {
  if (!rbpp) return RTERROR;
  *rbpp = nullptr;
  auto* s = selectionSets().members(ss);
  if (!s || i < 0 || i >= (Adesk::Int32)s->size()) return RTERROR;
  const CadPick* how = selectionSets().pick(ss, (size_t)i);
  // (selection method, entity name, picked flag, marker), and for an entity picked at a point
  // the point it was picked at.
  ads_name en;
  acdbGetAdsName(en, (*s)[i]);
  // The list is method, entity name, picked flag (1 only for a point pick) and marker. A point
  // pick also gets its point as a trailing RT3DPOINT.
  bool picked = how->method == CadPick::kPick;
  resbuf* list = acutBuildList(RTSHORT, how->method, RTENAME, en, RTSHORT, picked ? 1 : 0, RTSHORT, how->marker, 0);
  if (picked) {
    resbuf* last = list;
    while (last->rbnext) last = last->rbnext;
    last->rbnext = acutNewRb(RT3DPOINT);
    for (int k = 0; k < 3; ++k) last->rbnext->resval.rpoint[k] = how->point[k];
  }
  *rbpp = list;
  return RTNORM;
}

int acedSSSetFirst(const ads_name pset, const ads_name) {
  CadSelectionSets& sets = selectionSets();
  // The pick-first set is cleared first. A null or zero pset then leaves it empty with RTNORM, and
  // an unknown set leaves it empty with RTERROR.
  sets.setPickFirst({});
  if (!pset || pset[0] == 0) return RTNORM;
  auto* s = sets.members(pset);
  if (!s) return RTERROR;
  sets.setPickFirst(*s);
  return RTNORM;
}

int acedSSGetFirst(resbuf** gset, resbuf** pset) {
  CadSelectionSets& sets = selectionSets();
  // gset is always returned null. pset gets a new set of the still-live pick-first entities as an
  // RTPICKS item, or null when none remain.
  if (gset) *gset = nullptr;
  if (pset) {
    *pset = nullptr;
    std::vector<AcDbObjectId> live;
    for (const auto& id : sets.pickFirst())
      if (id.isValid() && !id.isErased()) live.push_back(id);
    if (!live.empty()) {
      resbuf* rb = acutNewRb(RTPICKS);
      rb->resval.rlname[0] = sets.create(live);
      rb->resval.rlname[1] = CadSelectionSets::kSetTag;
      *pset = rb;
    }
  }
  return RTNORM;
}

int acedSSSetKwordCallbackPtr(CadSSKwordCallback cb) {
  selectionSets().setKeywordCallback(cb);
  return RTNORM;
}
int acedSSGetKwordCallbackPtr(CadSSKwordCallback* cb) {
  if (cb) *cb = selectionSets().keywordCallback();
  return RTNORM;
}
int acedSSSetOtherCallbackPtr(CadSSKwordCallback cb) {
  selectionSets().setOtherCallback(cb);
  return RTNORM;
}
int acedSSGetOtherCallbackPtr(CadSSKwordCallback* cb) {
  if (cb) *cb = selectionSets().otherCallback();
  return RTNORM;
}

// Both return RTNORM without doing anything.
int acedRedraw(const ads_name, int) { return RTNORM; }
int acedUpdateDisplay() { return RTNORM; }

int acedGetVar(const ACHAR* name, resbuf* result) {
  // A null name is RTERROR; otherwise the host's variable table answers.
  return name ? CadHost::instance().variables().get(name, result) : RTERROR;
}
int acedSetVar(const ACHAR* name, const resbuf* value) {
  return name ? CadHost::instance().variables().set(name, value) : RTERROR;
}

// ---- entity lists and tables
resbuf* acdbEntGet(const ads_name ent) {
  AcDbObjectId id;
  // Null for a bad name or for an erased, missing or non-entity object.
  if (!ent || acdbGetObjectId(id, ent) != Acad::eOk || !id.isValid() || id.isErased()) return nullptr;
  auto* e = AcDbEntity::cast(id.stub()->object);
  if (!e) return nullptr;
  ads_name en;
  acdbGetAdsName(en, id);
  ACHAR* layer = e->layer();
  // The list holds -1 name, 0 DXF type name, 5 handle, 8 layer and 62 colour index. The layer
  // string is freed after the list is built, since the list holds its own copy.
  resbuf* list = acutBuildList(-1, en, RTDXF0, e->isA()->dxfName(), 5, id.handle().text().c_str(), 8, layer, 62,
                               (int)e->colorIndex(), 0);
  acad_free(layer);
  return list;
}

namespace {

// The entities acdbEntNext walks: those of model space and of paper space, leaving out the
// erased ones, in the order they were added to the drawing, whichever space holds them; so what
// a command adds comes after the last entity there was before it. Each space holds its entities
// in the order they were added.
struct EntityWalk {
  // Stays null without a working database or a valid space id; every method below treats a null
  // space as empty.
  const AcDbBlockTableRecord* spaces[2] = {nullptr, nullptr};

  EntityWalk() {
    AcDbDatabase* d = wdb();
    if (!d) return;
    AcDbObjectId ids[2] = {d->modelSpaceId(), d->paperSpaceId()};
    for (int i = 0; i < 2; ++i)
      if (ids[i].isValid()) spaces[i] = AcDbBlockTableRecord::cast(ids[i].stub()->object);
  }
  static bool listed(AcDbObjectId id) {
    const AcDbStub* s = id.stub();
    return s && s->object && !s->erased;
  }
  static unsigned added(AcDbObjectId id) {
    const AcDbStub* s = id.stub();
    return s ? s->added : 0;
  }
  // Of two entities (either may be null), the one added first, or last.
  static AcDbObjectId earlier(AcDbObjectId a, AcDbObjectId b) {
    // On equal counters a wins.
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return added(b) < added(a) ? b : a;
  }
  static AcDbObjectId later(AcDbObjectId a, AcDbObjectId b) {
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return added(b) > added(a) ? b : a;
  }
  // The first entity listed in a space from position `from` on; null when none.
  AcDbObjectId firstFrom(int space, size_t from) const {
    if (!spaces[space]) return AcDbObjectId();
    const std::vector<AcDbObjectId>& ids = spaces[space]->entityIds();
    for (size_t i = from; i < ids.size(); ++i)
      if (listed(ids[i])) return ids[i];
    return AcDbObjectId();
  }
  // The first entity listed in a space that was added after `than`.
  AcDbObjectId firstAddedAfter(int space, unsigned than) const {
    if (!spaces[space]) return AcDbObjectId();
    const std::vector<AcDbObjectId>& ids = spaces[space]->entityIds();
    // Relies on each space being ordered by its counters. It finds the first position whose
    // counter exceeds than, then skips unlisted entities: counters [2,5,9] with than 5 give
    // position 2.
    auto at = std::partition_point(ids.begin(), ids.end(), [&](const AcDbObjectId& id) { return added(id) <= than; });
    return firstFrom(space, static_cast<size_t>(at - ids.begin()));
  }
  AcDbObjectId first() const { return earlier(firstFrom(0, 0), firstFrom(1, 0)); }
  AcDbObjectId last() const {
    AcDbObjectId found[2];
    for (int space = 0; space < 2; ++space) {
      if (!spaces[space]) continue;
      const std::vector<AcDbObjectId>& ids = spaces[space]->entityIds();
      // Scans each space backwards for its last listed entity, then keeps the later of the two.
      for (size_t i = ids.size(); i-- > 0;)
        if (listed(ids[i])) {
          found[space] = ids[i];
          break;
        }
    }
    return later(found[0], found[1]);
  }
  // The entity listed after id; null when id is the last or is not listed.
  AcDbObjectId next(AcDbObjectId id) const {
    if (!listed(id)) return AcDbObjectId();
    // Where the entity was last known to stand, in either space, before any search.
    int space = -1;
    size_t at = AcDbBlockTableRecord::npos;
    // The stored listIndex is tried first, so the usual case skips indexOfEntity's search; a stale
    // hint falls through to the search.
    const unsigned hint = id.stub()->listIndex;
    for (int i = 0; i < 2 && space < 0; ++i)
      if (spaces[i] && hint < spaces[i]->entityIds().size() && spaces[i]->entityIds()[hint] == id) {
        space = i;
        at = hint;
      }
    for (int i = 0; i < 2 && space < 0; ++i) {
      if (!spaces[i]) continue;
      at = spaces[i]->indexOfEntity(id);
      if (at != AcDbBlockTableRecord::npos) space = i;
    }
    if (space < 0) return AcDbObjectId();
    // Next is the earlier of the following listed entity in this space and the first entity in the
    // other space added after this one. With model counters [1,4] and paper [2,3], the walk gives
    // 1, 2, 3, 4.
    return earlier(firstFrom(space, at + 1), firstAddedAfter(1 - space, added(id)));
  }
};

}  // namespace

int acdbEntLast(ads_name result) {
  if (!result) return RTERROR;
  AcDbObjectId last = EntityWalk().last();
  // No listed entity in either space is RTERROR.
  if (last.isNull()) return RTERROR;
  acdbGetAdsName(result, last);
  return RTNORM;
}

int acdbEntNext(const ads_name ent, ads_name result) {
  if (!result) return RTERROR;
  EntityWalk walk;
  AcDbObjectId found;
  // A null or zero name starts at the first entity.
  if (!ent || ent[0] == 0) {
    found = walk.first();
  } else {
    AcDbObjectId id;
    acdbGetObjectId(id, ent);
    // An erased or unknown name gives a null next, so the call returns RTERROR.
    found = walk.next(id);
  }
  if (found.isNull()) return RTERROR;
  acdbGetAdsName(result, found);
  return RTNORM;
}

int acdbEntDel(const ads_name ent) {
  AcDbObjectId id;
  acdbGetObjectId(id, ent);
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite, true);
  if (o.openStatus() != Acad::eOk) return RTERROR;
  // Toggles: a live object is erased and an erased one is restored.
  o->erase(!id.isErased());
  return RTNORM;
}

static resbuf* tableEntry(const std::wstring& table, AcDbObjectId rec) {
  auto* r = AcDbSymbolTableRecord::cast(rec.stub()->object);
  // 70 holds the record's flags. For a layer it is replaced by 1 for frozen plus 4 for locked (a
  // frozen and locked layer gives 5), then 62 (negative when the layer is off) and 6 (the linetype
  // name, "Continuous" without one) are appended.
  resbuf* list = acutBuildList(RTDXF0, table.c_str(), 2, r->name().c_str(), 70, (int)r->flags(), 0);
  if (auto* l = AcDbLayerTableRecord::cast(r)) {
    resbuf* t = list->rbnext->rbnext;
    t->resval.rint = (short)((l->isFrozen() ? 1 : 0) | (l->isLocked() ? 4 : 0));
    auto* lt =
        l->linetypeObjectId().isValid() ? AcDbSymbolTableRecord::cast(l->linetypeObjectId().stub()->object) : nullptr;
    t->rbnext = acutBuildList(62, l->isOff() ? -l->colorIndex() : l->colorIndex(), 6,
                              lt ? lt->name().c_str() : L"Continuous", 0);
  }
  return list;
}

static AcDbObjectId tableOf(const std::wstring& t) {
  AcDbDatabase* d = wdb();
  if (!d) return AcDbObjectId();
  // Compared upper-case. An unknown table gives a null id, so both lookups return null.
  std::wstring u = cadUpper(t);
  if (u == L"LAYER") return d->layerTableId();
  if (u == L"LTYPE") return d->linetypeTableId();
  if (u == L"STYLE") return d->textStyleTableId();
  if (u == L"BLOCK") return d->blockTableId();
  if (u == L"DIMSTYLE") return d->dimStyleTableId();
  if (u == L"APPID") return d->regAppTableId();
  if (u == L"VIEW") return d->viewTableId();
  if (u == L"VPORT") return d->viewportTableId();
  return AcDbObjectId();
}

resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* symbol, int) {
  if (!table || !symbol) return nullptr;
  AcDbObjectId tid = tableOf(table);
  auto* t = tid.isValid() ? AcDbSymbolTable::cast(tid.stub()->object) : nullptr;
  AcDbObjectId rec;
  if (!t || t->getAt(symbol, rec) != Acad::eOk) return nullptr;
  return tableEntry(cadUpper(table), rec);
}

resbuf* acdbTblNext(const ACHAR* table, int rewind) {
  // The position lives in statics and follows one table at a time. A rewind or a change of table
  // name restarts at the first record; names are kept upper-case, so "layer" continues a "LAYER"
  // walk.
  static std::wstring s_table;
  static size_t s_pos = 0;
  if (!table) return nullptr;
  if (rewind || cadUpper(table) != s_table) {
    s_table = cadUpper(table);
    s_pos = 0;
  }
  AcDbObjectId tid = tableOf(table);
  auto* t = tid.isValid() ? AcDbSymbolTable::cast(tid.stub()->object) : nullptr;
  if (!t) return nullptr;
  // Erased records are skipped. Past the end, null comes back until a rewind or a table change.
  while (s_pos < t->recordIds().size()) {
    AcDbObjectId id = t->recordIds()[s_pos++];
    if (id.isValid() && !id.isErased()) return tableEntry(s_table, id);
  }
  return nullptr;
}

void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result) {
  // Moves in the XY plane and keeps z: (1,1,5) with angle π/2 and distance 2 gives (1,3,5).
  result[0] = pt[0] + dist * std::cos(angle);
  result[1] = pt[1] + dist * std::sin(angle);
  result[2] = pt[2];
}
ads_real acutDistance(const ads_point a, const ads_point b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
ads_real acutAngle(const ads_point a, const ads_point b) {
  double r = std::atan2(b[1] - a[1], b[0] - a[0]);
  // Negative atan2 results are shifted into 0..2π: from (0,0) to (0,−1) gives 3π/2. Only XY
  // counts.
  return r < 0 ? r + 2 * M_PI : r;
}

// ---- editor reactors and windows
AcRxClass* AcEditor::desc() {
  static AcRxClass* c = new AcRxClass(L"AcEditor", AcRxObject::desc(), nullptr);
  return c;
}
AcRxClass* AcEditor::isA() const { return desc(); }
void AcEditor::addReactor(AcEditorReactor* r) { CadHost::instance().reactors().add(r); }
void AcEditor::removeReactor(AcEditorReactor* r) { CadHost::instance().reactors().remove(r); }
AcEditor* acedEditorPtr() { return CadHost::instance().editor(); }

CFrameWnd* acedGetAcadFrame() { return CadHostWindows::frame(); }
CWnd* acedGetAcadDwgView() { return CadHostWindows::viewOf(curDoc()); }
HWND adsw_acadMainWnd() { return CadHostWindows::frameWindow(); }
HWND adsw_acadDocWnd() { return CadHostWindows::viewWindow(curDoc()); }
HWND acedGetAcadFrameWnd() { return adsw_acadMainWnd(); }

namespace {
// Counts InitAcUiDLL calls; being atomic, calls from any thread are counted.
std::atomic<int> s_initAcUiDLL{0};
}
void InitAcUiDLL() { ++s_initAcUiDLL; }
int cadInitAcUiDLLCount() { return s_initAcUiDLL; }

// ---- LISP and known commands
int acedEvaluateLisp(const ACHAR* expression, resbuf*& result) {
  // result is always left null; only success or failure of the evaluation is reported.
  result = nullptr;
  if (!expression) return RTERROR;
  return CadHost::instance().lisp().evaluate(expression) ? RTNORM : RTERROR;
}

bool acedIsCommandDefined(const ACHAR* nameIn) {
  if (!nameIn) return false;
  std::wstring name = nameIn;
  bool global = false;
  size_t k = 0;
  // Leading "_", ".", "'" and "-" are stripped, and an underscore asks for the global name:
  // "_.line" looks up LINE as global.
  while (k < name.size() && (name[k] == L'_' || name[k] == L'.' || name[k] == L'\'' || name[k] == L'-')) {
    if (name[k] == L'_') global = true;
    ++k;
  }
  name = cadUpper(name.substr(k));
  if (name.empty()) return false;
  if (acedRegCmds()->lookupCmd(name.c_str(), global) || acedRegCmds()->lookupGlobalCmd(name.c_str())) return true;
  // Failing the registered commands, a LISP-defined command or a built-in command also counts.
  return CadHost::instance().lisp().definesCommand(name) || CadBuiltinCommands::knows(name);
}
