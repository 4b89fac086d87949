/*
 * Keeps a group's description, its selectable and anonymous flags and its member ids in a vector;
 * the setters shown here return eOk, while naming, appending, removing and lookups are defined out
 * of line.
 */
#pragma once
// A named group of entities, kept in the group dictionary.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcDbObject.h"

class KTN_CAD_API AcDbGroup : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbGroup)
  ACDB_DUPLICATE(AcDbGroup)
  AcDbGroup() = default;
  // A null description is stored as empty text, so description() never returns null.
  explicit AcDbGroup(const ACHAR* description, bool selectable = true)
      : m_desc(description ? description : L""), m_selectable(selectable) {}
  const ACHAR* name() const;  // the key in the group dictionary
  Acad::ErrorStatus getName(ACHAR*& name) const;
  Acad::ErrorStatus setName(const ACHAR* newName);
  const ACHAR* description() const { return m_desc.c_str(); }
  Acad::ErrorStatus setDescription(const ACHAR* d) {
    m_desc = d ? d : L"";
    return Acad::eOk;
  }
  bool isSelectable() const { return m_selectable; }
  Acad::ErrorStatus setSelectable(bool b) {
    m_selectable = b;
    return Acad::eOk;
  }
  bool isAnonymous() const { return m_anonymous; }
  Acad::ErrorStatus setAnonymous() {
    m_anonymous = true;
    return Acad::eOk;
  }
  // Unlike setAnonymous, which can only turn the flag on, this sets it either way.
  void setAnonymousFlag(bool b) { m_anonymous = b; }
  Acad::ErrorStatus append(AcDbObjectId id);
  Acad::ErrorStatus append(const AcDbObjectIdArray& ids);
  Acad::ErrorStatus remove(AcDbObjectId id);
  // Drops only the member ids; the description and flags stay.
  Acad::ErrorStatus clear() {
    m_ids.clear();
    return Acad::eOk;
  }
  bool has(const AcDbObjectId& id) const;
  // The count is the vector's size narrowed to 32 bits.
  Adesk::UInt32 numEntities() const { return (Adesk::UInt32)m_ids.size(); }
  Adesk::UInt32 allEntityIds(AcDbObjectIdArray& ids) const;

 private:
  std::wstring m_desc;
  bool m_selectable = true;
  bool m_anonymous = false;
  std::vector<AcDbObjectId> m_ids;
};
