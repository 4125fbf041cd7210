/*
 * Runs openssl as a child process that serves one folder, and learns its port from what it prints.
 * Port 0 lets the system pick a free one, so the constructor polls the output file until the
 * ACCEPT line names it. Only then does url() give a usable address.
 */
#include "support/https_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/wait_until.h"

namespace forge {

bool make_loopback_certificate(const std::string& certificate, const std::string& key) {
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + certificate + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

HttpsServer::HttpsServer(const std::string& folder, const std::string& certificate, const std::string& key) {
  // The server's own output goes to a file beside the folder, where it says its port.
  const std::string said = folder + ".out";
  pid_ = fork();
  if (pid_ == 0) {
    int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDWR);
    // The output file is opened before the chdir, so its path counts from the caller's folder.
    // Relative certificate and key paths are looked up inside the served folder instead.
    if (out < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(none, 0);
    dup2(out, 1);
    dup2(none, 2);
    execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", certificate.c_str(), "-key",
           key.c_str(), "-HTTP", static_cast<char*>(nullptr));
    // Reached only when the exec fails; _exit ends the child without running the test process's
    // exit handlers.
    _exit(127);
  }
  if (pid_ < 0) return;
  wait_until([this, &said] {
    std::ifstream in(said);
    std::string line;
    while (std::getline(in, line)) {
      const std::string mark = "ACCEPT 127.0.0.1:";
      if (line.compare(0, mark.size(), mark) == 0) port_ = std::atoi(line.c_str() + mark.size());
    }
    return port_ != 0;
  }, hang_deadline, std::chrono::milliseconds(20));
}

HttpsServer::~HttpsServer() {
  // After a failed fork pid_ is -1, and kill(-1) would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string HttpsServer::url(const std::string& name) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

}  // namespace forge
