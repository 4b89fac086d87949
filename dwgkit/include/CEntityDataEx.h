// The suite's own data on drawing objects: extended data of an entity, addressed by registered
// application name, group code and occurrence index; and extension records in nested
// dictionaries under an object's extension dictionary or the drawing's named-objects dictionary.
//
// Occurrences: the index-th item with the code, counted from 0; an index past the end or a
// negative one reads the last item of the code. A write past the end appends items of the code
// (texts "", numbers 0) up to the index. Each accessor form serves only the codes whose values
// have that form; another code reads and writes nothing.
//
// Dictionary paths are names separated by backslashes; empty names are skipped, and an empty
// path means the starting dictionary itself.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbObject.h"
#include "cad/AcResbuf.h"

class AFX_EXT_CLASS CEntityDataEx {
 public:
  CEntityDataEx();
  explicit CEntityDataEx(AcDbObject* pObj);
  // Binds another object; the status stays.
  bool Attach(AcDbObject* pObj);
  AcDbObject* GetObject() const { return m_pObj; }
  Acad::ErrorStatus GetLastError() const { return m_es; }
  CString GetLastErrorText() const;
  static CString GetDWGLastErrorText();

  // Extended data of the bound object. Reads give the index read, or -1 when nothing was read
  // (the out argument then unchanged); writes give whether the host took the data.
  int GetXData(LPCTSTR app, int code, CString& value, int index = 0);
  int GetXData(LPCTSTR app, int code, int& value, int index = 0);
  int GetXData(LPCTSTR app, int code, long& value, int index = 0);
  int GetXData(LPCTSTR app, int code, double& value, int index = 0);
  int GetXData(LPCTSTR app, int code, double value[3], int index = 0);
  // The eight value bytes of a real item as two 32-bit halves.
  int GetXData(LPCTSTR app, int code, long value[2], int index = 0);
  bool SetXData(LPCTSTR app, int code, LPCTSTR value, int index = 0);
  bool SetXData(LPCTSTR app, int code, int value, int index = 0);  // kept as 16 bits
  bool SetXData(LPCTSTR app, int code, long value, int index = 0);
  bool SetXData(LPCTSTR app, int code, double value, int index = 0);
  bool SetXData(LPCTSTR app, int code, const double value[3], int index = 0);
  bool SetXData(LPCTSTR app, int code, const long value[2], int index = 0);
  // Removes the index-th item with the code, or every one when the index is -1.
  bool DeleteXData(LPCTSTR app, int code, int index);
  // Removes the data of every application whose name matches the wild-card pattern (without
  // case; empty for all) and lists their names.
  bool DeleteXData(LPCTSTR pattern, CStringArray& names);
  int GetAllAppName(CStringArray& names);
  // All extended data, application by application; the caller releases the chain.
  resbuf* GetAllResBuf();

  // Extension records under the bound object's extension dictionary.
  int GetXRecord(LPCTSTR key, int code, CString& value, int index = 0, LPCTSTR path = nullptr);
  int GetXRecord(LPCTSTR key, int code, int& value, int index = 0, LPCTSTR path = nullptr);
  int GetXRecord(LPCTSTR key, int code, long& value, int index = 0, LPCTSTR path = nullptr);
  int GetXRecord(LPCTSTR key, int code, double& value, int index = 0, LPCTSTR path = nullptr);
  int GetXRecord(LPCTSTR key, int code, double value[3], int index = 0, LPCTSTR path = nullptr);
  bool SetXRecord(LPCTSTR key, int code, LPCTSTR value, int index = 0, LPCTSTR path = nullptr);
  bool SetXRecord(LPCTSTR key, int code, int value, int index = 0, LPCTSTR path = nullptr);
  bool SetXRecord(LPCTSTR key, int code, long value, int index = 0, LPCTSTR path = nullptr);
  bool SetXRecord(LPCTSTR key, int code, double value, int index = 0, LPCTSTR path = nullptr);
  bool SetXRecord(LPCTSTR key, int code, const double value[3], int index = 0, LPCTSTR path = nullptr);
  bool DeleteXRecord(LPCTSTR key, LPCTSTR path = nullptr);
  // The record's whole chain (the caller releases it), or null.
  resbuf* GetXRecordResBuf(LPCTSTR key, LPCTSTR path = nullptr);

  // Extension records under the named-objects dictionary of the database (null: the working one).
  static int GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, CString& value, int index = 0,
                           AcDbDatabase* pDb = nullptr);
  static int GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, int& value, int index = 0, AcDbDatabase* pDb = nullptr);
  static int GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, long& value, int index = 0,
                           AcDbDatabase* pDb = nullptr);
  static int GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double& value, int index = 0,
                           AcDbDatabase* pDb = nullptr);
  static int GetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double value[3], int index = 0,
                           AcDbDatabase* pDb = nullptr);
  static bool SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, LPCTSTR value, int index = 0,
                            AcDbDatabase* pDb = nullptr);
  static bool SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, int value, int index = 0, AcDbDatabase* pDb = nullptr);
  static bool SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, long value, int index = 0,
                            AcDbDatabase* pDb = nullptr);
  static bool SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, double value, int index = 0,
                            AcDbDatabase* pDb = nullptr);
  static bool SetDWGXRecord(LPCTSTR path, LPCTSTR key, int code, const double value[3], int index = 0,
                            AcDbDatabase* pDb = nullptr);
  static bool DeleteDWGXRecord(LPCTSTR path, LPCTSTR key, AcDbDatabase* pDb = nullptr);
  static resbuf* GetDWGXRecordResBuf(LPCTSTR path, LPCTSTR key, AcDbDatabase* pDb = nullptr);

  // Whole records directly under an object's extension dictionary. The id forms open the
  // object themselves; the chain given stays the caller's, the chain read is the caller's.
  static bool WriteXRecord(const resbuf* chain, AcDbObject* pObj, LPCTSTR key);
  static bool WriteXRecord(const resbuf* chain, AcDbObjectId id, LPCTSTR key);
  static resbuf* ReadXRecord(AcDbObject* pObj, LPCTSTR key);
  static resbuf* ReadXRecord(AcDbObjectId id, LPCTSTR key);
  // Removes and erases every entry named exactly like the key.
  static bool RemoveXRecord(AcDbObject* pObj, LPCTSTR key);
  static bool RemoveXRecord(AcDbObjectId id, LPCTSTR key);

  static Acad::ErrorStatus m_DWGErrorStatus;

 protected:
  // The value forms of the accessors.
  enum Form { kText, kShort, kLong, kReal, kPoint, kTwoLongs };
  // A value of one of the forms, as the write templates put it into an item.
  struct Value {
    Form form;
    LPCTSTR text;
    int shortValue;
    long longValue;
    double real;
    const double* point;
    const long* twoLongs;
  };
  static bool FitsXData(int code, Form form);
  static bool FitsRecord(int code, Form form);
  // The index-th item with the code (see the occurrence rules); the index read, or -1.
  static int FindOccurrence(resbuf* chain, int code, int index, resbuf*& item);
  // Copies an item's value into the out argument of the form.
  static void ReadValue(const resbuf* item, Form form, void* out);
  static void WriteValue(resbuf* item, const Value& v);
  // Appends items of the code up to the index (or takes the last one for a negative index) and
  // gives the item to write, or null. Refuses padding that could not fit the host's limit on
  // extended data when limited.
  static resbuf* PadTo(resbuf*& chain, int code, int index, bool limited, Acad::ErrorStatus& es);

  // Extended data.
  resbuf* GetXResBuf(LPCTSTR app);
  int GetDataTemplate(LPCTSTR app, int code, Form form, void* out, int index);
  resbuf* SetDataTemplate(LPCTSTR app, int code, Form form, int index, resbuf*& chain);
  bool UpdateDataTemplate(resbuf* chain);
  bool SetData(LPCTSTR app, int code, const Value& v, int index);
  bool MakeWritable();

  // Dictionary paths.
  static AcDbObjectId GetMDirection(AcDbObjectId start, LPCTSTR path);
  static bool SetMDirection(AcDbObjectId start, LPCTSTR path, Acad::ErrorStatus& es);

  // Records under a starting dictionary.
  static resbuf* GetXRecordResBuf(AcDbObjectId start, LPCTSTR key, LPCTSTR path);
  static int GetXRecordTemplate(AcDbObjectId start, LPCTSTR key, int code, Form form, void* out, int index,
                                LPCTSTR path);
  static resbuf* SetXRecordTemplate(AcDbObjectId start, LPCTSTR key, int code, int index, LPCTSTR path, resbuf*& chain,
                                    Acad::ErrorStatus& es);
  static bool UpdateXRecordTemplate(AcDbObjectId start, LPCTSTR key, LPCTSTR path, resbuf* chain,
                                    Acad::ErrorStatus& es);
  static bool PutRecord(AcDbObjectId start, LPCTSTR key, int code, const Value& v, int index, LPCTSTR path,
                        Acad::ErrorStatus& es);
  static bool DeleteRecord(AcDbObjectId start, LPCTSTR key, LPCTSTR path, Acad::ErrorStatus& es);
  int GetRecord(LPCTSTR key, int code, Form form, void* out, int index, LPCTSTR path);
  bool SetRecord(LPCTSTR key, int code, const Value& v, int index, LPCTSTR path);
  static AcDbObjectId NamedObjectsId(AcDbDatabase* pDb, AcDb::OpenMode mode);
  static int GetDWGRecord(LPCTSTR path, LPCTSTR key, int code, Form form, void* out, int index, AcDbDatabase* pDb);
  static bool SetDWGRecord(LPCTSTR path, LPCTSTR key, int code, const Value& v, int index, AcDbDatabase* pDb);

 private:
  AcDbObject* m_pObj = nullptr;
  Acad::ErrorStatus m_es = Acad::eOk;
};
