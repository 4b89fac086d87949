#pragma once
// The loader's document-manager reactor: attached while Kickoff is loaded; it answers no
// notification of its own.
#include "KickoffApi.h"
#include "cad/AcApDocManager.h"

class KICKOFF_API CLoadDocManagerReactor : public AcApDocManagerReactor {
 public:
  explicit CLoadDocManagerReactor(bool autoAttach = true);
  ~CLoadDocManagerReactor() override;
  CLoadDocManagerReactor(const CLoadDocManagerReactor&) = delete;
  CLoadDocManagerReactor& operator=(const CLoadDocManagerReactor&) = delete;

  virtual void Attach();
  virtual void Detach();
  virtual AcApDocManager* Subject() const;
  virtual bool IsAttached() const { return m_attached; }

 private:
  bool m_attached = false;
};
