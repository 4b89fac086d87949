#pragma once
// A block: its entities in order, its origin and the layout it may stand for.
#include "CadApi.h"
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include "AcDbBlockTableRecordIterator.h"
#include "AcDbHandle.h"
#include "AcGiDrawable.h"
#include "AcDbSymbolTableRecord.h"

class AcDbEntity;

class KTN_CAD_API AcDbBlockTableRecord : public AcDbSymbolTableRecord, public AcGiDrawable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord)
  ACDB_DUPLICATE(AcDbBlockTableRecord)
  AcDbBlockTableRecord() = default;
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* ent);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Reads the block's entities that are not erased, in order, each where it stands: f(AcDbObjectId,
  // const AcDbEntity*) is called with the entity open for read during the call (an entity open
  // for write is passed over) and answers true to go on, false to stop. No list of ids is copied
  // and no entity is opened one by one: the way to scan a large space. The block and its
  // entities are not changed during the walk. eNotOpenForRead for a block not open.
  template <class F>
  Acad::ErrorStatus forEachEntity(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    return forEachEntity(
        [](AcDbObjectId id, const AcDbEntity* entity, void* context) -> bool {
          return (*static_cast<Fn*>(context))(id, entity);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(f))));
  }
  Acad::ErrorStatus forEachEntity(bool (*f)(AcDbObjectId id, const AcDbEntity* entity, void* context),
                                  void* context) const;
  // References of this block in the database (direct ones).
  Acad::ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly = true,
                                         bool forceValidity = false) const;
  // The erased references of this block still kept in the database.
  Acad::ErrorStatus getErasedBlockReferenceIds(AcDbObjectIdArray& ids) const;
  AcGePoint3d origin() const { return m_origin; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& p) {
    m_origin = p;
    return Acad::eOk;
  }
  bool isLayout() const;
  // The drawing an external reference is read from; empty for a block of this drawing.
  const ACHAR* pathName() const { return m_pathName.c_str(); }
  Acad::ErrorStatus setPathName(const ACHAR* path);
  // An external reference: it has a path, or the drawing it was read from gave it one.
  bool isFromExternalReference() const;
  bool isAnonymous() const { return !name().empty() && name()[0] == L'*' && !isLayout(); }
  bool hasAttributeDefinitions() const;
  const ACHAR* comments() const { return m_comments.c_str(); }
  void setComments(const ACHAR* c) { m_comments = c ? c : L""; }
  const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }
  // Where the entity stands in entityIds(), or npos when the block does not hold it.
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t indexOfEntity(AcDbObjectId id) const;
  void ownedIds(AcDbObjectIdArray& ids) const override;
  // Draws the block's entities (those not erased), in order, where they stand in it.
  Adesk::Boolean worldDraw(AcGiWorldDraw* wd) override;
  // Storage side.
  void adoptEntityId(AcDbObjectId id);
  // Takes the entity out of the list (the undo record first keeps the list as it was).
  void removeEntityId(AcDbObjectId id);
  // Undo's side: a copy of the block with an empty list; the list handed out (the block's is
  // then empty) and put in.
  AcDbBlockTableRecord* duplicateWithoutEntities() const;
  std::vector<AcDbObjectId> takeEntityIds();
  void setEntityIds(std::vector<AcDbObjectId> ids);
  AcDbObjectId layoutId() const { return m_layout; }
  void setLayoutId(AcDbObjectId id) { m_layout = id; }
  // The handles of the block's begin and end records (BLOCK, ENDBLK) in the drawing it was read
  // from, kept here when the records held nothing else to keep (null: kept with the block's
  // other groups, or none). A copy into another drawing leaves them behind.
  AcDbHandle beginRecordHandle() const { return m_beginHandle; }
  AcDbHandle endRecordHandle() const { return m_endHandle; }
  void setRecordHandles(AcDbHandle begin, AcDbHandle end) {
    m_beginHandle = begin;
    m_endHandle = end;
  }

 private:
  struct WithoutEntities {};
  // A copy of everything but the entity list: a member added below is copied there too.
  AcDbBlockTableRecord(const AcDbBlockTableRecord& o, WithoutEntities);
  std::vector<AcDbObjectId> m_entities;
  AcGePoint3d m_origin;
  std::wstring m_comments;
  std::wstring m_pathName;
  AcDbObjectId m_layout;
  AcDbHandle m_beginHandle, m_endHandle;
};

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"
