#pragma once
// The groups of a DXF text: each its code and where its value lies in the text, kept small
// (a drawing holds millions of them). The text must outlive the groups.
//
// Cutting the text also checks that it is a whole drawing, in the same pass: every group code
// a number the format knows, every value of a numeric code a finite number, the sections named,
// in their order and each closed (tables with ENDTAB, blocks with ENDBLK), and "0 EOF" at the
// end. Read strictly, the first fault refuses the text, with its line and reason. Recovering,
// the faulty groups (or the record cut short at the end) are left out and each is listed.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DxfFileText.h"
#include "DxfTagBuffer.h"
#include "cad/CadApi.h"

class KTN_CAD_API DxfTags {
 public:
  // The largest text whose groups can be held (offsets are 32-bit).
  static constexpr size_t kMaxText = 0xFFFFFFF0u;

  DxfTags();
  ~DxfTags();
  DxfTags(const DxfTags&) = delete;
  DxfTags& operator=(const DxfTags&) = delete;

  // Cuts the text into groups up to "0 EOF". Strict (recover false): false at the first fault,
  // with the line and reason in error. Recovering: what was left out goes to skipped, one line
  // each; false only when the text holds nothing that can be read.
  bool read(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped = nullptr);

  // As read(), but where it pays the text is cut on a thread of its own while its groups are read
  // (a text of kCutAheadFrom bytes or more, read strictly, cut in one pass, by a process that may
  // run on two processors or more): true then once the cut has started, the groups are read
  // with has() as they are cut, and finishCut() tells how the cut ended. Only a fault found before
  // anything is cut (a text too large or empty) is told at once.
  bool startRead(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped = nullptr);
  // A cut started by startRead runs on its thread (it has not been seen to end).
  bool cuttingAhead() const { return m_cut != nullptr; }
  // Runs then on the reading thread once the cut has ended and its thread is joined, whatever
  // came of it: at once when the text is not being cut on a thread. Dropped unrun when the
  // groups go before (a reading given up).
  void whenCut(std::function<void()> then);
  // Waits for the cut on its thread to end: true when the text was cut whole, else false with
  // the fault in error, as read() would have told it (the groups cut before it stay). Once the
  // cut has ended (here, or seen done when groups are given back), size(), records() and
  // maxHandle() are the text's, and this tells the same again.
  bool finishCut(std::wstring& error);
  // Group i is there: cut already, or while the text is cut on its thread, once it is (false when
  // the text ends before it, or its cut stopped at a fault before).
  bool has(size_t i) const { return i < m_ready || (m_cut && waitFor(i)); }
  // How many groups there are once group i is there (or the text has ended before it): the bound
  // for reading the groups from i to it.
  size_t countThrough(size_t i) const {
    has(i);
    return m_ready;
  }
  // Texts from this size on are cut on a thread of their own by startRead: those in large pages,
  // whose pages the cut holds until it is done (a smaller one's go back in small steps as the
  // reader goes on, and its cut is over in a few milliseconds). Settable for checks of it.
  static constexpr size_t kCutAheadFrom = DxfFileText::kLargePagesFrom;
  static void setCutAheadFrom(size_t bytes);

  size_t size() const { return m_tags.size(); }
  const DxfTag& operator[](size_t i) const { return m_tags[i]; }
  const DxfTag* data() const { return m_tags.data(); }
  int code(size_t i) const { return m_tags[i].code; }
  std::string_view value(size_t i) const { return valueOf(m_tags[i]); }
  // The records ("0 <type>" groups) read: a hint for the sizes of what the reader builds.
  size_t records() const { return m_records; }
  // The largest handle the records give (in groups 5 and 105, a header variable's value left
  // out), found as the text is cut; 0 when none gives one.
  uint64_t maxHandle() const { return m_maxHandle; }
  std::string_view valueOf(const DxfTag& t) const {
    const char* b = m_text.data() + t.offset;
    if (t.length != DxfTag::kLongValue) return std::string_view(b, t.length);
    // A value longer than the length field holds runs to the end of its line.
    const char* end = m_text.data() + m_text.size();
    const char* e = static_cast<const char*>(std::memchr(b, '\n', end - b));
    if (!e) e = end;
    if (e > b && e[-1] == '\r') --e;
    return std::string_view(b, e - b);
  }
  // Cuts texts in up to n pieces, on as many threads: 0 (as made) as suits the text's size and
  // the machine, 1 in one pass. What comes out is the same either way. inTurn cuts the pieces
  // one after another on the reading thread instead (for checks of the pieces).
  void setPieces(unsigned n, bool inTurn = false) {
    m_pieces = n;
    m_piecesInTurn = inTurn;
  }
  // The pieces the last text read was cut in (1: one pass).
  unsigned piecesCut() const { return m_piecesCut; }
  // The text is the reader's own, a file mapped read-only or read into memory of its own: pages
  // of it read already may be given back (read again, a mapped file's come from the file, the
  // others hold zeros: nothing before the reading position is read again).
  void setTextReleasable(bool releasable) { m_releasable = releasable; }
  // The groups before group i, and the pages of the text they lie in, are no longer needed (a
  // large drawing need not be held whole while its database grows).
  void releaseBefore(size_t i);
  // No group and none of the text is read again: the groups' pages and the text's that are left
  // are given back at once (the large pages they end in among them), before what the reader
  // does last allocates more.
  void releaseAll();
  // Group i is "0 <type>".
  bool isStart(size_t i, std::string_view type) const { return has(i) && m_tags[i].code == 0 && value(i) == type; }

 private:
  // A text of two large pages or more, and its groups, lie in large pages where the system offers
  // them; a smaller one's in small pages, given back in small steps as the reader goes on (a
  // large page would be held whole until the reader is past it).
  static bool largePages(size_t textBytes) { return textBytes >= DxfFileText::kLargePagesFrom; }
  // What every cut checks and has first: the text's size, that it holds something, and room for
  // its groups (how many, in room). False with the fault in error.
  bool prepare(std::string_view text, std::wstring& error, size_t& room);
  // Cuts a prepared text: in pieces on threads where that pays, else in one pass.
  bool readPrepared(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped,
                    size_t room);
  // The one pass over the text, group by group, as read() describes; while a cut runs on its
  // thread, it tells how far it has come at each record.
  bool cutInOnePass(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped,
                    size_t room);
  bool waitFor(size_t i) const;
  // Gives back the groups before group i, of the first count there are (all cut and told), and
  // the text they lie in.
  void giveBackBefore(size_t i, size_t count);
  // The cut on its thread has ended or is about to: its thread joined, and how it ended kept.
  void joinCut();

  // A cut on a thread of its own.
  struct CutAhead;
  std::unique_ptr<CutAhead> m_cut;
  std::function<void()> m_whenCut;
  // How the last cut on its thread ended, once joined.
  bool m_cutWhole = true;
  std::wstring m_cutFault;
  // Groups there are known to be (all of them when no cut runs on its thread).
  mutable size_t m_ready = 0;

  std::string_view m_text;
  DxfTagBuffer m_tags;
  size_t m_records = 0;
  uint64_t m_maxHandle = 0;
  unsigned m_pieces = 0, m_piecesCut = 1;
  bool m_piecesInTurn = false;
  bool m_releasable = false;
  size_t m_released = 0;  // bytes of the text given back
};
