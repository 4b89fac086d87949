// A critical section that lives as long as its object: initialised when the
// object is made, deleted with it.
#pragma once

#include <win/Platform.h>

namespace inner {

class AFX_EXT_CLASS MoxAutoCSec {
 public:
  MoxAutoCSec();
  virtual ~MoxAutoCSec();
  MoxAutoCSec(const MoxAutoCSec&) = delete;
  MoxAutoCSec& operator=(const MoxAutoCSec&) = delete;

  void Lock() const;
  void Unlock() const;

 private:
  mutable CRITICAL_SECTION m_cs;
};

}  // namespace inner
