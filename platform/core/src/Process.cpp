/*
 * Starts and tracks child processes behind Windows-style process handles. CreateProcessW splits
 * the command line into a Launch. Start either hands the launch to an installed recorder, or finds
 * the program and spawns it with posix_spawn. The resulting ProcessObject is registered as a
 * handle; it reaps the child with waitpid under its mutex and caches the exit code that Wait,
 * GetExitCodeProcess and TerminateProcess share. A ThreadOfProcess handle only forwards waits to
 * the same object.
 */
#include <win/Process.h>

#include <win/CodePage.h>
#include <win/Paths.h>
#include <win/String.h>

#include <sched.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex g_recorderLock;
// Installed by SetLaunchRecorder; while it is set, Start calls it instead of spawning anything.
ktn::process::LaunchRecorder g_recorder;

class ProcessObject : public ktn::KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : m_pid(pid) {}
  // A recorded launch: already ended with its code.
  explicit ProcessObject(DWORD exitCode) : m_pid(0), m_done(true), m_code(exitCode) {}

  // INFINITE blocks in waitid. A finite timeout polls Reap every 2 ms until the child ends or the
  // deadline passes, so a timeout of 0 checks exactly once.
  DWORD Wait(DWORD timeoutMs) override {
    if (timeoutMs == INFINITE) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        if (Reap(WNOHANG)) return WAIT_OBJECT_0;
      }
      // Waits for the end without the lock and without collecting the status,
      // so other threads may read the exit code or end the process meanwhile.
      siginfo_t info;
      // WNOWAIT leaves the child waitable, so its status is still there for Reap(0) once the lock
      // is taken again.
      while (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
      }
      std::lock_guard<std::mutex> guard(m_lock);
      Reap(0);
      return WAIT_OBJECT_0;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(m_lock);
        if (Reap(WNOHANG)) return WAIT_OBJECT_0;
      }
      if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Reports STILL_ACTIVE while the child runs, and returns true in every case.
  bool ExitCode(DWORD& code) {
    std::lock_guard<std::mutex> guard(m_lock);
    code = Reap(WNOHANG) ? m_code : STILL_ACTIVE;
    return true;
  }

  // Ending a process that has already ended fails with ERROR_ACCESS_DENIED. After SIGKILL, Reap(0)
  // waits for the child, and the requested code then replaces the 128-plus-signal code that Reap
  // recorded.
  bool Terminate(UINT code) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Reap(WNOHANG)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    kill(m_pid, SIGKILL);
    Reap(0);
    m_code = code;
    return true;
  }

  // Nobody can wait any more: a child still running is reaped when it ends,
  // so no zombie stays behind.
  ~ProcessObject() override {
    if (m_done || m_pid <= 0) return;
    pid_t pid = m_pid;
    // The thread is detached so the destructor never blocks on a running child.
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }

  DWORD Pid() const { return static_cast<DWORD>(m_pid); }

 private:
  // Collects the child's status; true when it has ended.
  bool Reap(int flags) {
    // Once done, later calls return at once without calling waitpid again.
    if (m_done) return true;
    int status = 0;
    pid_t r;
    do {
      r = waitpid(m_pid, &status, flags);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    m_done = true;
    // A waitpid failure other than EINTR still marks the process done, with code 0. A child killed
    // by a signal gets 128 plus the signal number, so SIGKILL gives 137.
    if (r < 0)
      m_code = 0;
    else if (WIFEXITED(status))
      m_code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
      m_code = static_cast<DWORD>(128 + WTERMSIG(status));
    return true;
  }

  std::mutex m_lock;
  pid_t m_pid;
  bool m_done = false;
  DWORD m_code = STILL_ACTIVE;
};

// A stand-in for the primary thread handle of a started process.
class ThreadOfProcess : public ktn::KernelObject {
 public:
  // Shares ownership of the process object, so waits through this handle reach the same reaped
  // state and exit code.
  explicit ThreadOfProcess(std::shared_ptr<ProcessObject> p) : m_process(std::move(p)) {}
  DWORD Wait(DWORD timeoutMs) override { return m_process->Wait(timeoutMs); }

 private:
  std::shared_ptr<ProcessObject> m_process;
};

// True only for a regular file with an execute bit set that this process may execute.
bool IsProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

namespace ktn::process {

// Follows Windows command-line rules. The program name ends at the next quote or blank, with no
// escapes. In later arguments, 2n backslashes before a quote give n backslashes and the quote
// toggles quoting, 2n+1 give n backslashes and a literal quote, and backslashes elsewhere are
// kept. Example: the input a\\"b c" gives the single argument a\b c.
std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> args;
  size_t i = 0, n = line.size();
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  while (i < n && blank(line[i])) ++i;
  if (i >= n) return args;
  // The program name: no backslash escapes.
  std::wstring program;
  if (line[i] == L'"') {
    ++i;
    while (i < n && line[i] != L'"') program += line[i++];
    // Text right after the closing quote, as in "a"b, is not part of the name; it starts the next
    // argument.
    if (i < n) ++i;
  } else {
    while (i < n && !blank(line[i])) program += line[i++];
  }
  args.push_back(program);
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == L'\\') {
        size_t slashes = 0;
        while (i < n && line[i] == L'\\') ++slashes, ++i;
        if (i < n && line[i] == L'"') {
          arg.append(slashes / 2, L'\\');
          if (slashes % 2) {
            arg += L'"';
            ++i;
          }
        } else {
          arg.append(slashes, L'\\');
        }
      } else if (line[i] == L'"') {
        // "" inside a quoted group is a literal quote.
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg += L'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

// Returns the old recorder so a caller can restore it; an empty function turns recording off.
LaunchRecorder SetLaunchRecorder(LaunchRecorder recorder) {
  std::lock_guard<std::mutex> guard(g_recorderLock);
  LaunchRecorder previous = std::move(g_recorder);
  g_recorder = std::move(recorder);
  return previous;
}

bool HasLaunchRecorder() {
  std::lock_guard<std::mutex> guard(g_recorderLock);
  return static_cast<bool>(g_recorder);
}

// A name ending in .exe is also tried without that suffix. A name with a separator or colon is
// mapped with Native and checked on its own. A bare name is looked for in this program's folder,
// then the current folder, then each non-empty PATH entry. Returns an empty string when nothing
// executable is found.
std::string FindProgram(const std::wstring& program) {
  if (program.empty()) return std::string();
  std::vector<std::wstring> names{program};
  if (program.size() > 4 && _wcsicmp(program.c_str() + program.size() - 4, L".exe") == 0)
    names.push_back(program.substr(0, program.size() - 4));
  for (const std::wstring& name : names) {
    if (name.find_first_of(L"\\/:") != std::wstring::npos) {
      std::string native = ktn::paths::Native(name);
      if (IsProgram(native)) return native;
      continue;
    }
    std::string utf8 = CodePage::ToUtf8(name);
    std::vector<std::string> folders{ktn::paths::SelfFolder(), "."};
    if (const char* path = std::getenv("PATH")) {
      std::string p(path);
      size_t start = 0;
      for (;;) {
        size_t colon = p.find(':', start);
        folders.push_back(p.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
      }
    }
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      std::string candidate = folder + "/" + utf8;
      if (IsProgram(candidate)) return candidate;
    }
  }
  return std::string();
}

// The recorder is copied under the lock and called outside it, so it may itself call
// SetLaunchRecorder. A recorder that returns no code fails with ERROR_FILE_NOT_FOUND; one that
// returns a code yields a handle to a process that has already ended with it.
HANDLE Start(const Launch& launch) {
  LaunchRecorder recorder;
  {
    std::lock_guard<std::mutex> guard(g_recorderLock);
    recorder = g_recorder;
  }
  if (recorder) {
    std::optional<DWORD> code = recorder(launch);
    if (!code) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    return ktn::RegisterHandle(std::make_shared<ProcessObject>(*code));
  }
  std::string program = FindProgram(launch.program);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // argv[0] is the resolved native path, not the name the caller gave.
  std::vector<std::string> argv{program};
  for (const std::wstring& a : launch.arguments) argv.push_back(CodePage::ToUtf8(a));
  std::vector<char*> args;
  // These pointers point into the strings in argv, which must stay alive until posix_spawn
  // returns.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string directory;
  if (!launch.directory.empty()) {
    directory = ktn::paths::Native(launch.directory);
    struct stat st;
    // A working directory that is missing or not a folder fails before anything is spawned.
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      posix_spawn_file_actions_destroy(&actions);
      SetLastError(267 /* ERROR_DIRECTORY */);
      return nullptr;
    }
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  pid_t pid = 0;
  int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    // Only ENOENT and EACCES get their own codes; every other spawn error is reported as a bad
    // executable format.
    SetLastError(err == ENOENT   ? ERROR_FILE_NOT_FOUND
                 : err == EACCES ? ERROR_ACCESS_DENIED
                                 : 193 /* ERROR_BAD_EXE_FORMAT */);
    return nullptr;
  }
  return ktn::RegisterHandle(std::make_shared<ProcessObject>(pid));
}

// Counts the CPUs in the calling thread's affinity mask, falling back to hardware_concurrency and
// then to 1.
unsigned AllowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return (unsigned)n;
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1u;
}

}  // namespace ktn::process

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR currentDirectory, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  std::vector<std::wstring> args = ktn::process::SplitCommandLine(commandLine ? commandLine : L"");
  ktn::process::Launch launch;
  // With an application name, the first token of the command line is only argv[0] and is dropped;
  // without one, that token names the program.
  if (applicationName && *applicationName) {
    launch.program = applicationName;
    if (!args.empty()) args.erase(args.begin());
  } else {
    if (args.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    launch.program = args.front();
    args.erase(args.begin());
  }
  launch.arguments = std::move(args);
  if (currentDirectory) launch.directory = currentDirectory;
  HANDLE process = ktn::process::Start(launch);
  if (!process) return FALSE;
  auto object = ktn::LookupHandleAs<ProcessObject>(process);
  if (info) {
    info->hProcess = process;
    info->hThread = ktn::RegisterHandle(std::make_shared<ThreadOfProcess>(object));
    info->dwProcessId = object->Pid();
    // The thread id is reported as the process id.
    info->dwThreadId = object->Pid();
  } else {
    // With no info to receive it, the process handle is closed at once; the child is not signalled
    // by this.
    CloseHandle(process);
  }
  return TRUE;
}

// Fails with ERROR_INVALID_HANDLE for a handle that is not a process or a null output pointer.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = ktn::LookupHandleAs<ProcessObject>(process);
  if (!object || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->ExitCode(*exitCode) ? TRUE : FALSE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = ktn::LookupHandleAs<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Ending a process that has already ended fails with ERROR_ACCESS_DENIED.
  return object->Terminate(exitCode) ? TRUE : FALSE;
}
