#include "cad/CadDxfReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <win/CodePage.h>
#include <win/Paths.h>

#include "dxf/DxfDrawingReader.h"
#include "dxf/DxfFileText.h"

namespace {

constexpr unsigned long long kDefaultMaxBytes = 2ull << 30;

std::wstring sizeText(unsigned long long bytes) { return std::to_wstring(bytes) + L" 字节"; }

// The first line of a text that is a drawing is a group code: a stream that starts otherwise
// (zeros, binary data) is refused before more of it is read.
bool startsLikeDxf(std::string_view head) {
  size_t e = head.find('\n');
  if (e == std::string_view::npos) return head.size() < 64;
  std::string_view first = head.substr(0, e);
  bool digit = false;
  for (char c : first) {
    if (std::isdigit((unsigned char)c))
      digit = true;
    else if (c != ' ' && c != '\t' && c != '\r' && c != '-' && c != '\xEF' && c != '\xBB' && c != '\xBF')
      return false;
  }
  return digit;
}

// The work the next read starts beside it, and the thread it runs on once started.
std::mutex g_besideLock;
std::function<void()> g_besideWork;
std::thread g_beside;

void startWorkBesideReading() {
  std::lock_guard<std::mutex> lock(g_besideLock);
  if (!g_besideWork || g_beside.joinable()) return;
  try {
    g_beside = std::thread(std::move(g_besideWork));
  } catch (const std::system_error&) {
    // No thread: what the work would have had ready is had when first needed.
  }
  g_besideWork = nullptr;
}

}  // namespace

void CadDxfReader::setWorkBesideReading(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(g_besideLock);
  g_besideWork = std::move(work);
}

void CadDxfReader::finishWorkBesideReading() {
  std::thread running;
  {
    std::lock_guard<std::mutex> lock(g_besideLock);
    g_besideWork = nullptr;
    running = std::move(g_beside);
  }
  if (running.joinable()) running.join();
}

unsigned long long CadDxfReader::maxBytes() {
  const char* env = std::getenv("KTN_DXF_MAX_BYTES");
  if (!env || !*env) return kDefaultMaxBytes;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(env, &end, 10);
  if (errno != 0 || end == env || *end != '\0' || v == 0) return kDefaultMaxBytes;
  return v;
}

Acad::ErrorStatus CadDxfReader::readString(const std::string& bytes) {
  m_error.clear();
  m_notes.clear();
  if (bytes.size() > maxBytes()) {
    m_error = L"图形太大（" + sizeText(bytes.size()) + L"），超过上限 " + sizeText(maxBytes()) +
              L"（环境变量 KTN_DXF_MAX_BYTES）";
    return Acad::eCannotOpenFile;
  }
  return readText(bytes);
}

Acad::ErrorStatus CadDxfReader::refuseByHead(std::string_view head, const std::wstring& name, bool file) {
  if (head.size() >= 6 && head.substr(0, 4) == "AC10" && std::isdigit((unsigned char)head[4])) {
    m_error = L"无法打开二进制 DWG 图形文件（仅支持 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  if (head.substr(0, 18) == "AutoCAD Binary DXF") {
    m_error = L"无法打开二进制 DXF 文件（仅支持文本 DXF 格式）";
    return Acad::eDwgNotRecognized;
  }
  // A drawing file is text: a NUL byte is never in one. Only its offset is told, none of the
  // bytes. (Bytes handed over in memory go on to the reader, which tells where they fail.)
  size_t nul = file ? head.substr(0, kHeadBytes).find('\0') : std::string_view::npos;
  if (nul != std::string_view::npos) {
    m_error = L"无法打开图形：" + (name.empty() ? std::wstring() : name + L" ") + L"不是文本文件（偏移 " +
              std::to_wstring(nul) + L" 处是空字节）";
    return Acad::eDwgNotRecognized;
  }
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfReader::readText(std::string_view data, bool releasable) {
  if (Acad::ErrorStatus es = refuseByHead(data, L"", false); es != Acad::eOk) return es;
  if (data.size() >= 3 && (unsigned char)data[0] == 0xEF && (unsigned char)data[1] == 0xBB &&
      (unsigned char)data[2] == 0xBF)
    data.remove_prefix(3);
  DxfDrawingReader reader(m_db, data);
  reader.setTextReleasable(releasable);
  std::wstring error;
  auto refuse = [&](const std::wstring& error) {
    m_error = L"无法打开图形：" + error;
    if (!m_recover && !m_notes.empty()) m_notes.clear();
    if (!m_recover && data.size() > 0 && error.rfind(L"第 ", 0) == 0)
      m_error += L"\n图形不完整或已损坏；RECOVER 命令可打开其中能读的部分";
    return Acad::eBadDxfSequence;
  };
  if (!reader.tokenize(error, m_recover, &m_notes)) return refuse(error);
  reader.whenCut(&startWorkBesideReading);
  try {
    reader.run();
  } catch (const DxfDrawingReader::CutRefused& refused) {
    // Found while the text was read: what was read is dropped, as below.
    m_db->clearAll();
    m_db->ensureDefaults();
    return refuse(refused.error);
  } catch (const DxfDrawingReader::HandlesSpent&) {
    // What was read is dropped: the database holds an empty drawing rather than part of this one.
    m_db->clearAll();
    m_db->ensureDefaults();
    m_error = L"无法打开图形：图形的句柄已用到最大值 FFFFFFFFFFFFFFFF，其中的对象无法都得到句柄";
    return Acad::eHandleExists;
  }
  const std::vector<std::wstring>& changed = reader.notes();
  m_notes.insert(m_notes.end(), changed.begin(), changed.end());
  return Acad::eOk;
}

Acad::ErrorStatus CadDxfReader::readFile(const ACHAR* fileName) {
  m_error.clear();
  m_notes.clear();
  std::wstring name = fileName ? fileName : L"";
  int fd = ::open(ktn::paths::Native(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    m_error = (missing ? L"找不到图形文件: " : L"无法打开图形文件: ") + name;
    return missing ? Acad::eFileNotFound : Acad::eCannotOpenFile;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    m_error = L"无法打开图形文件: " + name;
    return Acad::eCannotOpenFile;
  }
  if (S_ISDIR(st.st_mode)) {
    m_error = L"无法打开图形：" + name + L" 是文件夹，不是图形文件";
    return Acad::eCannotOpenFile;
  }
  const unsigned long long limit = maxBytes();
  auto tooLarge = [&](const std::wstring& size) {
    m_error = L"无法打开图形：" + name + L" 太大（" + size + L"），超过上限 " + sizeText(limit) +
              L"（环境变量 KTN_DXF_MAX_BYTES）";
    return Acad::eCannotOpenFile;
  };
  if (S_ISREG(st.st_mode)) {
    if ((unsigned long long)st.st_size > limit) return tooLarge(sizeText((unsigned long long)st.st_size));
    // What is plainly no drawing is refused by its first bytes, before the file is read.
    char head[kHeadBytes];
    ssize_t got = 0;
    do got = ::pread(fd, head, sizeof head, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      m_error = L"无法读取图形文件: " + name;
      return Acad::eCannotOpenFile;
    }
    if (Acad::ErrorStatus es = refuseByHead(std::string_view(head, (size_t)got), name, true); es != Acad::eOk)
      return es;
    DxfFileText file;
    if (!file.open(fd, (size_t)st.st_size, m_mostCopied)) {
      m_error = L"无法读取图形文件: " + name;
      return Acad::eCannotOpenFile;
    }
    // The text is the reader's own, copied or mapped: what it has read past is given back as it
    // goes on, so a large drawing's text is not held whole beside the objects made from it.
    return readText(file.text(), true);
  }
  // A pipe or a device: read as it comes, up to the limit; what does not start as a drawing
  // is refused at once.
  std::string data;
  char buf[1 << 16];
  auto notDxf = [&] {
    std::string_view d(data);
    return !startsLikeDxf(d) && d.substr(0, 4) != "AC10" && d.substr(0, 18) != "AutoCAD Binary DXF";
  };
  bool checked = false, headChecked = false;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      m_error = L"无法读取图形文件: " + name;
      return Acad::eCannotOpenFile;
    }
    if (n == 0) break;
    if (data.size() + (size_t)n > limit) return tooLarge(L"超过 " + sizeText(limit));
    data.append(buf, (size_t)n);
    if (!headChecked && data.size() >= kHeadBytes) {
      headChecked = true;
      if (Acad::ErrorStatus es = refuseByHead(data, name, true); es != Acad::eOk) return es;
    }
    if (!checked && data.size() >= 4096) {
      checked = true;
      if (notDxf()) break;
    }
  }
  if (Acad::ErrorStatus es = refuseByHead(data, name, true); es != Acad::eOk) return es;
  if (!data.empty() && notDxf()) {
    m_error = L"无法打开图形：" + name + L" 不是 DXF 文本";
    return Acad::eDwgNotRecognized;
  }
  return readText(data);
}
