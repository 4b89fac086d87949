/*
 * Runs the cadhost program as a child process for tests. The constructor makes a fresh work folder
 * holding a registry store and points KTN_REGISTRY_DIR at it, and the file helpers resolve names
 * inside that folder. run starts the program with pipes on its three standard streams. It feeds
 * the input and collects the output within a time limit, then reaps the child along with its
 * memory use. runScript writes a script and builds the usual arguments, and readDrawing reads a
 * saved drawing back.
 */
#include "CadHostRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/AcDbDatabase.h"
#include "TestPaths.h"
#include <win/CodePage.h>

extern char** environ;

namespace cadtest {

namespace {

namespace fs = std::filesystem;

// The process's environment with the launch's variables set and taken away.
std::vector<std::string> environmentFor(const CadHostRun::Launch& launch) {
  // Names are kept sorted and entries without '=' are skipped. unset is applied first, so a name
  // in both lists ends up set.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, size_t(eq - *e))] = eq + 1;
  }
  for (const auto& name : launch.unset) vars.erase(name);
  for (const auto& [name, value] : launch.environment) vars[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The pointers point into the strings, which must outlive the result. The trailing null ends the
// list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

CadHostRun::CadHostRun(const std::string& name, const std::string& group)
    : m_dir(std::string(KTN_BINARY_DIR) + "/test-tmp/" + group + "/" + name) {
  std::error_code ec;
  // Errors are ignored. Files left in the folder by an earlier run are removed.
  fs::remove_all(m_dir, ec);
  fs::create_directories(m_dir + "/registry", ec);
  // Set in the test process itself, so that the child inherits it through environmentFor.
  setenv("KTN_REGISTRY_DIR", (m_dir + "/registry").c_str(), 1);
}

std::string CadHostRun::path(const std::string& file) const {
  // For example, "a/b.txt" becomes <dir>/a/b.txt.
  return !file.empty() && file[0] == '/' ? file : m_dir + "/" + file;
}

std::string CadHostRun::bin() { return std::string(KTN_BINARY_DIR) + "/bin"; }

std::string CadHostRun::program() { return bin() + "/cadhost"; }

std::string CadHostRun::write(const std::string& file, const std::string& bytes) const {
  const std::string p = path(file);
  std::error_code ec;
  fs::create_directories(fs::path(p).parent_path(), ec);
  // The path is returned whether the write succeeded or not.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string CadHostRun::copyIn(const std::string& source, const std::string& as) const {
  const std::string p = path(as.empty() ? fs::path(source).filename().string() : as);
  std::error_code ec;
  fs::copy(source, p, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  return p;
}

std::string CadHostRun::read(const std::string& file) const {
  std::ifstream f(path(file), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

CadHostRun::Result CadHostRun::run(const std::vector<std::string>& arguments, const Launch& launch) const {
  Result r;
  int in[2], out[2], err[2];
  // O_CLOEXEC stops other ends of the pipes from reaching the child. Only the duplicates on 0, 1
  // and 2 stay open in it.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    r.err = r.transcript = "no pipes for the host";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!launch.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
  // A group of its own, so that the time limit stops whatever the host started as well.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, so kill(-pid) reaches it and everything it
  // started.
  posix_spawnattr_setpgroup(&attributes, 0);

  // The launching program comes first, and argv[0] is the file that is run. posix_spawn does no
  // PATH search, so it needs a path.
  std::vector<std::string> argv = launch.through;
  argv.push_back(program());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = environmentFor(launch);
  auto argp = pointers(argv), envpp = pointers(envp);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argp.data(), envpp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent drops the child's ends, so a read returns end-of-file once the child side closes.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    r.err = r.transcript = std::string("cadhost did not start: ") + std::strerror(spawned);
    return r;
  }

  // Standard input is written while the output is read, so that neither side waits on a full pipe.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t given = 0;
  int inFd = in[1];
  // Empty input is closed at once, so the child reads end-of-file.
  if (launch.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.seconds);
  // Counts the two output streams still open. The loop ends when both reach end-of-file or the
  // deadline passes.
  int open = 2;
  while (open > 0) {
    // poll skips entries with a negative fd, so closed streams drop out.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      r.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    // Waits at most a second or the time left. A failed poll just loops and checks the deadline
    // again.
    if (poll(fds, 3, (int)std::min<long long>(left, 1000)) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[8192];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buffer, size_t(n));
        r.transcript.append(buffer, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --open;
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(inFd, launch.input.data() + given, launch.input.size() - given);
      if (n > 0) given += size_t(n);
      // EAGAIN means the pipe is full, so the write is retried in a later round. Closing stdin
      // once everything is written gives the child end-of-file.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || given == launch.input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  // A timeout leaves the loop with streams still open; they are closed here.
  for (int fd : {out[0], err[0], inFd})
    if (fd >= 0) close(fd);
  int raw = 0;
  struct rusage usage {};
  // wait4 is retried on EINTR. Its usage gives the peak resident size in kilobytes on Linux.
  while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
  }
  r.peakKilobytes = usage.ru_maxrss;
  // status stays -1 when the process was killed or timed out.
  if (WIFEXITED(raw) && !r.timedOut) r.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  if (r.timedOut) r.transcript += "\n[cadhost stopped after " + std::to_string(launch.seconds) + " s]\n";
  return r;
}

CadHostRun::Result CadHostRun::runScript(const std::string& script, const std::string& drawing,
                                         const std::vector<std::string>& arguments) const {
  write("run.scr", script);
  std::vector<std::string> all = arguments;
  // The drawing comes after the caller's arguments and before -s and -o.
  if (!drawing.empty()) all.push_back(path(drawing));
  all.insert(all.end(), {"-s", path("run.scr"), "-o", path("out.dxf")});
  return run(all);
}

CadHostRun::Result CadHostRun::runScript(const std::string& script, const Launch& launch) const {
  write("run.scr", script);
  return run({"-s", path("run.scr"), "-o", path("out.dxf")}, launch);
}

std::unique_ptr<AcDbDatabase> CadHostRun::readDrawing(const std::string& file, std::wstring* why) const {
  auto db = std::make_unique<AcDbDatabase>(false, true);
  // The UTF-8 path is converted to wide characters for the reader.
  if (db->readDwgFile(CodePage::FromUtf8(path(file)).c_str()) != Acad::eOk) {
    if (why) *why = db->lastError();
    return nullptr;
  }
  return db;
}

}  // namespace cadtest
