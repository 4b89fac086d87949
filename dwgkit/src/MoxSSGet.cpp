/*
 * Wraps one host selection set m_ss and the ways of filling it. Each selection call frees the old
 * set, builds a mode string from the option flags, calls acedSSGet and hands the result to
 * HandleResult. KWordSSGet stores a keyword in the static s_strInputKWord and ends the prompt with
 * a virtual Return. HandleResult then replays that keyword as input to acedGetInt, so the caller's
 * status reflects the keyword. The set is freed in Clear and in the destructor; Add creates an
 * empty set when none exists.
 */
#include "MoxSSGet.h"

#include "AcUiUtils.h"

// Static, so every instance shares the keyword, and Clear on any instance empties it.
CString CMoxSSGet::s_strInputKWord;

CMoxSSGet::CMoxSSGet() { m_ss[0] = m_ss[1] = 0; }

CMoxSSGet::~CMoxSSGet() { Clear(); }

void CMoxSSGet::Clear() {
  // Only an initialized name is freed; the name is zeroed either way, so a second Clear frees
  // nothing.
  if (IsInitialized()) acedSSFree(m_ss);
  m_ss[0] = m_ss[1] = 0;
  s_strInputKWord.Empty();
}

void CMoxSSGet::SetKWordCallback(LPCTSTR keywords, MoxKWordCallback callback) {
  m_strKWords = keywords ? keywords : L"";
  m_pKWordCallback = callback;
}
void CMoxSSGet::SetExtraKWords(LPCTSTR keywords) { m_strKWords = keywords ? keywords : L""; }
void CMoxSSGet::SetOtherCallback(MoxKWordCallback callback) { m_pOtherCallback = callback; }

// Each enabled option appends its code; for example, single selection with prompts and a keyword
// callback gives "_.:S:$:K".
void CMoxSSGet::SetFlags(bool withPrompts) {
  m_strMode = L"_";
  if (m_bSingleOnly) {
    if (m_bSingleWithLast) m_strMode += L"+L";
    m_strMode += L".:S";
  }
  if (withPrompts) m_strMode += L":$";
  if (m_bAllowDuplicates) m_strMode += L":D";
  if (m_bAllAtPickBox) m_strMode += L":E";
  if (m_bFilterLockedLayers) m_strMode += L":L";
  if (m_bRejectNonCurrentSpace) m_strMode += L":C";
  if (m_bRejectPaperSpaceViewport) m_strMode += L":P";
  if (m_pKWordCallback) m_strMode += L":K";
  if (m_pOtherCallback) m_strMode += L":?";
}

// Stores the keyword and, when it is non-empty, sends a virtual Return; it always returns null.
resbuf* CMoxSSGet::KWordSSGet(const ACHAR* keyword) {
  s_strInputKWord = keyword ? keyword : L"";
  if (!s_strInputKWord.IsEmpty()) AcUiUtils::VirtualReturn();
  return nullptr;
}

int CMoxSSGet::HandleResult(int result) {
  m_nLastStatus = result;
  // For any result other than these four, the set is replaced by a new empty one, so later queries
  // find a valid set.
  if (result != RTNORM && result != RTCAN && result != RTREJ && result != RTERROR) {
    Clear();
    acedSSAdd(nullptr, nullptr, m_ss);
  }
  if (!s_strInputKWord.IsEmpty()) {
    CString kw = s_strInputKWord;
    // The keyword is sent back as keystrokes and read by acedGetInt with that keyword allowed, so
    // m_nLastStatus becomes acedGetInt's status rather than the selection's.
    AcUiUtils::VirtualKey(kw, true, false, false);
    acedInitGet(0, kw);
    int dummy = 0;
    m_nLastStatus = acedGetInt(L"", &dummy);
    s_strInputKWord.Empty();
  }
  return m_nLastStatus;
}

int CMoxSSGet::UserSelect(const resbuf* filter) {
  // The callbacks are installed in the host before the call and are not removed afterwards.
  if (m_pKWordCallback) acedSSSetKwordCallbackPtr(m_pKWordCallback);
  if (m_pOtherCallback) acedSSSetOtherCallbackPtr(m_pOtherCallback);
  Clear();
  SetFlags(false);
  // The keyword string is passed only when a keyword callback is set, matching the :K that
  // SetFlags adds.
  int r = acedSSGet(m_strMode, nullptr, m_pKWordCallback ? (LPCTSTR)m_strKWords : nullptr, filter, m_ss);
  return HandleResult(r);
}

int CMoxSSGet::UserSelect(LPCTSTR addPrompt, LPCTSTR removePrompt, const resbuf* filter) {
  // A null or empty prompt falls back to a default prompt for adding or for removing.
  CString add = addPrompt && *addPrompt ? addPrompt : L"\n选择实体:";
  CString remove = removePrompt && *removePrompt ? removePrompt : L"\n删除实体:";
  if (m_pKWordCallback) acedSSSetKwordCallbackPtr(m_pKWordCallback);
  if (m_pOtherCallback) acedSSSetOtherCallbackPtr(m_pOtherCallback);
  Clear();
  SetFlags(true);
  // prompts points into add and remove, which live until the function returns.
  const ACHAR* prompts[2] = {add, remove};
  int r = acedSSGet(m_strMode, prompts, m_pKWordCallback ? (LPCTSTR)m_strKWords : nullptr, filter, m_ss);
  return HandleResult(r);
}

int CMoxSSGet::UserSelect(LPCTSTR addPrompt, LPCTSTR removePrompt, LPCTSTR keywords, const resbuf* filter) {
  // Overwrites keywords set by SetKWordCallback or SetExtraKWords; they are used only when a
  // keyword callback is set.
  m_strKWords = keywords ? keywords : L"";
  return UserSelect(addPrompt, removePrompt, filter);
}

int CMoxSSGet::PointSelect(const AcGePoint3d& point, const resbuf* filter) {
  Clear();
  SetFlags(false);
  // The point is passed as the first argument, alongside the mode string built from the flags.
  ads_point p = {point.x, point.y, point.z};
  return HandleResult(acedSSGet(m_strMode, p, nullptr, filter, m_ss));
}

// Fixed modes ignore the option flags and pass mode exactly as given.
int CMoxSSGet::Fixed(LPCTSTR mode, const void* a, const void* b, const resbuf* filter) {
  Clear();
  return HandleResult(acedSSGet(mode, a, b, filter, m_ss));
}

int CMoxSSGet::ImpliedSelect(const resbuf* filter) { return Fixed(L"_I", nullptr, nullptr, filter); }
int CMoxSSGet::LastSelect(const resbuf* filter) { return Fixed(L"_L", nullptr, nullptr, filter); }
int CMoxSSGet::PreviousSelect(const resbuf* filter) { return Fixed(L"_P", nullptr, nullptr, filter); }
int CMoxSSGet::FilterOnlySelect(const resbuf* filter) { return Fixed(L"_X", nullptr, nullptr, filter); }
int CMoxSSGet::AllSelect(const resbuf* filter) { return Fixed(L"_A", nullptr, nullptr, filter); }

int CMoxSSGet::CrossingSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter) {
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  return Fixed(L"_C", p, q, filter);
}
int CMoxSSGet::WindowSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter) {
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  return Fixed(L"_W", p, q, filter);
}
int CMoxSSGet::BoxSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter) {
  ads_point p = {a.x, a.y, a.z}, q = {b.x, b.y, b.z};
  return Fixed(L"_B", p, q, filter);
}

// Builds a linked resbuf list of the points for the polygon and fence modes. An empty array or a
// failed allocation returns RTCAN without calling the host and leaves the current set untouched.
int CMoxSSGet::Polygon(LPCTSTR mode, const AcGePoint3dArray& points, const resbuf* filter) {
  resbuf *head = nullptr, *tail = nullptr;
  for (const AcGePoint3d& p : points) {
    resbuf* rb = acutNewRb(RT3DPOINT);
    if (!rb) {
      acutRelRb(head);
      head = nullptr;
      break;
    }
    rb->resval.rpoint[0] = p.x;
    rb->resval.rpoint[1] = p.y;
    rb->resval.rpoint[2] = p.z;
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  if (!head) {
    m_nLastStatus = RTCAN;
    return RTCAN;
  }
  int r = Fixed(mode, head, nullptr, filter);
  // The list is released after the selection, whatever its result.
  acutRelRb(head);
  return r;
}

int CMoxSSGet::CrossingPolygonSelect(const AcGePoint3dArray& points, const resbuf* filter) {
  return Polygon(L"_CP", points, filter);
}
int CMoxSSGet::FenceSelect(const AcGePoint3dArray& points, const resbuf* filter) {
  return Polygon(L"_F", points, filter);
}
int CMoxSSGet::WindowPolygonSelect(const AcGePoint3dArray& points, const resbuf* filter) {
  return Polygon(L"_WP", points, filter);
}

int CMoxSSGet::CreateEmptySet() {
  Clear();
  m_nLastStatus = acedSSAdd(nullptr, nullptr, m_ss);
  return m_nLastStatus;
}

void CMoxSSGet::Add(const ads_name ent) {
  // With no set yet, an empty one is created first, and the entity is then added in place.
  if (!IsInitialized()) acedSSAdd(nullptr, nullptr, m_ss);
  acedSSAdd(ent, m_ss, m_ss);
}
void CMoxSSGet::Add(AcDbObjectId id) {
  ads_name en;
  // An id with no ads name is ignored.
  if (acdbGetAdsName(en, id) != Acad::eOk) return;
  Add(en);
}
void CMoxSSGet::Remove(const ads_name ent) {
  if (IsInitialized()) acedSSDel(ent, m_ss);
}
void CMoxSSGet::Remove(AcDbObjectId id) {
  ads_name en;
  if (acdbGetAdsName(en, id) == Acad::eOk) Remove(en);
}
bool CMoxSSGet::Member(const ads_name ent) const { return IsInitialized() && acedSSMemb(ent, m_ss) == RTNORM; }
bool CMoxSSGet::Member(AcDbObjectId id) const {
  ads_name en;
  return acdbGetAdsName(en, id) == Acad::eOk && Member(en);
}

// Returns 0 both when there is no set and when the host rejects the set; only the second case
// prints a message.
long CMoxSSGet::Length() const {
  if (!IsInitialized()) return 0;
  Adesk::Int32 n = 0;
  if (acedSSLength(m_ss, &n) != RTNORM) {
    acutPrintf(L"\n选择集无效！");
    return 0;
  }
  return n;
}

long CMoxSSGet::AsArray(AcDbObjectIdArray& ids) const {
  long n = Length();
  long added = 0;
  // Entries whose name or id cannot be read are skipped, so the returned count can be less than
  // Length; ids is appended to, not cleared.
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    AcDbObjectId id;
    if (acedSSName(m_ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) continue;
    ids.append(id);
    ++added;
  }
  return added;
}

// Copies the raw name only; this object still owns the set and frees it on its next Clear.
void CMoxSSGet::AsAdsName(Adesk::LongPtr name[2]) const {
  name[0] = m_ss[0];
  name[1] = m_ss[1];
}

// Makes this set the pickfirst selection.
int CMoxSSGet::PushSSSetFirst() { return acedSSSetFirst(m_ss, nullptr); }

// Takes the fourth element of the acedSSNameX list for entry index as the marker when that element
// is a short; it returns false if the id has no ads name.
bool CMoxSSGet::SubEntMarkerAt(long index, AcDbObjectId id, int& marker) const {
  ads_name en;
  if (acdbGetAdsName(en, id) != Acad::eOk) return false;
  resbuf* info = nullptr;
  if (acedSSNameX(&info, m_ss, index, 0) != RTNORM || !info) return false;
  resbuf* r = info;
  for (int i = 0; i < 3 && r; ++i) r = r->rbnext;
  bool ok = false;
  if (r && r->restype == RTSHORT) {
    marker = r->resval.rint;
    ok = true;
  }
  // Reached on every path after acedSSNameX succeeds, so the list is always released.
  acutRelRb(info);
  return ok;
}
