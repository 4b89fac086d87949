#pragma once
// The loader's editor reactor: when the host reports the end of its command "COMMANDLINE" for
// the first time after Kickoff was loaded, it runs the load sequence, once.
#include "KickoffApi.h"
#include "cad/AcEd.h"

class KICKOFF_API CLoadEditorReactor : public AcEditorReactor {
 public:
  explicit CLoadEditorReactor(bool autoAttach = true);
  ~CLoadEditorReactor() override;
  CLoadEditorReactor(const CLoadEditorReactor&) = delete;
  CLoadEditorReactor& operator=(const CLoadEditorReactor&) = delete;

  void commandEnded(const ACHAR* cmdStr) override;

  // Attaches to the host's editor (detaching first when attached).
  virtual void Attach();
  virtual void Detach();
  virtual AcEditor* Subject() const;
  virtual bool IsAttached() const { return m_attached; }

 private:
  bool m_attached = false;
};
