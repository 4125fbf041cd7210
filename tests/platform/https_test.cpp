// The HTTPS client against a server of our own on loopback: whole bodies only
// from a trusted 127.0.0.1 over https, bounded in size, ended by the cancel flag.
#include "platform/https.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/https_server.h"
#include "support/rom_forge.h"
#include "support/wait_until.h"

namespace https_test {

// Each header has to end with its own CRLF, because the CRLF added after them is the blank line
// that closes the header block. Nothing compares the body with a Content-Length given here, so a
// test can announce a length its body does not have.
std::string answer(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}
std::string with_length(const std::string& body) {
  return answer("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}
std::string redirect(const std::string& to) { return answer("302 Found", "Location: " + to + "\r\n", ""); }

class Https : public testing::Test {
 protected:
  // Runs once for the suite, so the tests share one server and one directory. The certificate and
  // key files must exist before the server is made from them, and port 0 counts as a failed start.
  static void SetUpTestSuite() {
    ASSERT_TRUE(platform_https_init());
    dir = new forge::TempDir;
    www = dir->file("www");
    mkdir(www.c_str(), 0755);
    ASSERT_TRUE(forge::make_loopback_certificate(dir->file("cert.pem"), dir->file("key.pem")));
    // Made by the same call as the server's own pair but not given to the server, so a client that
    // trusts this one alone differs from the others only in its issuer.
    ASSERT_TRUE(forge::make_loopback_certificate(dir->file("other.pem"), dir->file("other_key.pem")));
    trusted = dir->file("cert.pem");
    untrusted = dir->file("other.pem");
    server = new forge::HttpsServer(www, dir->file("cert.pem"), dir->file("key.pem"));
    ASSERT_NE(server->port(), 0);
  }
  // The server goes first, as it serves files out of the directory that is deleted after it.
  static void TearDownTestSuite() {
    delete server;
    delete dir;
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // request can ask for it.
  static void put(const std::string& name, const std::string& content) {
    std::ofstream(www + "/" + name, std::ios::binary) << content;
  }
  // url stays the caller's.
  static HttpsGet request(const std::string& url) {
    HttpsGet r;
    r.url = url.c_str();
    r.user_agent = "test";
    // 1048576 bytes, above both the 300000 of the whole body and the 1000000 the slow answer
    // announces, so neither is refused for its size.
    r.max_body = 1 << 20;
    r.ca_file = trusted.c_str();
    return r;
  }
  static std::string get(const HttpsGet& r, bool* got = nullptr) {
    // A value other than zero, so that the check for 0 below shows that a refused request sets the
    // size itself.
    std::size_t size = 12345;
    unsigned char* body = platform_https_get(r, &size);
    if (got != nullptr) *got = body != nullptr;
    // The size is passed on because a body may hold zero bytes, which would cut short a string
    // built from the pointer alone.
    std::string text = body != nullptr ? std::string(reinterpret_cast<char*>(body), size) : "";
    if (body == nullptr) {
      EXPECT_EQ(size, 0u);
    }
    std::free(body);
    return text;
  }

  static forge::TempDir* dir;
  static forge::HttpsServer* server;
  static std::string www, trusted, untrusted;
};
forge::TempDir* Https::dir;
forge::HttpsServer* Https::server;
std::string Https::www, Https::trusted, Https::untrusted;

struct Progress {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
  static void note(void* user, std::uint64_t received, std::uint64_t length) {
    static_cast<Progress*>(user)->seen.emplace_back(received, length);
  }
};

TEST_F(Https, ABodyIsReadWholeWithItsProgress) {
  std::string body(300000, 0);
  // k * 7 alone would repeat every 256 bytes; k / 251 shifts the pattern, so byte 0 is 0 and byte
  // 256 is 1 (1793 modulo 256). A block lost or put in the wrong place then shows in the
  // comparison.
  for (std::size_t k = 0; k < body.size(); k++) body[k] = static_cast<char>(k * 7 + k / 251);
  put("whole", with_length(body));
  const std::string url = server->url("whole");
  HttpsGet r = request(url);
  Progress progress;
  r.on_body = &Progress::note;
  r.user = &progress;
  EXPECT_EQ(get(r), body);
  ASSERT_GT(progress.seen.size(), 1u);
  for (std::size_t k = 1; k < progress.seen.size(); k++) EXPECT_GT(progress.seen[k].first, progress.seen[k - 1].first);
  EXPECT_EQ(progress.seen.back(), std::make_pair(std::uint64_t{300000}, std::uint64_t{300000}));
}

TEST_F(Https, OnlyWholeTrustedAnswersOfStatus200WithinTheLimit) {
  const std::string base = server->url("");
  put("small", with_length("release"));
  put("not_found", answer("404 Not Found", "Content-Length: 9\r\n", "not found"));
  put("forbidden", answer("403 Forbidden", "Content-Length: 9\r\n", "forbidden"));
  put("empty", with_length(""));
  // Without a Content-Length only the bytes received can break the limit; the cases at 1999 and
  // 2000 show that the limit itself is still allowed.
  put("unannounced", answer("200 OK", "", std::string(2000, 'x')));
  // Just 10 bytes follow, well within the limit of 1000, so a refusal cannot come from counting
  // what arrived.
  put("announced", answer("200 OK", "Content-Length: 5000\r\n", std::string(10, 'x')));
  put("moved", redirect(base + "small"));
  put("to_http", redirect("http://127.0.0.1:" + std::to_string(server->port()) + "/small"));
  // Each hop leads to the next and hop6 to small: from hop2 the way is 3, 4, 5, 6, small, which is
  // five redirects, and hop1 adds a sixth.
  for (int k = 1; k <= 6; k++) put("hop" + std::to_string(k), redirect(base + (k < 6 ? "hop" + std::to_string(k + 1) : "small")));
  const std::string refused = "(refused)";
  const struct {
    const char* name;
    std::size_t limit;
    std::string body;
  } cases[] = {
      {"small", 1000, "release"},
      {"not_found", 1000, refused},
      {"forbidden", 1000, refused},
      {"empty", 1000, refused},
      {"unannounced", 1999, refused},
      {"unannounced", 2000, std::string(2000, 'x')},
      {"announced", 1000, refused},  // refused on the length it announced
      {"moved", 1000, "release"},
      {"to_http", 1000, refused},
      {"hop2", 1000, "release"},  // five redirects
      {"hop1", 1000, refused},    // six
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.limit));
    const std::string url = base + c.name;
    HttpsGet r = request(url);
    r.max_body = c.limit;
    bool got = false;
    const std::string body = get(r, &got);
    // A null result becomes the marker, so the empty case expects no body at all rather than an
    // empty string.
    EXPECT_EQ(got ? body : refused, c.body);
  }
  // A length above the limit is refused as announced, before any of the body.
  const std::string url = base + "announced";
  HttpsGet r = request(url);
  r.max_body = 1000;
  Progress progress;
  r.on_body = &Progress::note;
  r.user = &progress;
  get(r);
  EXPECT_TRUE(progress.seen.empty());
}

TEST_F(Https, AnIssuerTheClientDoesNotTrustIsRefused) {
  put("small", with_length("release"));
  const std::string url = server->url("small");
  HttpsGet r = request(url);
  r.ca_file = untrusted.c_str();
  bool got = true;
  get(r, &got);
  EXPECT_FALSE(got);
}

TEST_F(Https, APlainHttpUrlIsRefusedBeforeAnyConnection) {
  // Non-blocking, so that the accept at the end returns at once when no connection is queued.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left 0 for the kernel to choose a free one, which getsockname then reads back.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  for (const std::string& url : {"http://127.0.0.1:" + port + "/small", "HTTP://127.0.0.1:" + port + "/small",
                                "ftp://127.0.0.1:" + port + "/small"}) {
    bool got = true;
    get(request(url), &got);
    EXPECT_FALSE(got) << url;
  }
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);  // nobody came
  close(listener);
}

TEST_F(Https, TheCancelFlagEndsASlowedTransferWithinASecondOrTwo) {
  // A file that is a pipe: the server sends what the test writes, then waits.
  const std::string pipe_path = www + "/slow";
  ASSERT_EQ(mkfifo(pipe_path.c_str(), 0644), 0);
  // Opened for both reading and writing, the open does not wait for a reader, and the write end
  // held here keeps the server from seeing an end of file.
  const int pipe_end = open(pipe_path.c_str(), O_RDWR);
  ASSERT_GE(pipe_end, 0);
  // More than the server buffers before it sends.
  const std::string start = answer("200 OK", "Content-Length: 1000000\r\n", std::string(60000, 'x'));
  // The 60044 bytes with the headers fit in a Linux pipe's usual 65536, so this write does not
  // wait for a server that has not yet opened the file.
  ASSERT_EQ(write(pipe_end, start.data(), start.size()), static_cast<ssize_t>(start.size()));

  std::atomic<bool> cancel{false};
  std::atomic<bool> started{false};
  const std::string url = server->url("slow");
  HttpsGet r = request(url);
  r.cancel = &cancel;
  r.user = &started;
  r.on_body = [](void* user, std::uint64_t, std::uint64_t) { static_cast<std::atomic<bool>*>(user)->store(true); };
  std::atomic<bool> got{true};
  std::thread transfer([&] {
    bool g = false;
    get(r, &g);
    got = g;
  });
  // An EXPECT, because an ASSERT would return with the thread still joinable, and its destructor
  // would end the whole test program.
  EXPECT_TRUE(forge::wait_until([&] { return started.load(); }));
  const auto cancelled_at = std::chrono::steady_clock::now();
  cancel = true;
  transfer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(2));
  EXPECT_FALSE(got);
  // Closed only after the join: an earlier close could end the transfer by an end of file instead
  // of by the flag.
  close(pipe_end);
}

}  // namespace https_test
