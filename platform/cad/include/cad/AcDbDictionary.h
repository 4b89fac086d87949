#pragma once
// A dictionary: objects under keys, kept sorted without regard to case (the named-object
// dictionary, the group dictionary, extension dictionaries).
#include "CadApi.h"
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "AcDbObject.h"

class AcDbDictionaryIterator;

class KTN_CAD_API AcDbDictionary : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary)
  ACDB_DUPLICATE(AcDbDictionary)
  AcDbDictionary() = default;
  // A copy (the undo record's) is taken with the waiting entries put in their places first: two
  // arrays are copied rather than a tree of them.
  AcDbDictionary(const AcDbDictionary& o);
  AcDbDictionary& operator=(const AcDbDictionary&) = delete;
  // A copy of everything but the entries (the undo record's while entries are only added); a
  // member added below is copied there too.
  AcDbDictionary* duplicateWithoutEntries() const;
  // Takes the entries of `from`, in their order, but those whose id `leaveOut` names (the undo
  // record's entries: those of now but the ones added since).
  void takeEntriesOf(const AcDbDictionary& from, const std::function<bool(AcDbObjectId)>& leaveOut);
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
  Adesk::UInt32 numEntries() const {
    return (Adesk::UInt32)(m_entries.size() + m_waiting.size() + m_newAnonymous.size());
  }
  AcDbDictionaryIterator* newIterator() const;
  struct Entry {
    std::wstring key;
    AcDbObjectId id;
  };
  // In order; entries added out of order since the last look are put in their places first.
  const std::vector<Entry>& entries() const {
    settle();
    return m_entries;
  }
  void ownedIds(AcDbObjectIdArray& ids) const override;
  bool treatElementsAsHard() const { return m_hard; }
  void setTreatElementsAsHard(bool b) { m_hard = b; }
  // Storage side: an entry read from a drawing.
  void adoptEntry(const std::wstring& key, AcDbObjectId id);

 private:
  AcDbDictionary(const AcDbDictionary& o, bool withEntries);
  int find(const ACHAR* key) const;
  // Before the entries change otherwise than by a new object under a free key: undo records
  // that left them out keep them as they are.
  void entriesAboutToChange();
  // The id of the live entry under the key (capitals), among the placed and the waiting entries.
  AcDbObjectId* findId(const std::wstring& upperKey);
  // The same among the waiting entries from `from` (their lower bound for the key) on, and
  // among the placed ones.
  AcDbObjectId* findWaiting(std::multimap<std::wstring, Entry>::iterator from, const std::wstring& upperKey);
  AcDbObjectId* findPlaced(const std::wstring& upperKey);
  // The same among the anonymous entries waiting as numbers (the key's number, -1 for a key of
  // another form).
  AcDbObjectId* findNewAnonymous(int number);
  // The number of a key "*A<digits>" in capitals (INT_MAX when it does not fit), -1 for another key.
  static int anonymousNumber(const std::wstring& upperKey);
  // Keeps m_anonymousTop above the key's number.
  void noteKey(const std::wstring& upperKey);
  void insertAt(size_t pos, const std::wstring& key, const std::wstring& upperKey, AcDbObjectId id);
  void eraseAt(size_t pos);
  // Puts the waiting entries into m_entries in one pass.
  void settle() const;
  mutable std::vector<Entry> m_entries;  // sorted by key without regard to case
  // The keys of m_entries in capitals, in the same order; a drawing's entries may come unsorted.
  mutable std::vector<std::wstring> m_upperKeys;
  // Entries added to a sorted dictionary in the middle of its order (the anonymous groups'
  // "*A10" before "*A9"), by key in capitals; the newest of equal keys first, as in m_entries.
  mutable std::multimap<std::wstring, Entry> m_waiting;
  // Groups named "*A<n>" with n above every such number the dictionary has held: free without
  // a look, they wait apart as numbers (ascending) until the next look at the whole order, after
  // every entry waiting above of an equal key (those are newer).
  mutable std::vector<std::pair<int, AcDbObjectId>> m_newAnonymous;
  // The highest number of a key "*A<digits>" the dictionary has held (0: none).
  int m_anonymousTop = 0;
  bool m_sorted = true;
  bool m_hard = false;
  int m_anonCount = 0;
};
