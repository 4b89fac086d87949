/*
 * A byte buffer shared between the thread that appends to it and other readers; every access holds
 * the lock. GetData copies the contents, and TakeData moves them out and leaves the buffer empty.
 */
#include "ReceiveBuffer.h"

namespace inner {

void CReceiveBuffer::Append(const char* bytes, size_t count) {
  Lock();
  m_data.append(bytes, count);
  Unlock();
}

std::string CReceiveBuffer::GetData() const {
  Lock();
  std::string copy = m_data;
  Unlock();
  return copy;
}

size_t CReceiveBuffer::GetSize() const {
  Lock();
  size_t size = m_data.size();
  Unlock();
  return size;
}

std::string CReceiveBuffer::TakeData() {
  Lock();
  std::string taken;
  // The swap happens inside the lock, so no append can land between reading the data and clearing
  // it.
  taken.swap(m_data);
  Unlock();
  return taken;
}

}  // namespace inner
