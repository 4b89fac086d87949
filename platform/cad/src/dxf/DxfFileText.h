#pragma once
// The text of a drawing file, held while the drawing is read. A file of kLargePagesFrom bytes or
// more, up to a limit, is read into memory of its own, in large pages where the system offers them: the
// reader's threads then reach each part of it without a fault per small page, which costs more
// than the copy (most of all on a virtual machine, where each such fault leaves the guest). A
// larger file is mapped read-only instead. A smaller one is read into small pages of its own
// rather than mapped, though mapped it would be had without a fault per page: a file mapped that
// another program cuts short while it is read stops the whole host on the pages past its new end,
// and most drawings are small. Either way the reader may give back the pages of it it has read
// past.
#include <cstddef>
#include <string_view>

#include "cad/CadApi.h"

class KTN_CAD_API DxfFileText {
 public:
  DxfFileText() = default;
  ~DxfFileText();
  DxfFileText(const DxfFileText&) = delete;
  DxfFileText& operator=(const DxfFileText&) = delete;

  // The first `size` bytes of the regular file open as fd (fewer when it ends before): read into
  // memory of its own up to mostCopied bytes, mapped when larger. False when they cannot be had;
  // what was held before is dropped either way.
  bool open(int fd, size_t size, size_t mostCopied);
  // A large page is held whole until the reader is past all of it, up to 2 MB the reader no
  // longer needs: a text takes large pages (and its groups) only when it fills two or more, so
  // that a small drawing's text and groups go back in small steps as the reader goes on.
  static constexpr size_t kLargePagesFrom = size_t(4) << 20;
  std::string_view text() const { return std::string_view(m_text, m_size); }
  // The text is the file mapped: pages of it given back are read from the file again should
  // they be needed. Those of a text read into memory of its own hold zeros then.
  bool mapped() const { return m_mapped; }

 private:
  void drop();
  // Maps the file's first `size` bytes, their pages all mapped at once when `populate`.
  bool map(int fd, size_t size, bool populate);

  const char* m_text = nullptr;
  size_t m_size = 0;
  void* m_region = nullptr;  // what was mapped, to be unmapped
  size_t m_regionBytes = 0;
  bool m_mapped = false;
};
