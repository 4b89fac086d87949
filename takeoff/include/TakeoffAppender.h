// Appends the entities one command makes as components of one type with the panel's component
// name, as TakeoffResult::Append does each, the component layer and width looked up on the
// first append only. Lives for one command's loop: a layer changed by the user between
// commands is seen by the next command's appender.
#pragma once

#include <win/Platform.h>

#include "CompEntManager.h"
#include "KTN.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbObjectId.h"

class AFX_EXT_CLASS CTakeoffAppender {
 public:
  explicit CTakeoffAppender(KTN::CompType eType);
  CTakeoffAppender(const CTakeoffAppender&) = delete;
  CTakeoffAppender& operator=(const CTakeoffAppender&) = delete;

  // The statuses of TakeoffResult::Append; a layer that could not be made or found is looked up
  // again on the next append.
  Acad::ErrorStatus Append(AcDbEntity* pEnt, AcDbObjectId& id);

 private:
  CCompEntManager m_manager;
  CCompEntManager::Placement m_placement;
};
