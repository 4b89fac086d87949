// The CAD helper library's readers of the suite's data on drawing objects:
// the input is a drawing (DXF); refused ones are left. Every object's
// extended data is read application by application, code by code and at
// several occurrences; every extension record under its extension dictionary
// (and one dictionary further down) and under the named-objects dictionary is
// read item by item and whole.
#include "FuzzSupport.h"

#include <cad/AcDbDatabase.h>
#include <cad/AcDbDictionary.h>
#include <cad/AcDbDictionaryIterator.h>
#include <cad/AcDbObject.h>
#include <cad/AcResbuf.h>
#include <cad/CadDxfReader.h>
#include "cad/AcDbStub.h"

#include <CEntityDataEx.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int kTextCodes[] = {1, 2, 1000, 1003, 1005};
const int kNumberCodes[] = {40, 70, 90, 1040, 1070, 1071};
const int kPointCodes[] = {10, 1010, 1011};

// The names of a dictionary's entries, with whether each is a dictionary.
std::vector<std::pair<std::wstring, bool>> EntriesOf(AcDbObjectId id) {
  std::vector<std::pair<std::wstring, bool>> out;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, id, AcDb::kForRead) != Acad::eOk || !dict) return out;
  std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
  for (; it && !it->done() && out.size() < 16; it->next()) {
    AcDbDictionary* inner = nullptr;
    bool isDict = it->getObject(inner, AcDb::kForRead) == Acad::eOk && inner;
    if (isDict) inner->close();
    out.emplace_back(it->name(), isDict);
  }
  dict->close();
  return out;
}

void ReadRecord(CEntityDataEx& ex, const wchar_t* key, const wchar_t* path) {
  for (int code : kTextCodes) {
    CString text;
    ex.GetXRecord(key, code, text, 0, path);
  }
  for (int code : kNumberCodes) {
    int i = 0;
    long l = 0;
    double d = 0;
    ex.GetXRecord(key, code, i, 1, path);
    ex.GetXRecord(key, code, l, -1, path);
    ex.GetXRecord(key, code, d, 0, path);
  }
  for (int code : kPointCodes) {
    double p[3] = {};
    ex.GetXRecord(key, code, p, 0, path);
  }
  acutRelRb(ex.GetXRecordResBuf(key, path));
}

void ReadObject(AcDbObjectId id, AcDbDatabase& db) {
  AcDbObject* obj = nullptr;
  if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk || !obj) return;
  CEntityDataEx ex(obj);
  CStringArray apps;
  ex.GetAllAppName(apps);
  for (int a = 0; a < apps.GetSize() && a < 8; ++a) {
    const CString app = apps[a];
    for (int code : kTextCodes) {
      CString text;
      ex.GetXData(app, code, text, 0);
      ex.GetXData(app, code, text, -1);
    }
    for (int code : kNumberCodes) {
      int i = 0;
      long l = 0;
      double d = 0;
      long halves[2] = {};
      ex.GetXData(app, code, i, 0);
      ex.GetXData(app, code, l, 2);
      ex.GetXData(app, code, d, -1);
      ex.GetXData(app, code, halves, 0);
    }
    for (int code : kPointCodes) {
      double p[3] = {};
      ex.GetXData(app, code, p, 1);
    }
  }
  acutRelRb(ex.GetAllResBuf());
  const AcDbObjectId xdict = obj->extensionDictionary();
  if (!xdict.isNull()) {
    for (const auto& [key, isDict] : EntriesOf(xdict)) {
      if (!isDict) {
        ReadRecord(ex, key.c_str(), nullptr);
        acutRelRb(CEntityDataEx::ReadXRecord(obj, key.c_str()));
        continue;
      }
      AcDbDictionary* dict = nullptr;
      AcDbObjectId inner;
      if (acdbOpenObject(dict, xdict, AcDb::kForRead) == Acad::eOk && dict) {
        dict->getAt(key.c_str(), inner);
        dict->close();
      }
      for (const auto& entry : EntriesOf(inner))
        if (!entry.second) ReadRecord(ex, entry.first.c_str(), key.c_str());
    }
  }
  obj->close();
  (void)db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AcDbDatabase db(false, true);
  CadDxfReader reader(&db);
  if (reader.readString(std::string(fuzz::Bytes(data, size))) != Acad::eOk) return 0;
  std::vector<AcDbObjectId> ids;
  db.forEachSlot([&](AcDbStub* s) {
    if (s->object && ids.size() < 256) ids.push_back(AcDbObjectId(s));
  });
  for (const AcDbObjectId& id : ids) ReadObject(id, db);
  // The drawing's own records: a dictionary of the named-objects dictionary is a path.
  for (const auto& [name, isDict] : EntriesOf(db.namedObjectsDictionaryId())) {
    if (!isDict) continue;
    AcDbDictionary* nod = nullptr;
    AcDbObjectId inner;
    if (acdbOpenObject(nod, db.namedObjectsDictionaryId(), AcDb::kForRead) == Acad::eOk && nod) {
      nod->getAt(name.c_str(), inner);
      nod->close();
    }
    for (const auto& entry : EntriesOf(inner)) {
      if (entry.second) continue;
      CString text;
      double d = 0;
      CEntityDataEx::GetDWGXRecord(name.c_str(), entry.first.c_str(), 1, text, 0, &db);
      CEntityDataEx::GetDWGXRecord(name.c_str(), entry.first.c_str(), 40, d, -1, &db);
      acutRelRb(CEntityDataEx::GetDWGXRecordResBuf(name.c_str(), entry.first.c_str(), &db));
    }
  }
  return 0;
}
