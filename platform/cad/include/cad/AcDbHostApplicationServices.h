#pragma once
// The host services a library asks for: the working database. Drawings may be read, written
// and ended on other threads while the host changes its working drawing.
#include <atomic>

#include "CadApi.h"

class AcDbDatabase;

class KTN_CAD_API AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const { return m_db.load(); }
  void setWorkingDatabase(AcDbDatabase* db) { m_db = db; }
  // A database that ends is the working one no more.
  void databaseEnding(AcDbDatabase* db) { m_db.compare_exchange_strong(db, nullptr); }

 private:
  std::atomic<AcDbDatabase*> m_db{nullptr};
};

// The one instance of the host.
KTN_CAD_API AcDbHostApplicationServices* acdbHostApplicationServices();
