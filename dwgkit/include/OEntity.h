// One database object opened by id or entity name, remembering how, closed at the end of its
// scope. It moves but cannot be copied: a copy would close the object a second time.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbEntity.h"

class AFX_EXT_CLASS OEntity {
 public:
  OEntity();
  OEntity(AcDbObjectId id, AcDb::OpenMode mode);
  OEntity(const OEntity&) = delete;
  OEntity& operator=(const OEntity&) = delete;
  OEntity(OEntity&& other) noexcept;
  OEntity& operator=(OEntity&& other) noexcept;

  virtual bool Open(const ads_name name, AcDb::OpenMode mode);
  virtual bool Open(AcDbObjectId id, AcDb::OpenMode mode);
  virtual void Close();
  virtual void Remember();
  virtual bool Reopen(AcDb::OpenMode mode);
  virtual bool Reopen();
  virtual Acad::ErrorStatus UpgradeOpen();
  virtual Acad::ErrorStatus DowngradeOpen();
  virtual Acad::ErrorStatus LastStatus() const;
  virtual CString ErrorText() const;
  virtual ~OEntity();

  AcDbEntity* Entity() const;
  AcDbObject* Object() const { return m_pObject; }
  AcDbObjectId Id() const { return m_id; }

 private:
  void take(OEntity& other);
  AcDbObjectId m_id;
  AcDb::OpenMode m_mode = AcDb::kForRead;
  Acad::ErrorStatus m_status = Acad::eOk;
  AcDbObject* m_pObject = nullptr;
  AcDbObjectId m_savedId;
  AcDb::OpenMode m_savedMode = AcDb::kForRead;
};
