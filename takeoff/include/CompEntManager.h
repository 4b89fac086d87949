// The take-off record of an entity and the writer of component entities.
//
// Every entity a take-off measures, draws or labels carries one take-off record: extended data
// of the application "KTN_NUMBER" whose first items, after the application name, are
//
//   1070 component type (0 point, 1 line, 2 area)   1000 component name
//   1040 quantity (signed)   1042 multiplier (an integer of at least 1, as a real)
//   1071 group number
//
// each read and written as the first item of its code. After them the writer keeps two more
// 32-bit integers: the multiplier again and the group number it was written with. The host
// scales 1042 items with their entity, so a scaled entity's 1042 no longer holds the
// multiplier; while the second 1071 matches the group, the integer copy is the one read.
//
// A record is written whole (one change of the entity's extended data) or not at all; what
// else the application's data holds stays as it was.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "KTN.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcResbuf.h"

class AFX_EXT_CLASS CCompEntManager {
 public:
  // What a reader gets from one entity.
  struct RecordView {
    AcDbObjectId id;
    CString typeName;  // "点构件", "线构件", "面构件"
    CString compName;
    double total = 0;  // shown quantity x multiplier
    CString unitName;  // "个", "m" or "mm", "m2"
    CString formula;   // "%s*%d": shown quantity, multiplier
    Adesk::Int32 group = 0;
  };
  // The record of an entity as stored.
  struct Record {
    int type = KTN::CompTypeNone;
    CString name;
    double quantity = 0;
    int multiplier = 1;
    Adesk::Int32 group = 0;
  };

  // Makes sure the catalogue knows the component: a name its type has no entry for gets one
  // with the type's colour and width (in memory only).
  CCompEntManager(KTN::CompType eType, const CString& compName);
  virtual ~CCompEntManager();

  KTN::CompType GetCompType() const { return static_cast<KTN::CompType>(m_nCompType); }
  const CString& GetCompName() const { return m_strCompName; }

  // The component's layer in the database (null: the working one), made and coloured when
  // missing; empty when it cannot be made.
  CString GetCompLayer(AcDbDatabase* pDb = nullptr) const;
  // Puts a new entity on the component's layer (a line component's lightweight polyline gets
  // the component's width) and appends it to model space. eNotApplicable for no entity or no
  // layer; the status of setting the layer or of the append otherwise.
  Acad::ErrorStatus Append(AcDbEntity* pEnt, AcDbObjectId& id, AcDbDatabase* pDb = nullptr) const;

  // Where Append puts an entity, looked up once for many appends of one command: the
  // component layer (made when missing) and a line component's width.
  struct Placement {
    CString layer;  // empty: the layer cannot be made
    AcDbObjectId layerId;
    bool hasWidth = false;
    double width = 0;
    // The drawing's current linetype (CELTYPE), which the append gives an entity without one.
    AcDbObjectId linetypeId;
  };
  Placement GetPlacement(AcDbDatabase* pDb = nullptr) const;
  // Append with the placement looked up before; the same statuses.
  Acad::ErrorStatus Append(AcDbEntity* pEnt, const Placement& placement, AcDbObjectId& id,
                           AcDbDatabase* pDb = nullptr) const;

  // Writes the record with the module's group counter onto an entity open for write.
  bool WriteXData(double dQuantity, int nMultiplier, AcDbEntity* pEnt) const;
  bool WriteXData(double dQuantity, int nMultiplier, AcDbObjectId id) const;
  // Writes every entity in turn; the number of entities whose record could not be written.
  int WriteXData(double dQuantity, int nMultiplier, const AcDbObjectIdArray& ids) const;
  // The same, each entity's data of the application as it was before appended to `before`
  // (null for none or an entity that cannot be opened), in the order of the ids; the caller
  // releases the chains.
  int WriteXData(double dQuantity, int nMultiplier, const AcDbObjectIdArray& ids, std::vector<resbuf*>* before) const;

  // Readers of an open entity; false when the item is missing.
  static bool GetCompType(const AcDbEntity* pEnt, int& nType);
  static bool GetCompName(const AcDbEntity* pEnt, CString& name);
  static bool GetQuantity(const AcDbEntity* pEnt, double& dQuantity);
  static bool GetMultiplier(const AcDbEntity* pEnt, int& nMultiplier);
  static bool GetGroupNumber(const AcDbEntity* pEnt, Adesk::Int32& nGroup);
  static bool GetGroupNumber(AcDbObjectId id, Adesk::Int32& nGroup);
  static bool HasRecord(const AcDbEntity* pEnt);

  // The record of an open entity (or other object); false when it has none or an incomplete one.
  static bool ReadRecord(const AcDbObject* pObj, Record& record);
  // A record of the entity as shown.
  static void ViewOf(AcDbObjectId id, const Record& record, RecordView& view);
  // The record of an entity as shown; the open status, or eNotApplicable for an incomplete record.
  static Acad::ErrorStatus GetRecordView(AcDbObjectId id, RecordView& view);
  // The record as the tool tips, the group navigation and the check window describe it.
  static Acad::ErrorStatus GetDescription(AcDbObjectId id, CString& text, Adesk::Int32& nGroup);

  // A stored quantity in the unit shown: a line in metres when the catalogue's unit is metres.
  static double ToShownQuantity(KTN::CompType eType, double dStored);
  // The registered application of the record.
  static LPCTSTR AppName();

 private:
  struct WriteBatch;
  // The record's items set in the chain (the application name first), values replaced in place.
  void FillRecord(resbuf* head, double dQuantity, int nMultiplier) const;
  // WriteXData on an open entity whose current data of the application is `current` (taken
  // over; null for none).
  bool WriteRecord(double dQuantity, int nMultiplier, AcDbEntity* pEnt, WriteBatch& batch, resbuf* current) const;

  int m_nCompType;
  CString m_strCompName;
};
