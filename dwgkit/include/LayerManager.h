// One layer of a drawing, found by name: its state read into a record, created on request, and
// its colour, line type, on/off, frozen and locked states, name, erasure and being current
// changed through the host.
#pragma once

#include <win/Platform.h>

#include "cad/AcCmColor.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcDbLayerTableRecord.h"

class AFX_EXT_CLASS CLayerManager {
 public:
  // The layer's state as last read or set.
  struct LayerStruct {
    CString name;
    CString lineTypeName;  // empty when it cannot be read
    AcCmColor color;
    bool exists = false;
    bool frozen = false;
    bool locked = false;
    bool off = false;
    Acad::ErrorStatus status = Acad::eOk;  // of the last host call for this layer
  };

  // Reads the layer's state from the database (null: the host's working one) and, when it does
  // not exist and create is set, creates it with the host's defaults.
  explicit CLayerManager(LPCTSTR name, bool create = false, AcDbDatabase* db = nullptr);
  virtual ~CLayerManager();
  CLayerManager(const CLayerManager&) = default;
  CLayerManager& operator=(const CLayerManager&) = default;

  // True when the layer exists or was made now.
  bool Create();
  // Null: the host's working database. The state is not read again.
  void SetDatabase(AcDbDatabase* db);

  CString Name() const { return m_layer.name; }
  CString GetLineTypeName() const { return m_layer.lineTypeName; }
  bool IsExist() const { return m_layer.exists; }
  bool IsFrozen() const { return m_layer.frozen; }
  bool IsLocked() const { return m_layer.locked; }
  bool IsOff() const { return m_layer.off; }
  Acad::ErrorStatus GetErrorStatus() const { return m_layer.status; }
  bool IsColorByLayer() const;
  bool IsColorByBlock() const;

  // The layer's colour index read now; -1 when not ready or the layer cannot be opened.
  int GetColorIndex();
  // 0 to 256 only.
  bool SetColorIndex(int index);
  // The index of the RGB value (exact or nearest) given to the layer; 0 when not ready.
  int SetColor(COLORREF rgb);
  bool SetIsOff(bool off);
  bool SetIsFrozen(bool frozen);
  bool SetIsLocked(bool locked);
  // Renames the line type the layer uses, for the whole drawing; the host refuses the standard
  // line types and a name in use.
  bool SetLineTypeName(LPCTSTR name);
  bool Rename(LPCTSTR newName);
  // Turns the layer on and thaws it, erases its model-space entities when asked, then the layer.
  // False when an entity of the layer is left (one on a locked layer: status eOnLockedLayer) or
  // the host keeps the layer (layer "0", the current layer, one still in use).
  bool Erase(bool withEntities);
  // On, thawed, unlocked, then made current by the layer command.
  bool SetCurLayer();
  // Erases every model-space entity whose layer name matches the wild-card pattern. False when
  // a matching entity could not be erased (on a locked layer: status eOnLockedLayer).
  bool DeleteAllEntity(LPCTSTR pattern);
  // Reads a layer's state into the record.
  void GetState(LPCTSTR name, LayerStruct& layer);
  // The layer's record opened in the mode (the caller closes it); null on failure.
  AcDbLayerTableRecord* GetRecordPtr(AcDb::OpenMode mode);

  // The name as a wild-card pattern matching that one name.
  static CString EscapeWildCards(LPCTSTR name);

 private:
  AcDbLayerTableRecord* GetLayerTableRecordPtr(LPCTSTR name, AcDb::OpenMode mode, Acad::ErrorStatus& es);
  bool CreateLayer(LPCTSTR name, LayerStruct& layer);
  bool ReadyOK() const;
  bool Close(AcDbObject* object, int line);
  bool SetFlag(void (*set)(AcDbLayerTableRecord*, bool), bool value, bool& recorded);

  LayerStruct m_layer;
  AcDbDatabase* m_db = nullptr;
};
