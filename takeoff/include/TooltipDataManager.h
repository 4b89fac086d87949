// Per-document data of a module: one T per document, made on the first look-up of a document
// and dropped when the host is about to destroy the document. The manager is a document reactor
// attached for as long as it lives.
#pragma once

#include <map>
#include <memory>

#include "cad/AcApDocManager.h"

template <class T>
class CTooltipDataManager : public AcApDocManagerReactor {
 public:
  CTooltipDataManager() {
    if (AcApDocManager* manager = acDocManager) {
      manager->addReactor(this);
      m_bAttached = true;
    }
  }
  ~CTooltipDataManager() override {
    m_data.clear();
    if (m_bAttached && acDocManager) acDocManager->removeReactor(this);
  }
  CTooltipDataManager(const CTooltipDataManager&) = delete;
  CTooltipDataManager& operator=(const CTooltipDataManager&) = delete;

  // The document's data (null: the current document), made when it has none yet.
  T& docData(AcApDocument* doc = nullptr) {
    if (!doc) doc = acDocManager->curDocument();
    std::unique_ptr<T>& data = m_data[doc];
    if (!data) data = std::make_unique<T>();
    return *data;
  }
  bool hasData(AcApDocument* doc) const { return m_data.count(doc) != 0; }
  int size() const { return static_cast<int>(m_data.size()); }
  // Drops the data of every document.
  void clear() { m_data.clear(); }

  void documentToBeDestroyed(AcApDocument* doc) override { m_data.erase(doc); }

 private:
  std::map<AcApDocument*, std::unique_ptr<T>> m_data;
  bool m_bAttached = false;
};
