#pragma once
// The host services a library asks for: the working database.
class AcDbDatabase;

class AcDbHostApplicationServices {
 public:
  AcDbDatabase* workingDatabase() const { return m_db; }
  void setWorkingDatabase(AcDbDatabase* db) { m_db = db; }

 private:
  AcDbDatabase* m_db = nullptr;
};

// The one instance of the host.
AcDbHostApplicationServices* acdbHostApplicationServices();
