// What the fuzz targets share: a scratch folder of the process and files
// written from the fuzzer's bytes.
#pragma once

#include <win/CodePage.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace fuzz {

namespace fs = std::filesystem;

// A folder of this process below the temporary folder, made on first use and
// removed at exit.
inline const fs::path& ScratchFolder() {
  static const fs::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ktn-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchFolder(), ec);
    });
    return fs::path(pattern);
  }();
  return folder;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The wide form of a path, as the suite's calls take it.
inline std::wstring Wide(const fs::path& path) { return CodePage::FromUtf8(path.string()); }

// A file of the scratch folder holding the bytes, by its wide name.
inline std::wstring ScratchFile(const char* name, std::string_view bytes) {
  fs::path path = ScratchFolder() / name;
  WriteFile(path, bytes);
  return Wide(path);
}

// The input cut at its first NUL byte: the part before it and the rest.
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view bytes) {
  size_t nul = bytes.find('\0');
  if (nul == std::string_view::npos) return {bytes, std::string_view()};
  return {bytes.substr(0, nul), bytes.substr(nul + 1)};
}

// The stack of a thread of the suite's own platform (1 MB), four times over
// for AddressSanitizer's larger frames: the fuzz targets are built with it.
constexpr size_t kThreadStack = size_t(4) << 20;

// Runs work on a thread with a stack of that size and waits for it: a reader
// that recurses once per level of its input must stop at a depth that fits
// the stack a thread of the suite's own platform has. The thread is started
// with the first input and serves every later one (starting a thread of that
// stack costs more than most inputs take to read); one size per process.
class StackThread {
 public:
  explicit StackThread(size_t stackBytes) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    if (pthread_create(&m_thread, &attr, &StackThread::Serve, this) != 0) std::abort();
    pthread_attr_destroy(&attr);
  }
  void Run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work = &work;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_work == nullptr; });
  }

 private:
  static void* Serve(void* self) {
    auto& t = *static_cast<StackThread*>(self);
    std::unique_lock<std::mutex> lock(t.m_mutex);
    for (;;) {
      t.m_changed.wait(lock, [&] { return t.m_work != nullptr; });
      (*t.m_work)();
      t.m_work = nullptr;
      t.m_changed.notify_all();
    }
    return nullptr;
  }

  pthread_t m_thread{};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  const std::function<void()>* m_work = nullptr;
};

inline void RunOnStack(size_t stackBytes, const std::function<void()>& work) {
  static StackThread* thread = new StackThread(stackBytes);  // serves until the process ends
  thread->Run(work);
}

}  // namespace fuzz
