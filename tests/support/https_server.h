// A folder served over HTTPS on 127.0.0.1 by openssl's s_server, with a
// certificate the test makes. Each file holds a whole answer, status line and
// headers included, so that a test picks statuses, lengths and redirects.
#pragma once
#include <string>

namespace forge {

// A self-signed certificate for 127.0.0.1 and its key, written to the two paths.
bool make_loopback_certificate(const std::string& certificate, const std::string& key);

class HttpsServer {
 public:
  // Serves folder until destroyed; port() is 0 when the server did not start.
  HttpsServer(const std::string& folder, const std::string& certificate, const std::string& key);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;
  int port() const { return port_; }
  std::string url(const std::string& name) const;

 private:
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace forge
