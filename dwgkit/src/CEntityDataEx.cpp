/*
 * Reads and writes values stored on drawing objects in two places. One is the extended data of a
 * bound object, kept per registered application. The other is records kept under dictionaries
 * reached by a backslash path from an object's extension dictionary or from the drawing's named
 * objects dictionary. Each typed get or set overload packs its target or value with a Form and
 * hands it to a shared template. A read finds the n-th item of a group code in a copied chain; a
 * write pads the chain up to that position, sets the value and writes the whole chain back.
 * Per-object failures go to m_es and drawing-level ones to the shared m_DWGErrorStatus, both
 * readable as text, while the last group writes, reads and removes whole records by key, without
 * paths.
 */
#include "CEntityDataEx.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "cad/AcDbDictionary.h"
#include "cad/AcDbDictionaryIterator.h"
#include "cad/AcDbXrecord.h"
#include "cad/AcEd.h"
#include "cad/AcadErrors.h"

// Status of the most recent drawing-level call, shared by every instance; it starts as eOk and is
// overwritten by the next such call.
Acad::ErrorStatus CEntityDataEx::m_DWGErrorStatus = Acad::eOk;

namespace {

// Null and "" are treated alike, so callers can reject both with one test.
bool IsEmptyText(LPCTSTR s) { return !s || !*s; }

// The names of a dictionary path, empty ones left out.
std::vector<std::wstring> SplitPath(LPCTSTR path) {
  std::vector<std::wstring> names;
  if (!path) return names;
  std::wstring name;
  for (LPCTSTR p = path;; ++p) {
    if (*p == L'\\' || !*p) {
      if (!name.empty()) names.push_back(name);
      name.clear();
      if (!*p) break;
    } else {
      name += *p;
    }
  }
  return names;
}

}  // namespace

CEntityDataEx::CEntityDataEx() = default;

// Binds the object and clears the last status; the object is only pointed to, never opened or
// closed here.
CEntityDataEx::CEntityDataEx(AcDbObject* pObj) : m_pObj(pObj), m_es(Acad::eOk) {}

// Rebinds without any check and always reports success; m_es keeps whatever the previous object
// left there.
bool CEntityDataEx::Attach(AcDbObject* pObj) {
  m_pObj = pObj;
  return true;
}

CString CEntityDataEx::GetLastErrorText() const { return CString(acadErrorStatusText(m_es)); }

// Reports the shared drawing-level status, not this instance's m_es.
CString CEntityDataEx::GetDWGLastErrorText() { return CString(acadErrorStatusText(m_DWGErrorStatus)); }

// ---- value forms and occurrences

bool CEntityDataEx::FitsXData(int code, Form form) {
  switch (form) {
    case kText:
      return code == 1000 || code == 1001 || code == 1002 || code == 1003 || code == 1005;
    case kShort:
      return code == 1070;
    case kLong:
      return code == 1071;
    case kReal:
    case kTwoLongs:
      return code >= 1040 && code <= 1042;
    case kPoint:
      return code >= 1010 && code <= 1013;
  }
  return false;
}

// Record values only use codes 1 to 999, and the form must match the value kind that cadValueKind
// reports for the code. kTwoLongs never fits, so records have no two-integer form.
bool CEntityDataEx::FitsRecord(int code, Form form) {
  if (code < 1 || code >= 1000) return false;
  CadValueKind kind = cadValueKind(code);
  switch (form) {
    case kText:
      return kind == CadValueKind::String;
    case kShort:
      return kind == CadValueKind::Short;
    case kLong:
      return kind == CadValueKind::Long;
    case kReal:
      return kind == CadValueKind::Real;
    case kPoint:
      return kind == CadValueKind::Point;
    case kTwoLongs:
      break;
  }
  return false;
}

// Walks the chain counting items of the code. When the index-th one exists it is returned with its
// position. Otherwise item is left on the last match and its position is returned: with three 1000
// items and index 5, the third item comes back with 2. With none, item is null and the result is
// -1. A negative index always yields the last match.
int CEntityDataEx::FindOccurrence(resbuf* chain, int code, int index, resbuf*& item) {
  item = nullptr;
  int count = 0;
  for (resbuf* r = chain; r; r = r->rbnext) {
    if (r->restype != code) continue;
    item = r;
    if (count == index) return index;
    ++count;
  }
  return count - 1;  // the last one of the code, or -1 for none
}

// out must point to the type the form names: CString, int, long, double, three doubles, or two
// longs. A null text becomes "". kTwoLongs splits the bytes of the real into two Int32 halves.
void CEntityDataEx::ReadValue(const resbuf* item, Form form, void* out) {
  switch (form) {
    case kText:
      *static_cast<CString*>(out) = item->resval.rstring ? item->resval.rstring : L"";
      break;
    case kShort:
      *static_cast<int*>(out) = item->resval.rint;
      break;
    case kLong:
      *static_cast<long*>(out) = item->resval.rlong;
      break;
    case kReal:
      *static_cast<double*>(out) = item->resval.rreal;
      break;
    case kPoint:
      std::memcpy(out, item->resval.rpoint, sizeof(double) * 3);
      break;
    case kTwoLongs: {
      Adesk::Int32 halves[2];
      std::memcpy(halves, &item->resval.rreal, sizeof halves);
      static_cast<long*>(out)[0] = halves[0];
      static_cast<long*>(out)[1] = halves[1];
      break;
    }
  }
}

// The old text is freed before the copy replaces it, so the item owns exactly one string. Short
// and long values are narrowed to short and Int32, so out-of-range values wrap.
void CEntityDataEx::WriteValue(resbuf* item, const Value& v) {
  switch (v.form) {
    case kText:
      acad_free(item->resval.rstring);
      item->resval.rstring = acad_strdup(v.text ? v.text : L"");
      break;
    case kShort:
      item->resval.rint = (short)v.shortValue;
      break;
    case kLong:
      item->resval.rlong = (Adesk::Int32)v.longValue;
      break;
    case kReal:
      item->resval.rreal = v.real;
      break;
    case kPoint:
      std::memcpy(item->resval.rpoint, v.point, sizeof(double) * 3);
      break;
    case kTwoLongs: {
      Adesk::Int32 halves[2] = {(Adesk::Int32)v.twoLongs[0], (Adesk::Int32)v.twoLongs[1]};
      std::memcpy(&item->resval.rreal, halves, sizeof halves);
      break;
    }
  }
}

// Returns the index-th item of the code, appending empty items of that code at the chain's end
// until it exists. chain may start out null and is then set to the first new item. Returns null
// with es set when the size limit or memory fails.
resbuf* CEntityDataEx::PadTo(resbuf*& chain, int code, int index, bool limited, Acad::ErrorStatus& es) {
  resbuf* item = nullptr;
  int read = FindOccurrence(chain, code, index, item);
  if (item && read == index) return item;
  if (index < 0) return item;  // the last of the code, or nothing
  // Equals index minus the last found position; e.g. index 3 with two existing items (read 1) adds
  // two items, which become occurrences 2 and 3.
  long long missing = (long long)index - (read + 1) + 1;
  if (limited) {
    // Items the host would refuse as too much data are not made at all.
    resbuf* one = acutNewRb(code);
    if (cadValueKind(code) == CadValueKind::String) one->resval.rstring = acad_strdup(L"");
    // The projected size is the current chain plus one sample empty item per missing entry,
    // checked against the host limit before anything is appended.
    long long need = AcDbObject::xDataSize(chain) + missing * AcDbObject::xDataSize(one);
    acutRelRb(one);
    if (need > AcDbObject::kMaxXDataSize) {
      es = Acad::eXdataSizeExceeded;
      return nullptr;
    }
  }
  resbuf* tail = chain;
  while (tail && tail->rbnext) tail = tail->rbnext;
  for (long long i = 0; i < missing; ++i) {
    resbuf* r = acutNewRb(code);
    if (!r) {
      es = Acad::eOutOfMemory;
      return nullptr;
    }
    // A text item holds an empty text, never a null one.
    if (cadValueKind(code) == CadValueKind::String) r->resval.rstring = acad_strdup(L"");
    if (tail)
      tail->rbnext = r;
    else
      chain = r;
    tail = r;
  }
  // The last appended item is the requested occurrence, since new items go after every existing
  // one.
  return tail;
}

// ---- extended data

resbuf* CEntityDataEx::GetXResBuf(LPCTSTR app) {
  // An empty name is passed as null, the same form GetAllAppName uses to fetch every application's
  // data. The caller owns and must release the returned chain.
  if (!m_pObj) return nullptr;
  return m_pObj->xData(IsEmptyText(app) ? nullptr : app);
}

// Returns the position actually read, which differs from index when fewer occurrences exist (the
// last one is read then), or -1 when nothing matches. The copied chain is always released.
int CEntityDataEx::GetDataTemplate(LPCTSTR app, int code, Form form, void* out, int index) {
  if (IsEmptyText(app) || !m_pObj || !FitsXData(code, form)) return -1;
  resbuf* chain = GetXResBuf(app);
  if (!chain) return -1;
  resbuf* item = nullptr;
  int read = FindOccurrence(chain, code, index, item);
  if (item) ReadValue(item, form, out);
  acutRelRb(chain);
  return item ? read : -1;
}

// On success returns the item to write, with chain holding the whole application chain the caller
// must pass on to UpdateDataTemplate. On failure both are null and m_es may say why.
resbuf* CEntityDataEx::SetDataTemplate(LPCTSTR app, int code, Form form, int index, resbuf*& chain) {
  chain = nullptr;
  // The application item names the data: it is never written as a value.
  if (IsEmptyText(app) || !m_pObj || code == 1001 || !FitsXData(code, form)) return nullptr;
  chain = GetXResBuf(app);
  // No data yet for this application: the name is registered in the object's database and a new
  // chain is started with the 1001 item naming it.
  if (!chain) {
    acdbRegApp(app, m_pObj->database());
    chain = acutNewRb(1001);
    chain->resval.rstring = acad_strdup(app);
  }
  resbuf* item = PadTo(chain, code, index, true, m_es);
  if (!item) {
    acutRelRb(chain);
    chain = nullptr;
  }
  return item;
}

// An object opened only for reading is upgraded in place; the upgrade status is kept in m_es.
bool CEntityDataEx::MakeWritable() {
  if (!m_pObj) return false;
  if (m_pObj->isWriteEnabled()) return true;
  m_es = m_pObj->upgradeOpen();
  return m_es == Acad::eOk;
}

// Takes ownership of chain: it is released on every path, whether or not the write happens.
bool CEntityDataEx::UpdateDataTemplate(resbuf* chain) {
  if (!MakeWritable()) {
    acutRelRb(chain);
    return false;
  }
  m_es = m_pObj->setXData(chain);
  acutRelRb(chain);
  return m_es == Acad::eOk;
}

// The three steps must run in this order: locate or pad, write into the located item, then store
// the chain, which also frees it.
bool CEntityDataEx::SetData(LPCTSTR app, int code, const Value& v, int index) {
  resbuf* chain = nullptr;
  resbuf* item = SetDataTemplate(app, code, v.form, index, chain);
  if (!item) return false;
  WriteValue(item, v);
  return UpdateDataTemplate(chain);
}

// Each GetXData overload only selects the form; the code must still fit it, e.g. an int reads only
// code 1070, a long only 1071.
int CEntityDataEx::GetXData(LPCTSTR app, int code, CString& value, int index) {
  return GetDataTemplate(app, code, kText, &value, index);
}
int CEntityDataEx::GetXData(LPCTSTR app, int code, int& value, int index) {
  return GetDataTemplate(app, code, kShort, &value, index);
}
int CEntityDataEx::GetXData(LPCTSTR app, int code, long& value, int index) {
  return GetDataTemplate(app, code, kLong, &value, index);
}
int CEntityDataEx::GetXData(LPCTSTR app, int code, double& value, int index) {
  return GetDataTemplate(app, code, kReal, &value, index);
}
int CEntityDataEx::GetXData(LPCTSTR app, int code, double value[3], int index) {
  return GetDataTemplate(app, code, kPoint, value, index);
}
int CEntityDataEx::GetXData(LPCTSTR app, int code, long value[2], int index) {
  return GetDataTemplate(app, code, kTwoLongs, value, index);
}

// Each SetXData overload wraps its argument in a Value of the matching form; only the pointer
// overloads reject null up front.
bool CEntityDataEx::SetXData(LPCTSTR app, int code, LPCTSTR value, int index) {
  Value v{};
  v.form = kText;
  v.text = value;
  return SetData(app, code, v, index);
}
bool CEntityDataEx::SetXData(LPCTSTR app, int code, int value, int index) {
  Value v{};
  v.form = kShort;
  v.shortValue = value;
  return SetData(app, code, v, index);
}
bool CEntityDataEx::SetXData(LPCTSTR app, int code, long value, int index) {
  Value v{};
  v.form = kLong;
  v.longValue = value;
  return SetData(app, code, v, index);
}
bool CEntityDataEx::SetXData(LPCTSTR app, int code, double value, int index) {
  Value v{};
  v.form = kReal;
  v.real = value;
  return SetData(app, code, v, index);
}
bool CEntityDataEx::SetXData(LPCTSTR app, int code, const double value[3], int index) {
  if (!value) return false;
  Value v{};
  v.form = kPoint;
  v.point = value;
  return SetData(app, code, v, index);
}
bool CEntityDataEx::SetXData(LPCTSTR app, int code, const long value[2], int index) {
  if (!value) return false;
  Value v{};
  v.form = kTwoLongs;
  v.twoLongs = value;
  return SetData(app, code, v, index);
}

// index -1 removes every item of the code, and any other index removes only that occurrence. An
// unbound object or an index below -1 fails. A missing application counts as done.
bool CEntityDataEx::DeleteXData(LPCTSTR app, int code, int index) {
  if (!m_pObj || index < -1) return false;
  // No application named, nothing to delete: never every application's data.
  if (IsEmptyText(app)) return true;
  resbuf* chain = GetXResBuf(app);
  if (!chain) return true;
  int count = 0;
  // The loop starts after the head item, so the 1001 item naming the application is never removed.
  // After an unlink prev stays put, so the next item is checked too.
  for (resbuf* prev = chain; prev->rbnext;) {
    resbuf* r = prev->rbnext;
    // count grows only on matching items when a single occurrence is wanted, because the && stops
    // the test early for other items and for index -1.
    if (r->restype == code && (index == -1 || count++ == index)) {
      prev->rbnext = r->rbnext;
      r->rbnext = nullptr;
      acutRelRb(r);
      continue;
    }
    prev = r;
  }
  return UpdateDataTemplate(chain);
}

// The pattern is a wildcard matched case-insensitively by uppercasing both sides; an empty pattern
// becomes "*". names receives each matched application in its original case.
bool CEntityDataEx::DeleteXData(LPCTSTR pattern, CStringArray& names) {
  if (!m_pObj || !MakeWritable()) return false;
  CString upper = IsEmptyText(pattern) ? CString(L"*") : CString(pattern);
  upper.MakeUpper();
  names.RemoveAll();
  resbuf* all = m_pObj->xData(nullptr);
  // The new chain holds only bare 1001 items, one per matched application, each with its own copy
  // of the name.
  resbuf *cleared = nullptr, *tail = nullptr;
  for (const resbuf* r = all; r; r = r->rbnext) {
    if (r->restype != 1001 || !r->resval.rstring) continue;
    CString name(r->resval.rstring);
    CString upperName = name;
    upperName.MakeUpper();
    if (acutWcMatch(upperName, upper) != RTNORM) continue;
    names.Add(name);
    resbuf* item = acutNewRb(1001);
    item->resval.rstring = acad_strdup(r->resval.rstring);
    if (tail)
      tail->rbnext = item;
    else
      cleared = item;
    tail = item;
  }
  // Applications named without items lose their data.
  m_es = m_pObj->setXData(cleared);
  acutRelRb(cleared);
  acutRelRb(all);
  return m_es == Acad::eOk;
}

// Returns the number of applications with data on the bound object, or -1 when none is bound;
// names is cleared first.
int CEntityDataEx::GetAllAppName(CStringArray& names) {
  if (!m_pObj) return -1;
  names.RemoveAll();
  resbuf* all = m_pObj->xData(nullptr);
  for (const resbuf* r = all; r; r = r->rbnext)
    if (r->restype == 1001 && r->resval.rstring) names.Add(CString(r->resval.rstring));
  acutRelRb(all);
  return (int)names.GetSize();
}

// Joins each application's own chain end to end, in the order GetAllAppName lists them. The caller
// owns the result, which is null when nothing is bound or there is no data.
resbuf* CEntityDataEx::GetAllResBuf() {
  CStringArray names;
  if (GetAllAppName(names) <= 0) return nullptr;
  resbuf *head = nullptr, *tail = nullptr;
  for (int i = 0; i < (int)names.GetSize(); ++i) {
    resbuf* part = m_pObj->xData(names[i]);
    if (!part) continue;
    if (tail)
      tail->rbnext = part;
    else
      head = part;
    tail = part;
    while (tail->rbnext) tail = tail->rbnext;
  }
  return head;
}

// ---- dictionary paths

AcDbObjectId CEntityDataEx::GetMDirection(AcDbObjectId start, LPCTSTR path) {
  AcDbObjectId current = start;
  if (current.isNull()) return current;
  for (const std::wstring& name : SplitPath(path)) {
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, current, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId next;
    // has is checked first so a missing name gives eKeyNotFound without calling getAt.
    Acad::ErrorStatus es = dict->has(name.c_str()) ? dict->getAt(name.c_str(), next) : Acad::eKeyNotFound;
    dict->close();
    if (es != Acad::eOk) return AcDbObjectId();
    current = next;
  }
  return current;
}

// Like GetMDirection, but each missing name gets a new empty dictionary, so afterwards the whole
// path exists. Returns false with es set at the first step that fails.
bool CEntityDataEx::SetMDirection(AcDbObjectId start, LPCTSTR path, Acad::ErrorStatus& es) {
  if (start.isNull()) return false;
  AcDbObjectId current = start;
  for (const std::wstring& name : SplitPath(path)) {
    AcDbDictionary* dict = nullptr;
    es = acdbOpenObject(dict, current, AcDb::kForWrite);
    if (es != Acad::eOk) return false;
    AcDbObjectId next;
    if (dict->has(name.c_str())) {
      es = dict->getAt(name.c_str(), next);
    } else {
      auto* sub = new AcDbDictionary();
      es = dict->setAt(name.c_str(), sub, next);
      // A dictionary that was not added is still owned here and is deleted. Once added, the new
      // dictionary is still open and must be closed.
      if (es != Acad::eOk)
        delete sub;
      else
        sub->close();
    }
    dict->close();
    if (es != Acad::eOk) return false;
    current = next;
  }
  return true;
}

// ---- records under a starting dictionary

resbuf* CEntityDataEx::GetXRecordResBuf(AcDbObjectId start, LPCTSTR key, LPCTSTR path) {
  if (start.isNull() || IsEmptyText(key)) return nullptr;
  AcDbObjectId dictId = GetMDirection(start, path);
  if (dictId.isNull()) return nullptr;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk) return nullptr;
  AcDbXrecord* rec = nullptr;
  Acad::ErrorStatus es = dict->getAt(key, rec, AcDb::kForRead);
  dict->close();
  if (es != Acad::eOk) return nullptr;
  resbuf* chain = nullptr;
  es = rec->rbChain(&chain);
  rec->close();
  if (es != Acad::eOk) {
    acutRelRb(chain);
    return nullptr;
  }
  return chain;
}

// Same lookup and position rules as GetDataTemplate, but the code is checked with FitsRecord and
// the chain comes from the record.
int CEntityDataEx::GetXRecordTemplate(AcDbObjectId start, LPCTSTR key, int code, Form form, void* out, int index,
                                      LPCTSTR path) {
  if (!FitsRecord(code, form)) return -1;
  resbuf* chain = GetXRecordResBuf(start, key, path);
  if (!chain) return -1;
  resbuf* item = nullptr;
  int read = FindOccurrence(chain, code, index, item);
  if (item) ReadValue(item, form, out);
  acutRelRb(chain);
  return item ? read : -1;
}

// Makes the path and, when needed, an empty record at key, then pads the record's chain to the
// index-th item of the code. The record part has no size limit. chain is null for a new record
// until PadTo starts it.
resbuf* CEntityDataEx::SetXRecordTemplate(AcDbObjectId start, LPCTSTR key, int code, int index, LPCTSTR path,
                                          resbuf*& chain, Acad::ErrorStatus& es) {
  chain = nullptr;
  if (start.isNull() || IsEmptyText(key)) return nullptr;
  if (!SetMDirection(start, path, es)) return nullptr;
  chain = GetXRecordResBuf(start, key, path);
  AcDbDictionary* dict = nullptr;
  // The path is walked again to reach the dictionary that holds the record; SetMDirection returns
  // no id.
  es = acdbOpenObject(dict, GetMDirection(start, path), AcDb::kForWrite);
  if (es != Acad::eOk) {
    acutRelRb(chain);
    chain = nullptr;
    return nullptr;
  }
  if (!chain) {
    if (dict->has(key)) {
      // The key holds something other than a record: it is not replaced.
      es = Acad::eNotThatKindOfClass;
      dict->close();
      return nullptr;
    }
    auto* rec = new AcDbXrecord();
    AcDbObjectId recId;
    es = dict->setAt(key, rec, recId);
    if (es != Acad::eOk) {
      delete rec;
      dict->close();
      return nullptr;
    }
    rec->close();
  }
  // The dictionary stays open for write until padding is done, so a failed pad still closes it.
  resbuf* item = PadTo(chain, code, index, false, es);
  dict->close();
  if (!item) {
    acutRelRb(chain);
    chain = nullptr;
  }
  return item;
}

// Takes ownership of chain and always releases it. The record must already exist at key, as
// SetXRecordTemplate ensures; the dictionary only needs reading, while the record is opened for
// write.
bool CEntityDataEx::UpdateXRecordTemplate(AcDbObjectId start, LPCTSTR key, LPCTSTR path, resbuf* chain,
                                          Acad::ErrorStatus& es) {
  AcDbObjectId dictId = GetMDirection(start, path);
  AcDbDictionary* dict = nullptr;
  if (dictId.isNull() || (es = acdbOpenObject(dict, dictId, AcDb::kForRead)) != Acad::eOk) {
    acutRelRb(chain);
    return false;
  }
  AcDbXrecord* rec = nullptr;
  es = dict->getAt(key, rec, AcDb::kForWrite);
  dict->close();
  if (es != Acad::eOk) {
    acutRelRb(chain);
    return false;
  }
  es = rec->setFromRbChain(chain);
  rec->close();
  acutRelRb(chain);
  return es == Acad::eOk;
}

// Same order as SetData: locate or pad, write the value, then replace the record's chain. es
// carries the first failure.
bool CEntityDataEx::PutRecord(AcDbObjectId start, LPCTSTR key, int code, const Value& v, int index, LPCTSTR path,
                              Acad::ErrorStatus& es) {
  resbuf* chain = nullptr;
  resbuf* item = SetXRecordTemplate(start, key, code, index, path, chain, es);
  if (!item) return false;
  WriteValue(item, v);
  return UpdateXRecordTemplate(start, key, path, chain, es);
}

// A missing path or key counts as success with es untouched. Only a record that exists but cannot
// be opened or erased fails.
bool CEntityDataEx::DeleteRecord(AcDbObjectId start, LPCTSTR key, LPCTSTR path, Acad::ErrorStatus& es) {
  AcDbObjectId dictId = GetMDirection(start, path);
  if (dictId.isNull()) return true;  // nothing to delete
  AcDbDictionary* dict = nullptr;
  es = acdbOpenObject(dict, dictId, AcDb::kForRead);
  if (es != Acad::eOk) return false;
  AcDbObjectId recId;
  Acad::ErrorStatus found = dict->getAt(key, recId);
  dict->close();
  if (found != Acad::eOk) return true;
  AcDbXrecord* rec = nullptr;
  es = acdbOpenObject(rec, recId, AcDb::kForWrite);
  if (es != Acad::eOk) return false;
  es = rec->erase();
  rec->close();
  return es == Acad::eOk;
}

// ---- records of the bound object

int CEntityDataEx::GetRecord(LPCTSTR key, int code, Form form, void* out, int index, LPCTSTR path) {
  if (!m_pObj || IsEmptyText(key)) return -1;
  return GetXRecordTemplate(m_pObj->extensionDictionary(), key, code, form, out, index, path);
}

// The object must be writable before an extension dictionary can be made. The make status lands in
// m_es, but success is judged by whether an id exists afterwards; PutRecord then overwrites m_es.
bool CEntityDataEx::SetRecord(LPCTSTR key, int code, const Value& v, int index, LPCTSTR path) {
  if (!m_pObj || IsEmptyText(key) || !FitsRecord(code, v.form)) return false;
  if (!MakeWritable()) return false;
  // An existing extension dictionary is used as it is.
  m_es = m_pObj->createExtensionDictionary();
  AcDbObjectId xdict = m_pObj->extensionDictionary();
  if (xdict.isNull()) return false;
  return PutRecord(xdict, key, code, v, index, path, m_es);
}

// Only five forms exist here, since records take no two-integer value.
int CEntityDataEx::GetXRecord(LPCTSTR key, int code, CString& value, int index, LPCTSTR path) {
  return GetRecord(key, code, kText, &value, index, path);
}
int CEntityDataEx::GetXRecord(LPCTSTR key, int code, int& value, int index, LPCTSTR path) {
  return GetRecord(key, code, kShort, &value, index, path);
}
int CEntityDataEx::GetXRecord(LPCTSTR key, int code, long& value, int index, LPCTSTR path) {
  return GetRecord(key, code, kLong, &value, index, path);
}
int CEntityDataEx::GetXRecord(LPCTSTR key, int code, double& value, int index, LPCTSTR path) {
  return GetRecord(key, code, kReal, &value, index, path);
}
int CEntityDataEx::GetXRecord(LPCTSTR key, int code, double value[3], int index, LPCTSTR path) {
  return GetRecord(key, code, kPoint, value, index, path);
}

bool CEntityDataEx::SetXRecord(LPCTSTR key, int code, LPCTSTR value, int index, LPCTSTR path) {
  Value v{};
  v.form = kText;
  v.text = value;
  return SetRecord(key, code, v, index, path);
}
bool CEntityDataEx::SetXRecord(LPCTSTR key, int code, int value, int index, LPCTSTR path) {
  Value v{};
  v.form = kShort;
  v.shortValue = value;
  return SetRecord(key, code, v, index, path);
}
bool CEntityDataEx::SetXRecord(LPCTSTR key, int code, long value, int index, LPCTSTR path) {
  Value v{};
  v.form = kLong;
  v.longValue = value;
  return SetRecord(key, code, v, index, path);
}
bool CEntityDataEx::SetXRecord(LPCTSTR key, int code, double value, int index, LPCTSTR path) {
  Value v{};
  v.form = kReal;
  v.real = value;
  return SetRecord(key, code, v, index, path);
}
bool CEntityDataEx::SetXRecord(LPCTSTR key, int code, const double value[3], int index, LPCTSTR path) {
  if (!value) return false;
  Value v{};
  v.form = kPoint;
  v.point = value;
  return SetRecord(key, code, v, index, path);
}

// Uses this instance's m_es for errors; a missing extension dictionary gives a null start, so
// nothing is found.
bool CEntityDataEx::DeleteXRecord(LPCTSTR key, LPCTSTR path) {
  if (!m_pObj) return false;
  return DeleteRecord(m_pObj->extensionDictionary(), key, path, m_es);
}

resbuf* CEntityDataEx::GetXRecordResBuf(LPCTSTR key, LPCTSTR path) {
  if (!m_pObj) return nullptr;
  return GetXRecordResBuf(m_pObj->extensionDictionary(), key, path);
}

// ---- records of the drawing

AcDbObjectId CEntityDataEx::NamedObjectsId(AcDbDatabase* pDb, AcDb::OpenMode mode) {
  if (!pDb) pDb = acdbHostApplicationServices()->workingDatabase();
  if (!pDb) {
    m_DWGErrorStatus = Acad::eNoDatabase;
    return AcDbObjectId();
  }
  AcDbDictionary* nod = nullptr;
  m_DWGErrorStatus = pDb->getNamedObjectsDictionary(nod, mode);
  if (m_DWGErrorStatus != Acad::eOk) return AcDbObjectId();
  AcDbObjectId id = nod->objectId();
  nod->close();
  return id;
}

// Like GetRecord, but the path starts at the drawing's named objects dictionary and errors go to
// m_DWGErrorStatus.
int CEntityDataEx::GetDWGRecord(LPCTSTR path, LPCTSTR key, int code, Form form, void* out, int index,
                                AcDbDatabase* pDb) {
  if (IsEmptyText(key)) return -1;
  AcDbObjectId nod = NamedObjectsId(pDb, AcDb::kForRead);
  if (nod.isNull()) return -1;
  return GetXRecordTemplate(nod, key, code, form, out, index, path);
}

// The code and form are checked before the dictionary is touched, so a mismatch fails without
// changing the shared status.
bool CEntityDataEx::SetDWGRecord(LPCTSTR path, LPCTSTR key, int code, const Value& v, int index, AcDbDatabase* pDb) {
  if (IsEmptyText(key) || !FitsRecord(code, v.form)) return false;
  AcDbObjectId nod = NamedObjectsId(pDb, AcDb::kForWrite);
  if (nod.isNull()) return false;
  return PutRecord(nod, key, code, v, index, path, m_DWGErrorStatus);
}

int CEntityDataEx::GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, CString& value, int index, AcDbDatabase* pDb) {
  return GetDWGRecord(path, key, code, kText, &value, index, pDb);
}
int CEntityDataEx::GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, int& value, int index, AcDbDatabase* pDb) {
  return GetDWGRecord(path, key, code, kShort, &value, index, pDb);
}
int CEntityDataEx::GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, long& value, int index, AcDbDatabase* pDb) {
  return GetDWGRecord(path, key, code, kLong, &value, index, pDb);
}
int CEntityDataEx::GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double& value, int index, AcDbDatabase* pDb) {
  return GetDWGRecord(path, key, code, kReal, &value, index, pDb);
}
int CEntityDataEx::GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double value[3], int index, AcDbDatabase* pDb) {
  return GetDWGRecord(path, key, code, kPoint, value, index, pDb);
}

bool CEntityDataEx::SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, LPCTSTR value, int index, AcDbDatabase* pDb) {
  Value v{};
  v.form = kText;
  v.text = value;
  return SetDWGRecord(path, key, code, v, index, pDb);
}
bool CEntityDataEx::SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, int value, int index, AcDbDatabase* pDb) {
  Value v{};
  v.form = kShort;
  v.shortValue = value;
  return SetDWGRecord(path, key, code, v, index, pDb);
}
bool CEntityDataEx::SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, long value, int index, AcDbDatabase* pDb) {
  Value v{};
  v.form = kLong;
  v.longValue = value;
  return SetDWGRecord(path, key, code, v, index, pDb);
}
bool CEntityDataEx::SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double value, int index, AcDbDatabase* pDb) {
  Value v{};
  v.form = kReal;
  v.real = value;
  return SetDWGRecord(path, key, code, v, index, pDb);
}
bool CEntityDataEx::SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, const double value[3], int index,
                                  AcDbDatabase* pDb) {
  if (!value) return false;
  Value v{};
  v.form = kPoint;
  v.point = value;
  return SetDWGRecord(path, key, code, v, index, pDb);
}

// A null key reaches DeleteRecord unchecked.
bool CEntityDataEx::DeleteDWGXRecord(LPCTSTR path, LPCTSTR key, AcDbDatabase* pDb) {
  AcDbObjectId nod = NamedObjectsId(pDb, AcDb::kForWrite);
  if (nod.isNull()) return false;
  return DeleteRecord(nod, key, path, m_DWGErrorStatus);
}

resbuf* CEntityDataEx::GetDWGXRecordResBuf(LPCTSTR path, LPCTSTR key, AcDbDatabase* pDb) {
  AcDbObjectId nod = NamedObjectsId(pDb, AcDb::kForRead);
  if (nod.isNull()) return nullptr;
  return GetXRecordResBuf(nod, key, path);
}

// ---- whole records under an extension dictionary

bool CEntityDataEx::WriteXRecord(const resbuf* chain, AcDbObject* pObj, LPCTSTR key) {
  if (!key || !pObj || !chain) {
    acutPrintf(L"\n参数为空!");
    return false;
  }
  if (pObj->extensionDictionary().isNull()) {
    Acad::ErrorStatus es = pObj->createExtensionDictionary();
    if (es != Acad::eOk) {
      acutPrintf(L"\n创建扩展字典错误:%d!", (int)es);
      return false;
    }
    if (pObj->extensionDictionary().isNull()) {
      acutPrintf(L"\n错误: 不能创建扩展字典!");
      return false;
    }
  }
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, pObj->extensionDictionary(), AcDb::kForRead) != Acad::eOk) {
    acutPrintf(L"\n读方式打开字典失败!");
    return false;
  }
  AcDbObjectId recId;
  bool created = false;
  if (dict->getAt(key, recId) != Acad::eOk) {
    auto* rec = new AcDbXrecord();
    // The dictionary was opened for reading, so it is upgraded before a new record can be added.
    if (dict->upgradeOpen() != Acad::eOk || dict->setAt(key, rec, recId) != Acad::eOk) {
      delete rec;
      dict->close();
      acutPrintf(L"\n创建新的扩展记录数据失败!");
      return false;
    }
    // The new record is closed here and reopened below for write, so a new record and an existing
    // one take the same path.
    rec->close();
    created = true;
  }
  dict->close();
  AcDbXrecord* rec = nullptr;
  if (acdbOpenObject(rec, recId, AcDb::kForWrite) != Acad::eOk) {
    acutPrintf(L"\n写方式打开扩展记录失败");
    return false;
  }
  if (rec->setFromRbChain(chain) != Acad::eOk) {
    // A record made for this write does not stay behind empty.
    if (created) {
      rec->erase();
      if (acdbOpenObject(dict, pObj->extensionDictionary(), AcDb::kForWrite) == Acad::eOk) {
        dict->remove(recId);
        dict->close();
      }
    }
    rec->close();
    acutPrintf(L"\nsetFromRbChain() 失败!");
    return false;
  }
  rec->close();
  return true;
}

// The object is opened for write because the extension dictionary may have to be made.
bool CEntityDataEx::WriteXRecord(const resbuf* chain, AcDbObjectId id, LPCTSTR key) {
  AcDbObject* pObj = nullptr;
  if (acdbOpenObject(pObj, id, AcDb::kForWrite) != Acad::eOk) return false;
  bool ok = WriteXRecord(chain, pObj, key);
  pObj->close();
  return ok;
}

// Returns a copy of the record's chain, which the caller owns, or null when the object, key,
// extension dictionary or record is missing.
resbuf* CEntityDataEx::ReadXRecord(AcDbObject* pObj, LPCTSTR key) {
  if (!pObj || !key || pObj->extensionDictionary().isNull()) return nullptr;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, pObj->extensionDictionary(), AcDb::kForRead) != Acad::eOk) {
    acutPrintf(L"\n读方式打开字典失败!");
    return nullptr;
  }
  AcDbObjectId recId;
  Acad::ErrorStatus found = dict->getAt(key, recId);
  dict->close();
  if (found != Acad::eOk) return nullptr;
  AcDbXrecord* rec = nullptr;
  if (acdbOpenObject(rec, recId, AcDb::kForRead) != Acad::eOk) {
    acutPrintf(L"\n读方式打开扩展记录失败");
    return nullptr;
  }
  resbuf* chain = nullptr;
  rec->rbChain(&chain);
  rec->close();
  return chain;
}

resbuf* CEntityDataEx::ReadXRecord(AcDbObjectId id, LPCTSTR key) {
  AcDbObject* pObj = nullptr;
  if (acdbOpenObject(pObj, id, AcDb::kForRead) != Acad::eOk) return nullptr;
  resbuf* chain = ReadXRecord(pObj, key);
  pObj->close();
  return chain;
}

bool CEntityDataEx::RemoveXRecord(AcDbObject* pObj, LPCTSTR key) {
  if (!pObj || !key) return false;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, pObj->extensionDictionary(), AcDb::kForWrite) != Acad::eOk) return false;
  AcDbObjectIdArray removed;
  AcDbDictionaryIterator* it = dict->newIterator();
  // Names are compared case-sensitively. Ids are collected first and removed only after the
  // iterator is deleted, so the dictionary is not changed while being walked.
  for (; !it->done(); it->next())
    if (std::wcscmp(it->name(), key) == 0) removed.append(it->objectId());
  delete it;
  // Removes every matched entry from the dictionary; the result is true even when none matched. It
  // is false only when the extension dictionary cannot be opened.
  for (const AcDbObjectId& id : removed) dict->remove(id);
  dict->close();
  // A removed record is erased: nothing owns it any more.
  for (const AcDbObjectId& id : removed) {
    AcDbObject* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk) continue;
    rec->erase();
    rec->close();
  }
  return true;
}

bool CEntityDataEx::RemoveXRecord(AcDbObjectId id, LPCTSTR key) {
  AcDbObject* pObj = nullptr;
  if (acdbOpenObject(pObj, id, AcDb::kForWrite) != Acad::eOk) return false;
  bool ok = RemoveXRecord(pObj, key);
  pObj->close();
  return ok;
}
