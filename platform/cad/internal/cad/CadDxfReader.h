#pragma once
// Reads DXF drawings (R12 to R2018, ASCII) into a database, in the file's own code page.
// Binary DWG and binary DXF are refused with a message, so is a drawing that is not whole
// (cut short, a value that is not a number, sections out of order...), with its line and
// reason, unless read recovering; a refused drawing leaves the database as it was (but one whose
// objects cannot all be given handles, found out only while it is read: the database then holds
// an empty drawing). A file that is not text (a NUL byte in its first kilobyte) is refused
// before more of it is read.
#include "cad/CadApi.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "cad/AcDbDatabase.h"

class KTN_CAD_API CadDxfReader {
 public:
  explicit CadDxfReader(AcDbDatabase* db) : m_db(db) {}
  Acad::ErrorStatus readFile(const ACHAR* fileName);
  Acad::ErrorStatus readString(const std::string& bytes);
  const std::wstring& error() const { return m_error; }

  // Recovering, a damaged drawing is read as far as it can be: what cannot be read is left
  // out and listed in notes().
  void setRecover(bool recover) { m_recover = recover; }
  // What the last reading left out or changed (a name a table cannot hold), one line each.
  const std::vector<std::wstring>& notes() const { return m_notes; }

  // The largest drawing read, in bytes: the environment setting KTN_DXF_MAX_BYTES, else 2 GiB.
  static unsigned long long maxBytes();

  // A drawing file up to kMostCopiedBytes is read into memory of its own (in large pages from
  // 4 MB on); a larger one is mapped. Either way the pages of it read are given back as the
  // reading goes on (tests take either way by setting the limit).
  static constexpr size_t kMostCopiedBytes = size_t(256) << 20;
  void setMostCopiedBytes(size_t bytes) { m_mostCopied = bytes; }

  // Work for the next drawing read to start on a thread of its own once the drawing's text is
  // cut into groups, while its objects are made: by then the reader has made its own threads (a
  // thread is made only once a library another thread is loading is loaded), and a large
  // drawing's cut has left a processor free. A read refused before leaves it unstarted.
  static void setWorkBesideReading(std::function<void()> work);
  // Waits for that work to end; work no read started is dropped.
  static void finishWorkBesideReading();

 private:
  // releasable: the text is the reader's own (a file read or mapped for it), whose pages may be
  // given back as they are read; never so for bytes the caller holds.
  Acad::ErrorStatus readText(std::string_view data, bool releasable = false);
  // Refuses a drawing by its first bytes (kHeadBytes or fewer) before the rest is read: binary
  // DWG, binary DXF, and a file with a NUL byte there (not text). eOk for what may be a drawing.
  Acad::ErrorStatus refuseByHead(std::string_view head, const std::wstring& name, bool file);
  static constexpr size_t kHeadBytes = 1024;

  AcDbDatabase* m_db;
  std::wstring m_error;
  std::vector<std::wstring> m_notes;
  bool m_recover = false;
  size_t m_mostCopied = kMostCopiedBytes;
};
