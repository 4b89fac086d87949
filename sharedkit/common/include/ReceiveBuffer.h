// The bytes of a reply as they arrive: a worker appends, the owner reads, both
// under the buffer's own lock.
#pragma once

#include "MoxAutoCSec.h"

#include <string>

namespace inner {

class AFX_EXT_CLASS CReceiveBuffer : public MoxAutoCSec {
 public:
  void Append(const char* bytes, size_t count);
  // A copy of every byte received so far.
  std::string GetData() const;
  size_t GetSize() const;
  // Every byte received so far, leaving the buffer empty.
  std::string TakeData();

 private:
  std::string m_data;
};

}  // namespace inner
