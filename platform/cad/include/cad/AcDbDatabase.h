#pragma once
// The drawing database: the storage of objects by id and handle, the symbol tables, the
// named-object dictionary, header variables and the undo record. Reading and writing
// drawings is done by the DXF reader and writer over it.
#include "CadApi.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "AcDbDictionary.h"
#include "AcDbDictionaryIterator.h"
#include "AcDbEntity.h"
#include "AcDbGroup.h"
#include "AcDbHostApplicationServices.h"
#include "AcDbSymbolTables.h"
#include "AcDbXrecord.h"

// The host's own parts of a database: its objects' slots, the slots by handle, the undo record,
// the log of changes, header values as result-buffer chains and what a drawing file held
// outside any object.
struct AcDbStub;
class CadHandleMap;
class CadStubStore;
class CadUndoLog;
class CadChangeLog;
class AcDbDatabaseReactor;
class CadRbChain;
struct CadKeptDrawingGroups;

class KTN_CAD_API AcDbDatabase {
 public:
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase();
  // The process is ending and the database with it: those that know it hear it is gone, as when
  // it is deleted, but its objects are not freed one by one (the system takes the memory back
  // at once). The database is not used or deleted after.
  void abandon();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  AcDbObjectId blockTableId() const { return m_blockTable; }
  AcDbObjectId layerTableId() const { return m_layerTable; }
  AcDbObjectId linetypeTableId() const { return m_ltypeTable; }
  AcDbObjectId textStyleTableId() const { return m_styleTable; }
  AcDbObjectId dimStyleTableId() const { return m_dimstyleTable; }
  AcDbObjectId regAppTableId() const { return m_appidTable; }
  AcDbObjectId viewTableId() const { return m_viewTable; }
  AcDbObjectId viewportTableId() const { return m_vportTable; }
  AcDbObjectId namedObjectsDictionaryId() const { return m_nod; }
  AcDbObjectId groupDictionaryId() const;

  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getViewTable(AcDbViewTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getViewportTable(AcDbViewportTable*& t, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& t, AcDb::OpenMode mode) { return getBlockTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& t, AcDb::OpenMode mode) { return getLayerTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode) { return getLinetypeTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode) { return getTextStyleTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& t, AcDb::OpenMode mode) { return getRegAppTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode) { return getDimStyleTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbViewTable*& t, AcDb::OpenMode mode) { return getViewTable(t, mode); }
  Acad::ErrorStatus getSymbolTable(AcDbViewportTable*& t, AcDb::OpenMode mode) { return getViewportTable(t, mode); }
  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& d, AcDb::OpenMode mode = AcDb::kForRead);

  // Adds the line types named ltName (a name or a wildcard pattern, "*" for all) from a line-type
  // file found along the host's support path; see CadLinetypeFile::load for the statuses.
  Acad::ErrorStatus loadLineTypeFile(const ACHAR* ltName, const ACHAR* fileName);

  AcDbObjectId modelSpaceId() const;
  AcDbObjectId paperSpaceId() const;
  AcDbObjectId currentSpaceId() const;
  bool tileMode() const;

  AcDbObjectId clayer() const;
  Acad::ErrorStatus setClayer(AcDbObjectId id);
  AcDbObjectId celtype() const;
  Acad::ErrorStatus setCeltype(AcDbObjectId id);
  AcDbObjectId textstyle() const;
  Acad::ErrorStatus setTextstyle(AcDbObjectId id);
  AcDbObjectId dimstyle() const;
  AcCmColor cecolor() const;
  Acad::ErrorStatus setCecolor(const AcCmColor& c);
  AcDbObjectId byLayerLinetype() const;
  AcDbObjectId byBlockLinetype() const;
  AcDbObjectId continuousLinetype() const;
  AcDbObjectId layerZero() const;
  // The user coordinate system (the header's UCSORG, UCSXDIR and UCSYDIR; the world's when unset).
  AcGePoint3d ucsorg() const;
  AcGeVector3d ucsxdir() const;
  AcGeVector3d ucsydir() const;
  // Refuses axes of no length or not at right angles (eInvalidInput).
  Acad::ErrorStatus setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);

  // Header variables by name without the "$", upper case; each a chain of DXF group values.
  const resbuf* headerVar(std::wstring_view name) const;
  void setHeaderVar(const std::wstring& name, resbuf* adoptValue);
  const std::map<std::wstring, CadRbChain, std::less<>>& headerVars() const;
  double headerReal(std::wstring_view name, double dflt = 0) const;
  int headerInt(std::wstring_view name, int dflt = 0) const;
  std::wstring headerText(std::wstring_view name, const std::wstring& dflt = L"") const;
  AcGePoint3d headerPoint(std::wstring_view name) const;

  // Objects by handle. createIfNotFound makes a slot for a handle a drawing refers to before it is read.
  Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& h,
                                    Adesk::UInt32 xRefId = 0);
  // The applications that hear of the drawing's objects (AcDbDatabaseReactor.h); a reactor added
  // twice is told once, one not added is not removed. The host tells them through the notify
  // calls, in the order they were added; a reactor may remove itself while it is told.
  void addReactor(AcDbDatabaseReactor* reactor);
  void removeReactor(AcDbDatabaseReactor* reactor);
  void notifyAppended(const AcDbObject* obj);
  void notifyModified(const AcDbObject* obj);
  void notifyErased(const AcDbObject* obj, bool erased);

  // Adds a new object with the next handle (or the given one); the object stays open for write.
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);
  Acad::ErrorStatus addAcDbObjectWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle h, bool leaveOpen);
  // The handle the next new object takes; the null handle once the largest handle
  // (FFFFFFFFFFFFFFFF) is taken, when new objects are refused (eHandleExists). The seed never
  // goes back below a handle given out, nor wraps.
  AcDbHandle handseed() const { return m_nextHandle; }
  void setHandseed(AcDbHandle h) {
    if (!m_nextHandle.isNull() && m_nextHandle < h) m_nextHandle = h;
  }
  // The seed moved past a handle taken (kept by a record the database holds no object for).
  void setHandseedAbove(AcDbHandle top);
  size_t numSlots() const;
  // Room for that many objects by handle (mostly at most the largest handle given, 0: not
  // known), made once before a drawing is read.
  void reserveObjects(size_t n, uint64_t largestHandle = 0);
  // Calls f(AcDbStub*) for every slot, in the order they were made (the host's side: defined
  // with AcDbStub).
  template <class F>
  void forEachSlot(F f) const;

  // Files. A drawing is read from DXF; a binary DWG file is refused with lastError().
  Acad::ErrorStatus readDwgFile(const ACHAR* fileName);
  // The host's full form: the file is only read, so the sharing mode, the code-page
  // conversion and the password change nothing.
  Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shareMode, bool allowCPConversion = false,
                                const wchar_t* password = nullptr);
  Acad::ErrorStatus dxfIn(const ACHAR* fileName);
  // Reads a damaged drawing as far as it can be read; what was left out is in readNotes().
  Acad::ErrorStatus recoverDxfIn(const ACHAR* fileName);
  // What the last reading left out (recovering) or changed (names a table cannot hold).
  const std::vector<std::wstring>& readNotes() const { return m_readNotes; }
  Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16);
  Acad::ErrorStatus saveAs(const ACHAR* fileName);
  Acad::ErrorStatus save();
  const ACHAR* filename() const { return m_file.c_str(); }
  Acad::ErrorStatus getFilename(const ACHAR*& f) const {
    f = m_file.c_str();
    return Acad::eOk;
  }
  void setFilename(const std::wstring& f) { m_file = f; }
  const std::wstring& lastError() const { return m_error; }
  void setLastError(const std::wstring& e) { m_error = e; }

  // Block drawings. insert makes the other drawing's model space a new block of that name (its
  // origin the drawing's INSBASE), bringing its blocks, layers, line types, styles and
  // application names along; those this drawing has by name already are kept as they are. A
  // block of that name existing already is redefined in place: its entities are erased, the new
  // ones copied in and its origin moved, so its id and the references to it stay.
  // Refused, changing nothing: no drawing or this one (eInvalidInput), a name a block cannot
  // have (eInvalidInput), a layout or an external reference of that name
  // (eDuplicateRecordName), a source that itself holds a block of that name, which would make
  // the definition refer to itself (eIllegalReplacement). A failure part-way (an entity that
  // cannot be copied) takes back everything added or erased, and the handle seed, before it
  // returns.
  Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                           bool preserveSourceDatabase = true);
  // A new drawing (owned by the caller) holding copies of the entities with what they use, its
  // INSBASE the base point; or holding the block's entities, its INSBASE the block's origin.
  // Refused: an id that is not an entity of this drawing's model or paper space, or not a
  // block of it (eInvalidInput).
  Acad::ErrorStatus wblock(AcDbDatabase*& output, const AcDbObjectIdArray& ids, const AcGePoint3d& basePoint);
  Acad::ErrorStatus wblock(AcDbDatabase*& output, AcDbObjectId blockId);
  // Copies entities of this drawing to the end of the block `owner` of another drawing (or of
  // this one), where they stand; erased entities and ids of other drawings are left out. The
  // blocks they reference come along (nested ones too), and so do the layers, line types, text
  // styles, dimension styles and application names they use: a definition the target has by
  // that name already is kept and the copies refer to it (kDrcIgnore, the only cloning offered),
  // an anonymous block always becomes a new one. Refused: a null owner (eNullObjectId), another
  // cloning (eInvalidInput).
  Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                       AcDb::DuplicateRecordCloning drc = AcDb::kDrcIgnore);
  // Leaves in ids only the blocks, layers, line types and text styles nothing refers to (so
  // they may be erased); the others are taken out. A block used only inside an unused block is
  // still in use until that block is gone.
  Acad::ErrorStatus purge(AcDbObjectIdArray& ids) const;

  CadUndoLog& undoLog() { return *m_undo; }
  // The slots of the objects as they changed.
  CadChangeLog& changeLog() { return *m_changes; }
  const CadChangeLog& changeLog() const { return *m_changes; }
  // A number no other database of the program has had: what is kept of a drawing by its address
  // is not taken for another's made later at the same address.
  uint64_t serial() const { return m_serial; }
  // The `added` number of the newest object stored (an object stored later has a greater one).
  unsigned lastAdded() const { return m_lastAdded; }
  // The next number of an anonymous group name ("*A1", ...).
  int nextAnonGroupNumber() { return ++m_anonGroups; }

  // Storage side (reader and default drawing).
  void setTableIds(AcDbObjectId block, AcDbObjectId layer, AcDbObjectId ltype, AcDbObjectId style,
                   AcDbObjectId dimstyle, AcDbObjectId appid, AcDbObjectId view, AcDbObjectId vport);
  void setNamedObjectsDictionaryId(AcDbObjectId id) { m_nod = id; }
  // Creates the missing tables, records and dictionaries every drawing needs.
  void ensureDefaults();
  // Empties the database (before reading a drawing into it).
  void clearAll();
  // What the drawing file held outside any object: its class records, and the tables the
  // database has none of (each with its TABLE record first); written back as they came.
  // Sections the host has no reader for, each from its SECTION record to its ENDSEC.
  CadKeptDrawingGroups& keptGroups() { return *m_kept; }
  const CadKeptDrawingGroups& keptGroups() const { return *m_kept; }

 private:
  Acad::ErrorStatus clearBlock(AcDbObjectId blockId, const AcGePoint3d& origin);
  // Going back and forth puts the header, the handle seed and slots by handle as they were.
  friend class CadUndoLog;
  AcDbStub* newStub(AcDbHandle h);
  AcDbObjectId lookup(AcDbObjectId table, const ACHAR* name) const;
  // Brings the typed copies of the header up to date after the variable of that (upper-case)
  // name was set, put back or dropped.
  void headerChanged(const std::wstring& name);
  std::unique_ptr<CadStubStore> m_stubs;
  std::unique_ptr<CadHandleMap> m_byHandle;
  AcDbHandle m_nextHandle{1};
  unsigned m_lastAdded = 0;  // the `added` number of the newest object
  AcDbObjectId m_blockTable, m_layerTable, m_ltypeTable, m_styleTable, m_dimstyleTable, m_appidTable, m_viewTable,
      m_vportTable, m_nod;
  // By name in capitals; looked up by a name in capitals as it is given.
  std::unique_ptr<std::map<std::wstring, CadRbChain, std::less<>>> m_header;
  // The header values every new entity or space look-up asks for, kept typed (see headerChanged).
  Adesk::UInt16 m_cecolor = 256;
  bool m_tileMode = true;
  // Model space as found last, with what it was found under: the block table, its version and
  // number of records. Any of them changed, the table is looked in again.
  struct FoundRecord {
    AcDbObjectId table, record;
    size_t records = 0;
    unsigned long long tableVersion = 0;
  };
  mutable FoundRecord m_modelSpace;
  // The group dictionary as found last in the named objects dictionary (`table`), with that
  // dictionary's version and number of entries then.
  mutable FoundRecord m_groupDictionary;
  std::unique_ptr<CadKeptDrawingGroups> m_kept;
  std::wstring m_file, m_error;
  std::vector<std::wstring> m_readNotes;
  std::unique_ptr<CadUndoLog> m_undo;
  std::unique_ptr<CadChangeLog> m_changes;
  uint64_t m_serial;
  int m_anonGroups = 0;
  std::vector<AcDbDatabaseReactor*> m_reactors;
};

// Entity names (ads_name) and ids.
KTN_CAD_API Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
KTN_CAD_API Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
// Registers an application name for extended data; false when it existed already.
KTN_CAD_API bool acdbRegApp(const ACHAR* appName, AcDbDatabase* db = nullptr);
