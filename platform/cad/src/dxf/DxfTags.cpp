#include "DxfTags.h"

#include <sys/mman.h>
#include <unistd.h>
#include <win/CodePage.h>

#include <win/Process.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "DxfChunkedCut.h"
#include "DxfCode.h"
#include "DxfGroupSyntax.h"
#include "DxfLineEnds.h"
#include "DxfValue.h"

namespace {

using namespace DxfGroupSyntax;

// A value as the message shows it: short, and readable whatever its code page; no control
// byte of it reaches the terminal.
std::wstring shown(std::string_view v) {
  if (v.size() > 40) v = v.substr(0, 40);
  std::wstring w;
  for (char c : v) {
    const unsigned char b = (unsigned char)c;
    w += b < 0x80 && (b >= 0x20 || b == '\t') && b != 0x7F ? (wchar_t)b : L'?';
  }
  return w;
}

std::wstring lineText(size_t line) { return L"第 " + std::to_wstring(line) + L" 行："; }

// The sections of a drawing in the order they are written.
int sectionRank(std::string_view name) {
  static constexpr std::string_view kOrder[] = {"HEADER",   "CLASSES", "TABLES",         "BLOCKS",
                                                "ENTITIES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"};
  for (int i = 0; i < (int)std::size(kOrder); ++i)
    if (kOrder[i] == name) return i;
  return -1;
}

// Follows the records that open and close sections, tables and blocks; each fault it meets
// is reported through fault() and the drawing's structure taken as repaired.
class Structure {
 public:
  template <class Fault>
  void record(std::string_view type, size_t line, Fault&& fault) {
    if (m_wantName) {
      fault(lineText(m_sectionLine) + L"SECTION 之后缺少段名");
      m_wantName = false;
    }
    if (type == "SECTION") {
      if (m_inSection) fault(lineText(line) + L"段 " + shown(m_section) + L" 没有以 ENDSEC 结束");
      closeSection();
      m_inSection = true;
      m_wantName = true;
      m_sectionLine = line;
      return;
    }
    if (type == "EOF") {
      if (m_inSection) fault(lineText(line) + L"段 " + shown(m_section) + L" 没有以 ENDSEC 结束");
      closeSection();
      return;
    }
    if (!m_inSection) {
      fault(lineText(line) + L"记录 " + shown(type) + L" 不在任何段内");
      return;
    }
    if (type == "ENDSEC") {
      if (m_open) fault(openText(line));
      closeSection();
      return;
    }
    if (m_section == "TABLES") {
      if (type == "TABLE") {
        if (m_open) fault(openText(line));
        m_open = true;
        m_openLine = line;
      } else if (type == "ENDTAB") {
        if (!m_open) fault(lineText(line) + L"多余的 ENDTAB");
        m_open = false;
      }
    } else if (m_section == "BLOCKS") {
      if (type == "BLOCK") {
        if (m_open) fault(openText(line));
        m_open = true;
        m_openLine = line;
      } else if (type == "ENDBLK") {
        if (!m_open) fault(lineText(line) + L"多余的 ENDBLK");
        m_open = false;
      }
    }
  }

  // A group other than "0": a section's name, or a group of the record being read.
  template <class Fault>
  void group(int code, std::string_view value, size_t line, Fault&& fault) {
    if (m_wantName) {
      m_wantName = false;
      if (code == 2) {
        nameSection(trim(value), m_sectionLine, fault);
        return;
      }
      fault(lineText(m_sectionLine) + L"SECTION 之后缺少段名");
      return;
    }
    if (!m_inSection && code != 999) fault(lineText(line) + L"组码 " + std::to_wstring(code) + L" 不在任何段内");
  }

  bool inSection() const { return m_inSection; }
  // A group here could be a fault or name a section: outside a section, or right after SECTION.
  // Elsewhere only the records that open and close sections, tables and blocks change anything.
  bool watchesEveryGroup() const { return m_wantName || !m_inSection; }
  std::string_view section() const { return m_section; }

 private:
  template <class Fault>
  void nameSection(std::string_view name, size_t line, Fault&& fault) {
    m_section = name;
    int rank = sectionRank(name);
    if (rank < 0) return;
    if (m_seen & (1u << rank)) {
      fault(lineText(line) + L"段 " + shown(name) + L" 重复出现");
    } else if (rank < m_lastRank) {
      fault(lineText(line) + L"段 " + shown(name) + L" 的位置不对，应在段 " + shown(m_lastName) + L" 之前");
    }
    m_seen |= 1u << rank;
    if (rank > m_lastRank) {
      m_lastRank = rank;
      m_lastName = name;
    }
  }
  std::wstring openText(size_t line) const {
    bool table = m_section == "TABLES";
    return lineText(line) + L"第 " + std::to_wstring(m_openLine) +
           (table ? L" 行开始的表没有以 ENDTAB 结束" : L" 行开始的块没有以 ENDBLK 结束");
  }
  void closeSection() {
    m_inSection = m_open = m_wantName = false;
    m_section.clear();
  }

  bool m_inSection = false, m_wantName = false, m_open = false;
  // (copies: the text before the cut's position may be given back while it goes on)
  std::string m_section, m_lastName;
  size_t m_sectionLine = 0, m_openLine = 0;
  int m_lastRank = -1;
  unsigned m_seen = 0;
};

// What a cut does with each fault it meets: read strictly, the first is the error and the cut
// fails; recovering, each is listed (when a list is given) and the cut goes on.
struct Faults {
  Faults(bool recover, std::wstring& error, std::vector<std::wstring>* skipped)
      : recover(recover), error(error), skipped(skipped) {}
  void operator()(std::wstring reason) {
    if (!recover) {
      if (!failed) error = std::move(reason);
      failed = true;
    } else if (skipped) {
      skipped->push_back(std::move(reason));
    }
  }
  bool recover;
  std::wstring& error;
  std::vector<std::wstring>* skipped;
  bool failed = false;
};

}  // namespace

struct DxfTags::CutAhead {
  std::atomic<size_t> published{0};  // groups cut, told at each record
  std::atomic<bool> done{false};
  std::atomic<bool> stop{false};
  bool whole = false;  // (both written before done is told)
  std::wstring error;
  std::thread thread;
};

void DxfTags::releaseBefore(size_t i) {
  // While the text is cut on its thread, the groups told so far, and the text they lie in, are
  // the reader's: what it has read past goes back as it would once the cut is done (the cut
  // only writes past them, and reads the text ahead of them), short of the large page the cut
  // writes in. The text and the groups are then never held whole at once, however far ahead of
  // the reader the cut runs.
  if (m_cut) {
    if (!m_cut->done.load(std::memory_order_acquire)) {
      giveBackBefore(i, m_ready);
      return;
    }
    joinCut();
  }
  giveBackBefore(i, m_tags.size());
}

void DxfTags::giveBackBefore(size_t i, size_t count) {
  if (i >= count) return;
  m_tags.releaseBefore(i, count);
  if (!m_releasable) return;
  // A text of two large pages or more, read into memory of its own, lies in large pages up to the
  // last one it fills whole: given back in whole ones (giving back part of one splits it). Its
  // tail past them, and a smaller text, lie in small pages, given back in small steps.
  const uintptr_t begin = (uintptr_t)m_text.data();
  const uintptr_t largeEnd =
      largePages(m_text.size()) ? (begin + m_text.size()) & ~(DxfTagBuffer::kReleaseStep - 1) : begin;
  m_released = DxfTagBuffer::giveBackRead(begin, m_released, m_tags[i].offset, largeEnd);
}

void DxfTags::releaseAll() {
  if (m_cut) {
    if (!m_cut->done.load(std::memory_order_acquire)) return;
    joinCut();
  }
  m_tags.releaseAll();
  if (!m_releasable || m_text.empty()) return;
  // The text's own pages: from the first one it fills from its start, to the end of the page it
  // ends in (the text is the reader's own, to the end of its last page).
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t begin = (uintptr_t)m_text.data();
  const uintptr_t from = (begin + page - 1) & ~(page - 1);
  const uintptr_t to = (begin + m_text.size() + page - 1) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  m_released = m_text.size();
}


namespace {
std::atomic<size_t> g_cutAheadFrom{DxfTags::kCutAheadFrom};
}  // namespace

void DxfTags::setCutAheadFrom(size_t bytes) { g_cutAheadFrom.store(bytes, std::memory_order_relaxed); }

DxfTags::DxfTags() = default;

DxfTags::~DxfTags() {
  if (!m_cut) return;
  m_cut->stop.store(true, std::memory_order_relaxed);
  m_cut->thread.join();
}

bool DxfTags::prepare(std::string_view text, std::wstring& error, size_t& room) {
  m_text = text;
  m_tags.clear();
  m_ready = 0;
  m_records = 0;
  m_maxHandle = 0;
  m_released = 0;
  m_piecesCut = 1;
  m_cutWhole = true;
  m_cutFault.clear();
  error.clear();
  if (text.size() > kMaxText) {
    error = L"图形文件太大，无法读入";
    return false;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = L"图形文件是空的";
    return false;
  }
  // A group takes at least three bytes ("0\nX").
  room = text.size() / 3 + 2;
  if (!m_tags.reserve(room, largePages(text.size()))) {
    error = L"内存不足，无法读入图形";
    return false;
  }
  return true;
}

bool DxfTags::startRead(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped) {
  std::wstring ended;
  finishCut(ended);  // (one before, not waited for: what it cut is dropped)
  const unsigned pieces = m_pieces ? m_pieces : DxfChunkedCut::piecesFor(text.size());
  if (recover || pieces > 1 || text.size() < g_cutAheadFrom.load(std::memory_order_relaxed) ||
      ktn::process::AllowedProcessors() < 2)
    return read(text, recover, error, skipped);
  size_t room = 0;
  if (!prepare(text, error, room)) return false;
  m_cut = std::make_unique<CutAhead>();
  CutAhead* cut = m_cut.get();
  try {
    cut->thread = std::thread([this, cut, text, room] {
      std::wstring fault;
      bool whole = false;
      try {
        whole = cutInOnePass(text, false, fault, nullptr, room);
      } catch (const std::bad_alloc&) {
        fault = L"内存不足，无法读入图形";
      }
      cut->whole = whole;
      cut->error = std::move(fault);
      if (whole) cut->published.store(m_tags.size(), std::memory_order_release);
      cut->done.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // No thread: the text is cut here and now.
    m_cut.reset();
    return read(text, recover, error, skipped);
  }
  return true;
}

bool DxfTags::finishCut(std::wstring& error) {
  if (m_cut) joinCut();
  if (!m_cutWhole) error = m_cutFault;
  return m_cutWhole;
}

void DxfTags::joinCut() {
  m_cut->thread.join();
  m_cutWhole = m_cut->whole;
  m_cutFault = std::move(m_cut->error);
  m_cut.reset();
  m_ready = m_tags.size();
  if (m_whenCut) std::exchange(m_whenCut, nullptr)();
}

void DxfTags::whenCut(std::function<void()> then) {
  if (m_cut)
    m_whenCut = std::move(then);
  else if (then)
    then();
}

bool DxfTags::waitFor(size_t i) const {
  for (unsigned turn = 0;; ++turn) {
    // (the count told last is the whole text's once the cut is done)
    const bool done = m_cut->done.load(std::memory_order_acquire);
    const size_t cut = m_cut->published.load(std::memory_order_acquire);
    if (cut > m_ready) m_ready = cut;
    if (i < m_ready) return true;
    if (done) return false;
    if (turn < 64) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
}

bool DxfTags::read(std::string_view text, bool recover, std::wstring& error, std::vector<std::wstring>* skipped) {
  std::wstring ended;
  finishCut(ended);
  size_t room = 0;
  if (!prepare(text, error, room)) return false;
  bool whole = readPrepared(text, recover, error, skipped, room);
  m_ready = m_tags.size();
  return whole;
}

bool DxfTags::readPrepared(std::string_view text, bool recover, std::wstring& error,
                           std::vector<std::wstring>* skipped, size_t room) {
  Faults fault(recover, error, skipped);
  bool& failed = fault.failed;

  Structure structure;
  DxfChunkedCut::Outcome cut;
  const unsigned pieces = m_pieces ? m_pieces : DxfChunkedCut::piecesFor(text.size());
  if (pieces > 1 && DxfChunkedCut::cut(text, m_tags.writable(), room, pieces, cut, m_piecesInTurn)) {
    m_tags.setSize(cut.tags);
    m_piecesCut = (unsigned)cut.pieces;
    m_records = cut.records;
    m_maxHandle = cut.maxHandle;
    // Every group was whole and well formed, two lines each: group i starts on line 2i + 1. Only
    // the structure is left to check, in order: the records that open and close sections, tables
    // and blocks, the name after each SECTION, and whatever lies outside a section.
    size_t next = 0;  // in cut.structural
    for (size_t i = 0; i < cut.tags && !failed;) {
      const DxfTag& t = m_tags[i];
      if (t.code == 0)
        structure.record(trim(valueOf(t)), 2 * i + 1, fault);
      else
        structure.group(t.code, valueOf(t), 2 * i + 1, fault);
      ++i;
      if (structure.watchesEveryGroup()) continue;
      while (next < cut.structural.size() && cut.structural[next] < i) ++next;
      i = next < cut.structural.size() ? cut.structural[next] : cut.tags;
    }
    m_tags.trimRoom();
    return !failed;
  }
  return cutInOnePass(text, recover, error, skipped, room);
}

bool DxfTags::cutInOnePass(std::string_view text, bool recover, std::wstring& error,
                           std::vector<std::wstring>* skipped, size_t room) {
  const NumericCodes& numeric = NumericCodes::instance();
  Faults fault(recover, error, skipped);
  bool& failed = fault.failed;

  Structure structure;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  DxfLineEnds lineEnds(begin, end);
  lineEnds.startTurns(p);
  size_t line = 1;  // of the group code at p
  size_t lastRecord = 0, lastRecordLine = 0;
  // The header variable named last: its group and line.
  size_t lastVariable = 0, lastVariableLine = 0;
  // The largest handle before the last record: what stands when that record is left out.
  uint64_t maxBeforeLastRecord = 0;
  bool eof = false;
  // The code of the group cut last (the groups behind the reader may be given back while the
  // text is cut on its thread: none is read again here).
  int lastCode = -1;
  // (a large text's groups have their pages had ahead of them while they are cut)
  std::optional<DxfTagBuffer::Ahead> ahead;
  ahead.emplace(m_tags);
  while (p < end && !failed) {
    const char* codeEnd = lineEnds.nextInTurn();
    if (!codeEnd || codeEnd + 1 >= end) {
      // The text ends after a group code, with no value: cut short.
      std::string_view c = trim(std::string_view(p, (codeEnd ? codeEnd : end) - p));
      if (!c.empty() && c.back() == '\r') c.remove_suffix(1);
      if (trim(c).empty()) break;  // blank lines at the end
      fault(lineText(line) + L"文件在组码 " + shown(trim(c)) + L" 之后中断，缺少它的值");
      break;
    }
    const char* v = codeEnd + 1;
    const char* valueEnd = lineEnds.nextInTurn();
    const char* next = valueEnd ? valueEnd + 1 : end;
    if (!valueEnd) valueEnd = end;
    size_t codeLine = line;
    line += 2;

    // The group code: a number, blanks around it allowed.
    const char* c = p;
    const char* ce = codeEnd;
    p = next;
    int code = 0;
    if (!parseCode(c, ce, code)) {
      fault(lineText(codeLine) + L"组码 \"" + shown(std::string_view(c, ce - c)) + L"\" 不是数字");
      continue;
    }
    if (!knownCode(code)) {
      fault(lineText(codeLine) + L"组码 " + std::to_wstring(code) + L" 不存在");
      continue;
    }

    const char* ve = valueEnd;
    if (ve > v && ve[-1] == '\r') --ve;
    std::string_view value(v, ve - v);
    if (numeric(code) && !isNumber(value)) {
      fault(lineText(codeLine + 1) + L"组码 " + std::to_wstring(code) + L" 的值 \"" + shown(value) + L"\" 不是数字");
      continue;
    }
    if (code == 0) {
      std::string_view type = trim(value);
      structure.record(type, codeLine, fault);
      if (failed) break;
      lastRecord = m_tags.size();
      lastRecordLine = codeLine;
      maxBeforeLastRecord = m_maxHandle;
      ++m_records;
      if (m_tags.size() == room) break;
      m_tags.push_back({0, (uint16_t)std::min<size_t>(value.size(), DxfTag::kLongValue), (uint32_t)(v - begin)});
      lastCode = 0;
      if (m_cut) {
        // Cut on a thread of its own: the groups so far are told to the reader, and the cut
        // stops when it is no longer wanted.
        m_cut->published.store(m_tags.size(), std::memory_order_release);
        if (m_cut->stop.load(std::memory_order_relaxed)) {
          error = L"图形的读入已中止";
          return false;
        }
      }
      if (type == "EOF") {
        eof = true;
        break;
      }
      continue;
    }
    if (structure.watchesEveryGroup()) structure.group(code, value, codeLine, fault);
    if (m_tags.size() == room) break;
    if (code == DxfCode::kVariable) {
      lastVariable = m_tags.size();
      lastVariableLine = codeLine;
    }
    if ((code == DxfCode::kHandle || code == DxfCode::kDimStyleHandle) &&
        lastCode != DxfCode::kVariable)
      m_maxHandle = std::max<uint64_t>(m_maxHandle, DxfValue::handle(value).value());
    m_tags.push_back(
        {(int16_t)code, (uint16_t)std::min<size_t>(value.size(), DxfTag::kLongValue), (uint32_t)(v - begin)});
    lastCode = code;
  }
  ahead.reset();
  if (failed) return false;
  if (!eof) {
    // Cut short: the record at the end may lack groups.
    std::wstring where = structure.inSection()
                             ? L"段 " + shown(structure.section()) + L" 中断，文件不完整（缺少 ENDSEC 和 EOF）"
                             : std::wstring(L"文件不完整，缺少结尾的 EOF");
    fault(lineText(line > 1 ? line - 1 : 1) + where);
    if (failed) return false;
    // Only what was read whole is kept: the record at the end (a table's or block's head, a
    // section whose name may be cut, its end with a handle cut) is left out, or, in the header,
    // the variable at the end, whose name or value may be cut.
    if (lastRecord < m_tags.size()) {
      std::string_view type = trim(value(lastRecord));
      bool inHeader = type == "SECTION" && structure.section() == "HEADER";
      if (inHeader && lastVariable > lastRecord) {
        fault(lineText(lastVariableLine) + L"标题变量 " + shown(trim(value(lastVariable))) +
              L" 在文件结尾处中断，已跳过");
        m_tags.shrink(lastVariable);
      } else if (type != "ENDSEC" && type != "ENDTAB") {
        fault(lineText(lastRecordLine) + L"记录 " + shown(type) + L" 在文件结尾处中断，已跳过");
        m_tags.shrink(lastRecord);
        m_maxHandle = maxBeforeLastRecord;
        --m_records;
      }
    }
  }
  if (m_tags.empty()) {
    error = L"图形文件中没有能读的内容";
    return false;
  }
  m_tags.trimRoom();
  return true;
}
