#pragma once
// Named-object dictionaries, groups and extension records.
#include <map>
#include <string>
#include <vector>
#include "AcDbObject.h"

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary)
  ACDB_DUPLICATE(AcDbDictionary)
  Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
  template <class T>
  Acad::ErrorStatus getAt(const ACHAR* key, T*& obj, AcDb::OpenMode mode) const {
    obj = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(key, id);
    return es != Acad::eOk ? es : acdbOpenObject(obj, id, mode);
  }
  bool has(const ACHAR* key) const;
  bool has(AcDbObjectId id) const;
  // Adds the object (to the database too, when it is new) under the key; an entry of the same
  // key is replaced and its object erased. A key "*" or "*A" with a group asks for an anonymous name.
  Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* obj, AcDbObjectId& id);
  Acad::ErrorStatus remove(const ACHAR* key);
  Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& id);
  Acad::ErrorStatus remove(AcDbObjectId id);
  Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& key) const;
  Adesk::UInt32 numEntries() const { return (Adesk::UInt32)m_entries.size(); }
  AcDbDictionaryIterator* newIterator() const;
  struct Entry {
    std::wstring key;
    AcDbObjectId id;
  };
  const std::vector<Entry>& entries() const { return m_entries; }
  void ownedIds(AcDbObjectIdArray& ids) const override;
  bool treatElementsAsHard() const { return m_hard; }
  void setTreatElementsAsHard(bool b) { m_hard = b; }
  // Storage side: an entry read from a drawing.
  void adoptEntry(const std::wstring& key, AcDbObjectId id) { m_entries.push_back({key, id}); }

 private:
  int find(const ACHAR* key) const;
  std::vector<Entry> m_entries;  // sorted by key without regard to case
  bool m_hard = false;
  int m_anonCount = 0;
};

class AcDbDictionaryIterator {
 public:
  explicit AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> e) : m_e(std::move(e)) {}
  bool done() const { return m_pos >= m_e.size(); }
  bool next() {
    ++m_pos;
    return !done();
  }
  const ACHAR* name() const { return done() ? nullptr : m_e[m_pos].key.c_str(); }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : m_e[m_pos].id; }
  template <class T>
  Acad::ErrorStatus getObject(T*& obj, AcDb::OpenMode mode) const {
    return acdbOpenObject(obj, objectId(), mode);
  }

 private:
  std::vector<AcDbDictionary::Entry> m_e;
  size_t m_pos = 0;
};

class AcDbGroup : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbGroup)
  ACDB_DUPLICATE(AcDbGroup)
  AcDbGroup() = default;
  explicit AcDbGroup(const ACHAR* description, bool selectable = true)
      : m_desc(description ? description : L""), m_selectable(selectable) {}
  const ACHAR* name() const;  // the key in the group dictionary
  Acad::ErrorStatus getName(ACHAR*& name) const;
  Acad::ErrorStatus setName(const ACHAR* newName);
  const ACHAR* description() const { return m_desc.c_str(); }
  Acad::ErrorStatus setDescription(const ACHAR* d) {
    m_desc = d ? d : L"";
    return Acad::eOk;
  }
  bool isSelectable() const { return m_selectable; }
  Acad::ErrorStatus setSelectable(bool b) {
    m_selectable = b;
    return Acad::eOk;
  }
  bool isAnonymous() const { return m_anonymous; }
  Acad::ErrorStatus setAnonymous() {
    m_anonymous = true;
    return Acad::eOk;
  }
  void setAnonymousFlag(bool b) { m_anonymous = b; }
  Acad::ErrorStatus append(AcDbObjectId id);
  Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
  Acad::ErrorStatus remove(AcDbObjectId id);
  Acad::ErrorStatus clear() {
    m_ids.clear();
    return Acad::eOk;
  }
  bool has(const AcDbObjectId& id) const;
  Adesk::UInt32 numEntities() const { return (Adesk::UInt32)m_ids.size(); }
  Adesk::UInt32 allEntityIds(AcDbObjectIdArray& ids) const;

 private:
  std::wstring m_desc;
  bool m_selectable = true;
  bool m_anonymous = false;
  std::vector<AcDbObjectId> m_ids;
};

class AcDbXrecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbXrecord)
  ACDB_DUPLICATE(AcDbXrecord)
  // A copy of the data; the caller releases it with acutRelRb.
  Acad::ErrorStatus rbChain(resbuf** ppRb, AcDbDatabase* auxDb = nullptr) const;
  Acad::ErrorStatus setFromRbChain(const resbuf& rb, AcDbDatabase* auxDb = nullptr);
  Acad::ErrorStatus setFromRbChain(const resbuf* rb);
  const CadRbChain& data() const { return m_data; }

 private:
  CadRbChain m_data;
};
