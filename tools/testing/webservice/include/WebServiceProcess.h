// The web service as a child process (the ktn-webservice program), for tests
// that want it outside their own process. It ends when Stop is called or when
// the test process goes (its standard input closes).
#pragma once
#include "WebServiceApi.h"

#include <string>
#include <vector>

#include <sys/types.h>

namespace ktn {

class KTN_WEBSERVICE_API WebServiceProcess {
 public:
  WebServiceProcess() = default;
  ~WebServiceProcess();
  WebServiceProcess(const WebServiceProcess&) = delete;
  WebServiceProcess& operator=(const WebServiceProcess&) = delete;

  // Starts program (the path of ktn-webservice) serving root on a free port,
  // with faults as "PATH=FAULT" texts; false when it does not come up.
  bool Start(const std::string& program, const std::string& root, const std::vector<std::string>& faults = {});
  void Stop();
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const;

 private:
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

}  // namespace ktn
