#pragma once
// The base of every database object: identity, ownership, the open protocol, extended data
// and the extension dictionary.
#include "CadApi.h"
#include "AcDbObjectId.h"
#include "AcRxObject.h"
#include "AcDbXDataView.h"

// The host's own forms of what an object keeps beside its state: its extended data as a chain of
// result buffers and what a drawing file held for it beyond what the class models.
class CadRbChain;
class CadKeptGroups;
class CadKeptGroupsPtr;

class KTN_CAD_API AcDbObject : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbObject)
  AcDbObject();
  AcDbObject(const AcDbObject& o);
  AcDbObject& operator=(const AcDbObject& o);
  ~AcDbObject() override;

  AcDbObjectId objectId() const { return AcDbObjectId(m_stub); }
  AcDbObjectId ownerId() const { return m_owner; }
  Acad::ErrorStatus setOwnerId(AcDbObjectId id) {
    m_owner = id;
    return Acad::eOk;
  }
  AcDbDatabase* database() const;
  AcDbHandle getDbHandle() const;
  void getAcDbHandle(AcDbHandle& h) const { h = getDbHandle(); }

  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const { return false; }
  bool isErased() const;
  bool isNewObject() const { return m_stub == nullptr; }
  Acad::ErrorStatus close();
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  Acad::ErrorStatus erase(bool erasing = true);
  // Asked by erase before anything changes: a class that cannot go (or come back) in its
  // present state answers why; eOk lets it.
  virtual Acad::ErrorStatus subErase(bool /*erasing*/) { return Acad::eOk; }

  // Extended data: without an application name, all of it (1001 groups and their items).
  resbuf* xData(const ACHAR* regappName = nullptr) const;
  // Replaces the data of every application named in the chain; an application with no items is
  // removed. Refused, changing nothing: an item whose code has no extended-data value or whose
  // value is not of its code's form (a null text among them) (eInvalidInput), a text longer than
  // kMaxXDataString bytes (eStringTooLong), an application not registered (eRegappIdNotFound),
  // data of the object beyond kMaxXDataSize bytes (eXdataSizeExceeded).
  Acad::ErrorStatus setXData(const resbuf* xdata);
  static constexpr long kMaxXDataSize = 16384;
  static constexpr long kMaxXDataString = 255;
  // The bytes extended data takes against the limit: each item two for its code and its value's
  // size (texts two and their bytes in the drawing's multi-byte code page).
  static long xDataSize(const resbuf* xdata);
  // The extended data where the object keeps it, read without a copy (see AcDbXDataView).
  AcDbXDataView xDataView() const { return AcDbXDataView(this); }
  // Gives this object the extended data another object of its database holds, as it stands:
  // what was checked when that object was given it holds here too, so nothing is checked again
  // and a block the host keeps once for several objects is shared. eWrongDatabase (nothing
  // changed) for data of an object of another database or of none.
  Acad::ErrorStatus setXDataAsIn(const AcDbXDataView& data);
  // The host's side: the chain itself.
  const CadRbChain& xDataChain() const { return *reinterpret_cast<const CadRbChain*>(m_xdata); }
  void setXDataChain(const CadRbChain& c);
  void setXDataChain(CadRbChain&& c);

  AcDbObjectId extensionDictionary() const { return m_xdict; }
  Acad::ErrorStatus createExtensionDictionary();
  Acad::ErrorStatus releaseExtensionDictionary();
  void setExtensionDictionaryId(AcDbObjectId id) { m_xdict = id; }

  // What the drawing this object was read from held for it beyond what the class models (null
  // for none); written back with the object.
  const CadKeptGroups* keptGroups() const;
  void setKeptGroups(CadKeptGroupsPtr kept);

  // A copy that is not in any database.
  AcRxObject* clone() const override;
  // An exact copy of the state, slot included (undo keeps these).
  virtual AcDbObject* duplicate() const = 0;
  // Ids this object refers to and owns (kept alive by erase and clone): its children.
  virtual void ownedIds(AcDbObjectIdArray&) const {}

  // The storage slot (database side only).
  AcDbStub* stub() const { return m_stub; }
  void attachStub(AcDbStub* s) { m_stub = s; }

 private:
  CadRbChain& ownXData() { return *reinterpret_cast<CadRbChain*>(m_xdata); }
  CadKeptGroupsPtr& kept() { return *reinterpret_cast<CadKeptGroupsPtr*>(m_kept); }
  const CadKeptGroupsPtr& kept() const { return *reinterpret_cast<const CadKeptGroupsPtr*>(m_kept); }

  AcDbStub* m_stub = nullptr;
  AcDbObjectId m_owner;
  AcDbObjectId m_xdict;
  // A CadRbChain and a CadKeptGroupsPtr, held in place (the host's types; see AcDbObject.cpp).
  alignas(void*) unsigned char m_xdata[2 * sizeof(void*)];
  alignas(void*) unsigned char m_kept[sizeof(void*)];
};

#define ACDB_DUPLICATE(Cls) \
  AcDbObject* duplicate() const override { return new Cls(*this); }

// Open an object by id. Refusals: null or unknown id, erased (unless openErased), already open
// for write, open for read when write is asked, an entity on a locked layer for write.
KTN_CAD_API Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                                 bool openErased = false);
KTN_CAD_API Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased = false);

template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  obj = nullptr;
  AcDbObject* o = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, mode, openErased);
  if (es != Acad::eOk) return es;
  obj = T::cast(o);
  if (!obj) {
    o->close();
    return Acad::eNotThatKindOfClass;
  }
  return Acad::eOk;
}
