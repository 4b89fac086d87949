/*
 * Holds at most one open database object and closes it when the object is replaced, closed or
 * destroyed. A move hands the object over and leaves the source holding none. Open closes any held
 * object first, so a failed open leaves nothing open. Remember saves the current id and mode so
 * Reopen can open the same object again after Close, which nulls m_id but keeps the saved pair.
 */
#include "OEntity.h"

#include "cad/AcDbDatabase.h"

OEntity::OEntity() = default;

// A failed open is not reported here; LastStatus or Entity shows whether it worked.
OEntity::OEntity(AcDbObjectId id, AcDb::OpenMode mode) { OEntity::Open(id, mode); }

OEntity::OEntity(OEntity&& other) noexcept { take(other); }

OEntity& OEntity::operator=(OEntity&& other) noexcept {
  if (this != &other) {
    Close();
    take(other);
  }
  return *this;
}

// The status and saved pair are copied and the source keeps them; only its object and id are
// cleared.
void OEntity::take(OEntity& other) {
  m_id = other.m_id;
  m_mode = other.m_mode;
  m_status = other.m_status;
  m_pObject = other.m_pObject;
  m_savedId = other.m_savedId;
  m_savedMode = other.m_savedMode;
  other.m_pObject = nullptr;
  other.m_id.setNull();
}

bool OEntity::Open(const ads_name name, AcDb::OpenMode mode) {
  AcDbObjectId id;
  m_status = acdbGetObjectId(id, name);
  if (m_status != Acad::eOk) {
    // An ads name with no id still closes whatever was held.
    Close();
    return false;
  }
  return OEntity::Open(id, mode);
}

bool OEntity::Open(AcDbObjectId id, AcDb::OpenMode mode) {
  Close();
  AcDbObject* obj = nullptr;
  // The final false means an erased object is not opened.
  m_status = acdbOpenAcDbObject(obj, id, mode, false);
  if (m_status != Acad::eOk) return false;
  m_pObject = obj;
  m_id = id;
  m_mode = mode;
  return true;
}

void OEntity::Close() {
  // The close status is not kept in m_status.
  if (m_pObject) m_pObject->close();
  m_pObject = nullptr;
  m_id.setNull();
}

void OEntity::Remember() {
  m_savedId = m_id;
  m_savedMode = m_mode;
}

bool OEntity::Reopen(AcDb::OpenMode mode) { return OEntity::Open(m_savedId, mode); }
bool OEntity::Reopen() { return OEntity::Open(m_savedId, m_savedMode); }

Acad::ErrorStatus OEntity::UpgradeOpen() {
  if (!m_pObject) return Acad::eNullEntityPointer;
  m_status = m_pObject->upgradeOpen();
  if (m_status == Acad::eOk) m_mode = AcDb::kForWrite;
  return m_status;
}

Acad::ErrorStatus OEntity::DowngradeOpen() {
  if (!m_pObject) return Acad::eNullEntityPointer;
  m_status = m_pObject->downgradeOpen();
  if (m_status == Acad::eOk) m_mode = AcDb::kForRead;
  return m_status;
}

Acad::ErrorStatus OEntity::LastStatus() const { return m_status; }

CString OEntity::ErrorText() const {
  CString s;
  s.Format(L"OE 错误状态文本：[%s]", acadErrorStatusText(m_status));
  return s;
}

OEntity::~OEntity() {
  if (m_pObject) m_pObject->close();
}

// Null when nothing is open or the object is not an entity.
AcDbEntity* OEntity::Entity() const { return m_pObject ? AcDbEntity::cast(m_pObject) : nullptr; }
