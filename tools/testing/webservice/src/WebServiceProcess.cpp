/*
 * Starts ktn-webservice with posix_spawn, with its standard input and output joined to two pipes,
 * and reads the "PORT <n>" line it prints to learn its port. The write end of the input pipe stays
 * open as the child's lifeline: Stop closes it, which ends a child run with --until-stdin-closes,
 * then reaps the child with waitpid.
 */
#include "WebServiceProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace ktn {

WebServiceProcess::~WebServiceProcess() { Stop(); }

bool WebServiceProcess::Start(const std::string& program, const std::string& root,
                              const std::vector<std::string>& faults) {
  if (m_pid > 0) return false;
  int in[2], out[2];
  // O_CLOEXEC keeps these ends out of other spawned programs; dup2 onto 0 and 1 gives the child
  // copies without the flag.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  std::vector<std::string> args = {program, "--root", root, "--until-stdin-closes"};
  for (const auto& f : faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The child's pipe ends are already closed here, so reading out[0] sees end of file once the
  // child exits.
  if (rc != 0) {
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  m_pid = pid;
  m_stdin = in[1];
  // The first line is "PORT <n>".
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  // A child that exits before printing leaves an empty line and port 0, and Stop then reaps it.
  if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
  if (m_port <= 0) {
    Stop();
    return false;
  }
  return true;
}

void WebServiceProcess::Stop() {
  if (m_pid <= 0) return;
  ::close(m_stdin);
  m_stdin = -1;
  int status = 0;
  ::waitpid(m_pid, &status, 0);
  m_pid = -1;
  m_port = 0;
}

std::string WebServiceProcess::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

}  // namespace ktn
