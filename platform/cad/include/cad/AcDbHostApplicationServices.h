#pragma once
// The host services a library asks for: the working database.
#include "CadApi.h"
class AcDbDatabase;

class KTN_CAD_API AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const { return m_db; }
  void setWorkingDatabase(AcDbDatabase* db) { m_db = db; }

 private:
  AcDbDatabase* m_db = nullptr;
};

// The one instance of the host.
KTN_CAD_API AcDbHostApplicationServices* acdbHostApplicationServices();
