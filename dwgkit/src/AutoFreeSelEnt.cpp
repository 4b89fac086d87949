/*
 * Owns a host selection set name and frees it when destroyed unless both halves are zero; it
 * adopts an ads_name or builds one from object ids, and reads back as ids.
 */
#include "AutoFreeSelEnt.h"

#include "AcDbUtils.h"

AutoFreeSelEnt::AutoFreeSelEnt() { m_ss[0] = m_ss[1] = 0; }

AutoFreeSelEnt::AutoFreeSelEnt(const ads_name ss) {
  m_ss[0] = ss[0];
  m_ss[1] = ss[1];
}

AutoFreeSelEnt::AutoFreeSelEnt(const AcDbObjectIdArray& ids) {
  m_ss[0] = m_ss[1] = 0;
  AcDbUtils::AsAdsName(ids, m_ss);
}

AutoFreeSelEnt::~AutoFreeSelEnt() {
  if (m_ss[0] != 0 || m_ss[1] != 0) acedSSFree(m_ss);
}

bool AutoFreeSelEnt::AsArray(AcDbObjectIdArray& ids) const {
  Adesk::Int32 len = 0;
  if (acedSSLength(m_ss, &len) != RTNORM) return false;
  for (Adesk::Int32 i = 0; i < len; ++i) {
    ads_name en;
    AcDbObjectId id;
    if (acedSSName(m_ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk) continue;
    if (!id.isValid() || id.isErased()) continue;
    ids.append(id);
  }
  // False when any member was skipped.
  return ids.length() == len;
}
