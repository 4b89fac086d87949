/*
 * Each record class keeps its values in plain fields behind getters and setters, and the inline
 * setters that return a status always report eOk. A block record also lists the ids of its
 * entities, and a block record iterator walks such a list by position. The eight table classes
 * come from one macro, so they share one shape: a record class to report and the base class's
 * getAt lookups.
 */
#pragma once
// The concrete symbol tables and their records.
#include "AcDbSymbolTable.h"

// Only declared here, since the members below use them through pointers alone.
class AcDbEntity;
class AcDbBlockTableRecordIterator;

// Declares a table class named by the first argument; the using line keeps the getAt overloads of
// AcDbSymbolTable callable on the table type.
#define ACDB_TABLE(Table, Record)                                  \
  class Table : public AcDbSymbolTable {                           \
   public:                                                         \
    ACRX_DECLARE_MEMBERS(Table)                                    \
    ACDB_DUPLICATE(Table)                                          \
    AcRxClass* recordClass() const override;                       \
    using AcDbSymbolTable::getAt;                                  \
  };

// A block: the ids of its entities, an origin, comments and the id of a layout.
class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord)
  ACDB_DUPLICATE(AcDbBlockTableRecord)
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* ent);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // References of this block in the database (direct ones).
  Acad::ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly = true,
                                         bool forceValidity = false) const;
  AcGePoint3d origin() const { return m_origin; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& p) {
    m_origin = p;
    return Acad::eOk;
  }
  bool isLayout() const;
  // A name starting with '*' is anonymous unless the block is a layout's, so "*U3" is anonymous
  // while isLayout() is false; an empty name never is.
  bool isAnonymous() const { return !name().empty() && name()[0] == L'*' && !isLayout(); }
  bool hasAttributeDefinitions() const;
  // The pointer is into the stored text and stays valid until setComments runs or the record goes.
  const ACHAR* comments() const { return m_comments.c_str(); }
  void setComments(const ACHAR* c) { m_comments = c ? c : L""; }
  const std::vector<AcDbObjectId>& entityIds() const { return m_entities; }
  void ownedIds(AcDbObjectIdArray& ids) const override;
  // Storage side.
  void adoptEntityId(AcDbObjectId id) { m_entities.push_back(id); }
  void removeEntityId(AcDbObjectId id);
  AcDbObjectId layoutId() const { return m_layout; }
  void setLayoutId(AcDbObjectId id) { m_layout = id; }

 private:
  // Entity ids in append order, as entityIds returns them; the iterator's constructor takes its
  // ids by value, so it walks its own list.
  std::vector<AcDbObjectId> m_entities;
  AcGePoint3d m_origin;
  std::wstring m_comments;
  AcDbObjectId m_layout;
};

// Moves a position over its own copy of entity ids, as the symbol table iterator moves over record
// ids.
class AcDbBlockTableRecordIterator {
 public:
  AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return m_pos >= m_ids.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& ent, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  void skip();
  std::vector<AcDbObjectId> m_ids;
  // Index into m_ids; at or past its size the iterator is done.
  size_t m_pos = 0;
  bool m_skip = true;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord)
  ACDB_DUPLICATE(AcDbLayerTableRecord)
  Adesk::Int16 colorIndex() const { return m_color; }
  // Keeps the magnitude: -3 is stored as 3, so colorIndex() carries no sign and being off rests on
  // m_off alone.
  void setColorIndex(Adesk::Int16 c) { m_color = c < 0 ? (Adesk::Int16)-c : c; }
  bool isOff() const { return m_off; }
  void setIsOff(bool b) { m_off = b; }
  bool isFrozen() const { return m_frozen; }
  Acad::ErrorStatus setIsFrozen(bool b) {
    m_frozen = b;
    return Acad::eOk;
  }
  bool isLocked() const { return m_locked; }
  void setIsLocked(bool b) { m_locked = b; }
  bool isPlottable() const { return m_plottable; }
  Acad::ErrorStatus setIsPlottable(bool b) {
    m_plottable = b;
    return Acad::eOk;
  }
  AcDbObjectId linetypeObjectId() const { return m_linetype; }
  void setLinetypeObjectId(AcDbObjectId id) { m_linetype = id; }
  AcDb::LineWeight lineWeight() const { return m_lw; }
  Acad::ErrorStatus setLineWeight(AcDb::LineWeight w) {
    m_lw = w;
    return Acad::eOk;
  }
  const ACHAR* description() const { return m_desc.c_str(); }
  void setDescription(const ACHAR* d) { m_desc = d ? d : L""; }

 private:
  // A new layer: index 7, on, thawed, unlocked, plottable, no linetype id and the default line
  // weight.
  Adesk::Int16 m_color = 7;
  bool m_off = false, m_frozen = false, m_locked = false, m_plottable = true;
  AcDbObjectId m_linetype;
  AcDb::LineWeight m_lw = AcDb::kLnWtByLwDefault;
  std::wstring m_desc;
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
  ACDB_DUPLICATE(AcDbLinetypeTableRecord)
  const ACHAR* comments() const { return m_comments.c_str(); }
  void setComments(const ACHAR* c) { m_comments = c ? c : L""; }
  double patternLength() const { return m_length; }
  void setPatternLength(double l) { m_length = l; }
  int numDashes() const { return (int)m_dashes.size(); }
  // Indexes run from 0 to numDashes()-1; at() throws std::out_of_range outside them, here and in
  // setDashLengthAt.
  double dashLengthAt(int i) const { return m_dashes.at(i); }
  // A negative count empties the list; growing adds zero lengths at the end, shrinking drops the
  // last ones, and patternLength is not recomputed.
  void setNumDashes(int n) { m_dashes.resize(n > 0 ? n : 0); }
  void setDashLengthAt(int i, double v) { m_dashes.at(i) = v; }

 private:
  std::wstring m_comments;
  double m_length = 0;
  std::vector<double> m_dashes;
};

// A text style: main and big font file names, height, width factor, obliquing angle and a prior
// size.
class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
  ACDB_DUPLICATE(AcDbTextStyleTableRecord)
  Acad::ErrorStatus fileName(const ACHAR*& f) const {
    f = m_file.c_str();
    return Acad::eOk;
  }
  // Null stores an empty name; a pointer from fileName stays valid until the next set.
  Acad::ErrorStatus setFileName(const ACHAR* f) {
    m_file = f ? f : L"";
    return Acad::eOk;
  }
  Acad::ErrorStatus bigFontFileName(const ACHAR*& f) const {
    f = m_big.c_str();
    return Acad::eOk;
  }
  Acad::ErrorStatus setBigFontFileName(const ACHAR* f) {
    m_big = f ? f : L"";
    return Acad::eOk;
  }
  double textSize() const { return m_size; }
  Acad::ErrorStatus setTextSize(double s) {
    m_size = s;
    return Acad::eOk;
  }
  double xScale() const { return m_xscale; }
  Acad::ErrorStatus setXScale(double s) {
    m_xscale = s;
    return Acad::eOk;
  }
  double obliquingAngle() const { return m_oblique; }
  Acad::ErrorStatus setObliquingAngle(double a) {
    m_oblique = a;
    return Acad::eOk;
  }
  double priorSize() const { return m_prior; }
  void setPriorSize(double s) { m_prior = s; }

 private:
  // A new style names the font file "txt" with no big font, height 0, width factor 1, no obliquing
  // and prior size 2.5.
  std::wstring m_file = L"txt", m_big;
  double m_size = 0, m_xscale = 1, m_oblique = 0, m_prior = 2.5;
};

// Three dimension values, 1, 2.5 and 2.5 for a new style, stored as set without checks.
class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
  ACDB_DUPLICATE(AcDbDimStyleTableRecord)
  double dimscale() const { return m_scale; }
  void setDimscale(double v) { m_scale = v; }
  double dimtxt() const { return m_txt; }
  void setDimtxt(double v) { m_txt = v; }
  double dimasz() const { return m_asz; }
  void setDimasz(double v) { m_asz = v; }

 private:
  double m_scale = 1, m_txt = 2.5, m_asz = 2.5;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord)
  ACDB_DUPLICATE(AcDbRegAppTableRecord)
};

// Shared by named views and viewport configurations; the setters store what they get, so a zero
// height or a null direction is kept as is.
class AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbAbstractViewTableRecord)
  AcGePoint2d centerPoint() const { return m_center; }
  void setCenterPoint(const AcGePoint2d& p) { m_center = p; }
  double height() const { return m_height; }
  void setHeight(double h) { m_height = h; }
  double width() const { return m_width; }
  void setWidth(double w) { m_width = w; }
  AcGeVector3d viewDirection() const { return m_dir; }
  void setViewDirection(const AcGeVector3d& v) { m_dir = v; }
  AcGePoint3d target() const { return m_target; }
  void setTarget(const AcGePoint3d& p) { m_target = p; }

 private:
  AcGePoint2d m_center;
  double m_height = 1, m_width = 1;
  // A new view is 1 by 1 with the Z axis as its direction.
  AcGeVector3d m_dir = AcGeVector3d::kZAxis;
  AcGePoint3d m_target;
};

class AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewTableRecord)
  ACDB_DUPLICATE(AcDbViewTableRecord)
};

class AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord)
  ACDB_DUPLICATE(AcDbViewportTableRecord)
};

// One table class per line, the holder of the record kind named beside it.
ACDB_TABLE(AcDbBlockTable, AcDbBlockTableRecord)
ACDB_TABLE(AcDbLayerTable, AcDbLayerTableRecord)
ACDB_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord)
ACDB_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord)
ACDB_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)
ACDB_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord)
ACDB_TABLE(AcDbViewTable, AcDbViewTableRecord)
ACDB_TABLE(AcDbViewportTable, AcDbViewportTableRecord)

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"
