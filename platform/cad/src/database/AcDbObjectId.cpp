/*
 * Answers id queries through the stub the id points to. A null stub gives false, no database and
 * an empty handle.
 */
#include "cad/AcDbObjectId.h"

#include "cad/AcDbStub.h"

const AcDbObjectId AcDbObjectId::kNull;

// A non-null id whose stub holds no object is not valid.
bool AcDbObjectId::isValid() const { return m_stub != nullptr && m_stub->object != nullptr; }

bool AcDbObjectId::isErased() const { return m_stub && m_stub->erased; }

AcDbDatabase* AcDbObjectId::database() const { return m_stub ? m_stub->db : nullptr; }

AcDbHandle AcDbObjectId::handle() const { return m_stub ? m_stub->handle : AcDbHandle(); }
