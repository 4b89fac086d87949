/*
 * Keeps the open documents, each owning its database under a file name, and the current one, whose
 * database is made the host's working database. Opening reads a drawing, or starts an empty
 * database when no name is given, reports repairs on the command line, and then creates the
 * document. Closing notifies the reactors, clears the current document, may abandon the database,
 * and then makes the last remaining document current. The reactor list is copied before each
 * notification, so a reactor may add or remove reactors while it is being called.
 */
#include "cad/AcApDocManager.h"
#include "cad/CadPathText.h"

#include "cad/CadHost.h"
#include "cad/CadHostWindows.h"

#include <ui/WinApp.h>

AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName)
    : m_db(std::move(db)), m_file(fileName) {}

// The title is rebuilt into m_title on each call, so the pointer stays good only until the next
// call. For example "C:\dwg\a.dwg" gives "a.dwg", and a name with no separator is returned whole.
const ACHAR* AcApDocument::docTitle() const {
  size_t s = m_file.find_last_of(L"/\\");
  m_title = s == std::wstring::npos ? m_file : m_file.substr(s + 1);
  return m_title.c_str();
}

bool AcApDocument::isQuiescent() const { return CadHost::instance().commands().cmdActive() == 0; }

// A function-local static, so there is one manager, built on first use.
AcApDocManager* acDocManagerPtr() {
  static AcApDocManager m;
  return &m;
}
AcApDocument* curDoc() { return acDocManager->curDocument(); }

// The caller owns the returned iterator, which lists the documents as they are at this call.
AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const {
  std::vector<AcApDocument*> v;
  for (const auto& d : m_docs) v.push_back(d.get());
  return new AcApDocumentIterator(v);
}

// The other methods use this lookup to refuse documents the manager no longer holds.
AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const {
  for (const auto& d : m_docs)
    if (d->database() == db) return d.get();
  return nullptr;
}

// A null doc is allowed and clears both the current document and the working database. Each
// reactor gets both notifications, even when doc was already current.
Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc, AcAp::DocLockMode, bool) {
  if (doc && !document(doc->database())) return Acad::eInvalidInput;
  m_current = doc;
  acdbHostApplicationServices()->setWorkingDatabase(doc ? doc->database() : nullptr);
  for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) {
    r->documentBecameCurrent(doc);
    r->documentActivated(doc);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode, const ACHAR* globalCmd,
                                               const ACHAR*, bool) {
  if (!doc) return Acad::eNoDocument;
  if (!document(doc->database())) return Acad::eInvalidInput;
  // Reactors are told the mode held before and the mode asked for. A null globalCmd is passed on
  // as an empty string.
  AcAp::DocLockMode before = doc->myLockMode();
  doc->lock(mode);
  for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors))
    r->documentLockModeChanged(doc, before, mode, mode, globalCmd ? globalCmd : L"");
  return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc) {
  if (!doc || !document(doc->database())) return Acad::eNoDocument;
  AcAp::DocLockMode before = doc->myLockMode();
  // When the unlock is refused, no reactor is told.
  if (!doc->unlock()) return Acad::eLockViolation;
  for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors))
    r->documentLockModeChanged(doc, before, doc->myLockMode(), doc->myLockMode(), L"");
  return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const ACHAR* text, bool activate, bool,
                                                      bool echoString) {
  if (!doc || !document(doc->database())) return Acad::eNoDocument;
  if (!text) return Acad::eInvalidInput;
  // The text is queued as typed input on the host's single command line, after doc is made current
  // when activate asks for it.
  if (doc != m_current && activate) setCurDocument(doc);
  CadHost::instance().commandLine().queueTyped(text);
  return Acad::eOk;
}

void AcApDocManager::addReactor(AcApDocManagerReactor* r) {
  // Null and duplicate reactors are ignored, so each reactor is notified once.
  if (r && std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) m_reactors.push_back(r);
}
void AcApDocManager::removeReactor(AcApDocManagerReactor* r) { std::erase(m_reactors, r); }

AcApDocument* AcApDocManager::newDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName) {
  m_docs.push_back(std::make_unique<AcApDocument>(std::move(db), fileName));
  AcApDocument* doc = m_docs.back().get();
  // The window layer learns of the new document before the reactors do.
  CadHostWindows::documentCreated(doc);
  for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentCreated(doc);
  return doc;
}

Acad::ErrorStatus AcApDocManager::openDocument(const std::wstring& fileName, AcApDocument** out, bool recover) {
  // An empty file name makes a fresh database. On a failed read the database is freed with its
  // unique_ptr and the read's status is returned.
  auto db = std::make_unique<AcDbDatabase>(fileName.empty());
  if (!fileName.empty()) {
    CadCommandLine& line = CadHost::instance().commandLine();
    Acad::ErrorStatus es = recover ? db->recoverDxfIn(fileName.c_str()) : db->readDwgFile(fileName.c_str());
    if (es != Acad::eOk) {
      line.printError(L"\n" + db->lastError() + L"\n");
      return es;
    }
    const std::vector<std::wstring>& notes = db->readNotes();
    const std::wstring shown = CadPathText::shown(fileName);
    // A recovery always prints a summary; a normal read prints only when the reader made changes.
    // Each note then follows on its own line.
    if (recover)
      line.print(notes.empty()
                     ? L"\n图形 " + shown + L" 完好，没有跳过任何内容\n"
                     : L"\n图形 " + shown + L" 已修复打开，跳过了 " + std::to_wstring(notes.size()) + L" 处：\n");
    else if (!notes.empty())
      line.print(L"\n图形 " + shown + L" 读入时修复或改动了 " + std::to_wstring(notes.size()) + L" 处：\n");
    for (const auto& n : notes) line.print(L"  " + n + L"\n");
  }
  AcApDocument* doc = newDocument(std::move(db), fileName.empty() ? L"Drawing1.dwg" : fileName);
  if (out) *out = doc;
  return Acad::eOk;
}

// The order matters. Reactors see the document while it still exists, the current document is
// cleared before it goes, and a new current document is chosen only after the erase. A document
// the manager does not hold is ignored.
void AcApDocManager::closeDocument(AcApDocument* doc) {
  for (size_t i = 0; i < m_docs.size(); ++i)
    if (m_docs[i].get() == doc) {
      CadHost::instance().reactors().beginClose(doc->database());
      for (auto* r : std::vector<AcApDocManagerReactor*>(m_reactors)) r->documentToBeDestroyed(doc);
      if (m_current == doc) setCurDocument(nullptr);
      CadHostWindows::documentDestroyed(doc);
      // With m_abandonOnClose set, the database is taken out of the document and abandoned before
      // the document is erased.
      if (m_abandonOnClose)
        if (AcDbDatabase* db = doc->releaseDatabase()) db->abandon();
      m_docs.erase(m_docs.begin() + i);
      if (!m_current && !m_docs.empty()) setCurDocument(m_docs.back().get());
      return;
    }
}

// Closing from the back makes each remaining last document current in turn until none are left.
void AcApDocManager::closeAll() {
  while (!m_docs.empty()) closeDocument(m_docs.back().get());
}

// Pairs with popResourceHandle. A pop on an empty stack does nothing.
void AcApDocManager::pushResourceHandle(HINSTANCE module) {
  m_resourceStack.push_back(AfxGetResourceHandle());
  AfxSetResourceHandle(module);
}

void AcApDocManager::popResourceHandle() {
  if (m_resourceStack.empty()) return;
  AfxSetResourceHandle(m_resourceStack.back());
  m_resourceStack.pop_back();
}
