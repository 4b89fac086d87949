#pragma once
// Documents: one per open drawing, each with its database, lock and graphics queue; the
// document manager knows the current one and carries text to a document's command line.
#include "CadApi.h"
#include <win/Types.h>
#include <memory>
#include <string>
#include <vector>
#include "AcDbDatabase.h"
#include "AcEdInputPointManager.h"

namespace AcAp {
enum DocLockMode {
  kNone = 0x00,
  kAutoWrite = 0x01,
  kNotLocked = 0x02,
  kWrite = 0x04,
  kProtectedAutoWrite = 0x14,
  kRead = 0x20,
  kXWrite = 0x40
};
}

class KTN_CAD_API AcTransactionManager {
 public:
  Acad::ErrorStatus flushGraphics() {
    ++m_flushes;
    return Acad::eOk;
  }
  int flushCount() const { return m_flushes; }

 private:
  int m_flushes = 0;
};

class KTN_CAD_API AcApDocument {
 public:
  AcApDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
  AcDbDatabase* database() const { return m_db.get(); }
  // The database, no longer the document's (for a document closed as the process ends).
  AcDbDatabase* releaseDatabase() { return m_db.release(); }
  const ACHAR* fileName() const { return m_file.c_str(); }
  void setFileName(const std::wstring& f) { m_file = f; }
  const ACHAR* docTitle() const;
  AcAp::DocLockMode myLockMode() const { return m_lockCount > 0 ? m_lockMode : AcAp::kNotLocked; }
  AcAp::DocLockMode lockMode(bool = false) const { return myLockMode(); }
  int lockCount() const { return m_lockCount; }
  AcTransactionManager* transactionManager() { return &m_tm; }
  // The document's input-point monitors and the temporary graphics they drew.
  AcEdInputPointManager* inputPointManager() { return &m_inputPoints; }
  bool isQuiescent() const;
  // Storage side.
  void lock(AcAp::DocLockMode mode) {
    m_lockMode = mode;
    ++m_lockCount;
  }
  bool unlock() {
    if (m_lockCount == 0) return false;
    --m_lockCount;
    return true;
  }

 private:
  std::unique_ptr<AcDbDatabase> m_db;
  std::wstring m_file;
  mutable std::wstring m_title;
  AcAp::DocLockMode m_lockMode = AcAp::kNotLocked;
  int m_lockCount = 0;
  AcTransactionManager m_tm;
  AcEdInputPointManager m_inputPoints{this};
};

class KTN_CAD_API AcApDocManagerReactor {
 public:
  virtual ~AcApDocManagerReactor() = default;
  virtual void documentCreated(AcApDocument*) {}
  virtual void documentToBeDestroyed(AcApDocument*) {}
  virtual void documentActivated(AcApDocument*) {}
  virtual void documentBecameCurrent(AcApDocument*) {}
  virtual void documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode, AcAp::DocLockMode,
                                       const ACHAR*) {}
};

class KTN_CAD_API AcApDocumentIterator {
 public:
  explicit AcApDocumentIterator(std::vector<AcApDocument*> docs) : m_docs(std::move(docs)) {}
  bool done() const { return m_pos >= m_docs.size(); }
  void step() { ++m_pos; }
  AcApDocument* document() const { return done() ? nullptr : m_docs[m_pos]; }

 private:
  std::vector<AcApDocument*> m_docs;
  size_t m_pos = 0;
};

class KTN_CAD_API AcApDocManager {
 public:
  AcApDocument* curDocument() const { return m_current; }
  AcApDocument* mdiActiveDocument() const { return m_current; }
  int documentCount() const { return (int)m_docs.size(); }
  AcApDocumentIterator* newAcApDocumentIterator() const;
  AcApDocument* document(const AcDbDatabase* db) const;
  Acad::ErrorStatus setCurDocument(AcApDocument* doc, AcAp::DocLockMode = AcAp::kNone, bool activate = false);
  Acad::ErrorStatus activateDocument(AcApDocument* doc, bool = false) { return setCurDocument(doc); }
  Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                 const ACHAR* globalCmd = nullptr, const ACHAR* localCmd = nullptr, bool prompt = true);
  Acad::ErrorStatus unlockDocument(AcApDocument* doc);
  // Queues text on a document's command line, as if typed. The host executes it when it
  // next reads input.
  Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool activate = true,
                                        bool wrapUpInactiveDoc = false, bool echoString = true);
  void addReactor(AcApDocManagerReactor* r);
  void removeReactor(AcApDocManagerReactor* r);
  // The resources the framework looks in first (dialog templates, strings): a module pushes
  // its own before it makes a dialog and pops them after; a pop without a push does nothing.
  void pushResourceHandle(HINSTANCE module);
  void popResourceHandle();

  // Host side: documents come and go with drawings.
  AcApDocument* newDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
  // Recovering, a damaged drawing opens as far as it can be read and what was left out is listed.
  Acad::ErrorStatus openDocument(const std::wstring& fileName, AcApDocument** doc = nullptr, bool recover = false);
  void closeDocument(AcApDocument* doc);
  void closeAll();
  // As the process ends: the drawings closed from now on are abandoned (AcDbDatabase::abandon),
  // not freed object by object.
  void setAbandonOnClose(bool on) { m_abandonOnClose = on; }

 private:
  bool m_abandonOnClose = false;
  std::vector<std::unique_ptr<AcApDocument>> m_docs;
  AcApDocument* m_current = nullptr;
  std::vector<AcApDocManagerReactor*> m_reactors;
  std::vector<HINSTANCE> m_resourceStack;
};

KTN_CAD_API AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
KTN_CAD_API AcApDocument* curDoc();
