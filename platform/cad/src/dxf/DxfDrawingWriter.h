#pragma once
// Writes one database as DXF R2000 (AC1015) in the ANSI_936 code page: the sections in order,
// each entity, table record and object through the writer of its kind (DxfKindRegistry). One
// instance per drawing: it holds all the writing's state.
#include <cstdint>
#include <string>

#include "DxfTagWriter.h"
#include "cad/AcDbDatabase.h"
#include "cad/CadKeptGroups.h"

class DxfDrawingWriter {
 public:
  DxfDrawingWriter(AcDbDatabase* db, DxfTagWriter& out) : m_db(db), m_out(out), m_next(db->handseed().value()) {}
  // False when the file could not take it all, or a record had no handle left to take.
  bool run();
  // A record written with another needed a handle and the largest one was taken.
  bool handlesSpent() const { return m_handlesSpent; }

  // ---- for the kinds' writers
  DxfTagWriter& tags() { return m_out; }
  AcDbDatabase* database() const { return m_db; }
  // A handle for a record the database does not hold (block begin and end, vertices): those
  // above every handle of the database. Past the largest there is none (handlesSpent()).
  AcDbHandle fresh() {
    if (m_next == 0) {
      m_handlesSpent = true;
      return AcDbHandle();
    }
    return AcDbHandle(m_next++);
  }
  // One resbuf as groups (a point split into its coordinates).
  void value(const resbuf* r);
  void xdata(const AcDbObject* obj);
  // An object's type, handle, reactors, extension dictionary and owner.
  void objectStart(const char* type, const AcDbObject* obj, AcDbHandle h, bool dimstyle = false);
  // An entity's type, handle, owner and common properties; a record written with the entity (a
  // vertex, an end of sequence) takes its properties but not its reactors and dictionary.
  void entityStart(const char* type, const AcDbEntity* e, bool paper, AcDbHandle h, AcDbObjectId owner,
                   bool own = true);
  // A record written with an entity and read with it from a drawing: type, handle, owner and
  // the marker its kept groups (layer, colour...) go under.
  void recordStart(const char* type, AcDbHandle h, AcDbObjectId owner);
  // Puts groups kept from the drawing read back into the record written from position at on:
  // each into its subclass after the group it followed, over the host's value of a code both
  // hold once.
  void keep(const std::vector<CadKeptGroups::Group>& groups, size_t at);
  // A record kept whole, as it came.
  void rawRecord(const CadKeptGroups::Record& r);
  // The entity's record and what follows it; nothing for a kind DXF does not hold here.
  void entity(AcDbObjectId id, bool paper);
  // The name of a symbol table record, or dflt.
  static std::wstring nameOf(AcDbObjectId id, const wchar_t* dflt = L"");

 private:
  size_t header();
  void tables();
  void table(const char* name);
  void blocks();
  void entities();
  void objects();
  void classes();
  void keptTable(const CadKeptGroups& t);

  AcDbDatabase* m_db;
  DxfTagWriter& m_out;
  uint64_t m_next;  // 0: no handle is left
  bool m_handlesSpent = false;
};
