// A result-buffer chain owned for a scope and released at its end. It cannot be copied: two
// owners would release one chain twice.
#pragma once

#include <win/Platform.h>

#include "cad/AcResbuf.h"

class AFX_EXT_CLASS AutoResbuf {
 public:
  AutoResbuf() = default;
  explicit AutoResbuf(resbuf* chain) : m_rb(chain) {}
  AutoResbuf(const AutoResbuf&) = delete;
  AutoResbuf& operator=(const AutoResbuf&) = delete;
  virtual ~AutoResbuf();
  // Takes over a chain; a chain held before is released first.
  AutoResbuf& operator=(resbuf* chain);
  operator resbuf*() const { return m_rb; }
  resbuf* get() const { return m_rb; }

 private:
  resbuf* m_rb = nullptr;
};
