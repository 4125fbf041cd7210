// The release check: the JSON value search, the release's reading, the check's
// thread with a GET of the test's own, and the shut-down's bound.
#include "updater/release_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/updater_wait.h"

namespace release_check_test {

using namespace std::chrono_literals;

TEST(UpdaterJson, StringValues) {
  const struct {
    const char* text;
    const char* key;
    // The capacity counts the terminating zero: "abcd" fits in 5 and is refused in 4, not cut
    // short.
    std::size_t capacity;
    const char* value;  // none: no value
    const char* after;  // the text after the value
  } cases[] = {
      {R"({"k":"a \"b\" c"})", "k", 32, R"(a "b" c)", "}"},
      {R"({"k":"x\u00e9y\\z\n"})", "k", 32, R"(xu00e9y\zn)", "}"},
      {R"({"k":"abcd"})", "k", 5, "abcd", "}"},
      {R"({"k":"abcd"})", "k", 4, nullptr, nullptr},  // one character too long
      {R"({"k":"abc)", "k", 32, nullptr, nullptr},    // cut off by the text's end
      {R"({"k":"ab\)", "k", 32, nullptr, nullptr},
      {"[1,{\"x\":{\"k\" \t\r\n: \"deep\",\"k\":\"later\"}}]", "k", 32, "deep", ",\"k\":\"later\"}}]"},
      {R"({"k": 5})", "k", 32, nullptr, nullptr},
      {R"({"key":"v"})", "k", 32, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand, so a match below has to come from the call.
    char buffer[32] = "junk";
    const char* after = updater_json_string(c.text, c.key, buffer, c.capacity);
    if (c.value == nullptr) {
      EXPECT_EQ(after, nullptr);
    } else {
      // An ASSERT, because the comparison of the text after the value needs a pointer that is not
      // null.
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(buffer, c.value);
      EXPECT_STREQ(after, c.after);
    }
  }
}

// 30000000 * 100 is already past a signed 32-bit int and 268435455 * 100 past an unsigned one, so
// the product needs 64 bits. The division rounds down, 99.99 giving 99, and more bytes than
// announced still give 100.
TEST(UpdaterProgress, PercentIn64BitsWithinZeroTo100) {
  const struct {
    std::uint64_t received, length;
    int percent;
  } cases[] = {
      {0, 1000, 0}, {50, 100, 50}, {30000000, 40000000, 75}, {268435455, 268435456, 99},
      {100, 100, 100}, {150, 100, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(updater_progress_percent(c.received, c.length), c.percent) << c.received;
}

// Puts the shared context back to the state before a check. No look-up may be running: this clears
// updater_cancel, and a GET still waiting for that flag would wait on.
void reset_updater() {
  UpdaterContext& c = updater_context;
  c.program_folder.clear();
  // A zero in the first place is enough to empty these texts, as they are read up to their
  // terminator.
  for (char* text : {c.repository, c.package_suffix, c.current_version, c.latest_version, c.package_url,
                     c.package_digest, c.message})
    text[0] = 0;
  updater_state_value = updater_idle;
  updater_cancel = false;
}

// Both have the 64 hex digits of a SHA-256. digest_b mixes upper and lower case, so a test can
// tell whether the reading brings it to lower case.
const std::string digest_a(64, 'a');
const std::string digest_b = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF";

// An asset as the release service writes it: its digest before its URL.
std::string asset(const std::string& file, const std::string& digest) {
  std::string json = R"({"name":")" + file + "\",";
  // An empty digest leaves the whole field out, which is another case than a field with a value of
  // the wrong length.
  if (!digest.empty()) json += R"("digest": ")" + digest + "\",";
  return json + R"("browser_download_url": "https://example.com/dl/)" + file + "\"}";
}
std::string release(const std::string& tag, const std::string& assets) {
  return R"({"url":"x","tag_name": ")" + tag + R"(", "assets": [)" + assets + "]}";
}

// Calls the reading of a release directly, without a thread or a GET. The suffix decides which
// asset is the package, and the current version is what each tag is measured against.
class UpdaterRelease : public testing::Test {
 protected:
  void SetUp() override {
    reset_updater();
    std::strcpy(updater_context.package_suffix, "-linux-x86_64.tar.gz");
    std::strcpy(updater_context.current_version, "0.16.0");
  }
};

// The package is found by the suffix of its name, so the win64 asset written before it has to be
// passed over together with its digest. A leading v or V is dropped from the tag, and a tag that
// is no greater version, such as nightly, means up to date.
TEST_F(UpdaterRelease, TheTagAgainstTheProgramsVersion) {
  const std::string windows = asset("k-0.17.0-win64.zip", "sha256:" + digest_a);
  const std::string package = asset("k-0.17.0-linux-x86_64.tar.gz", "sha256:" + digest_b);
  const std::string package_url = "https://example.com/dl/k-0.17.0-linux-x86_64.tar.gz";
  const std::string no_digest = "the newest release gives no sha-256 digest for its package";
  // The digest is expected in lower case whatever the release writes.
  std::string lower_b = digest_b;
  for (char& ch : lower_b) ch = static_cast<char>(std::tolower(ch));
  const struct {
    std::string text;
    UpdaterState state;
    // A failure over the package still leaves the version known but no URL or digest. A release
    // without a usable version, which includes a tag of 32 characters, leaves all three empty.
    std::string latest, url, digest, message;
  } cases[] = {
      {release("v0.16.0", windows + "," + package), updater_up_to_date, "0.16.0", package_url, lower_b, ""},
      {release("0.17.0", windows + "," + package), updater_update_available, "0.17.0", package_url, lower_b, ""},
      {release("V1.0.0", package), updater_update_available, "1.0.0", package_url, lower_b, ""},
      {release("0.16.1-word", package), updater_update_available, "0.16.1-word", package_url, lower_b, ""},
      {release("0.15.9", package), updater_up_to_date, "0.15.9", package_url, lower_b, ""},
      {release("nightly", package), updater_up_to_date, "nightly", package_url, lower_b, ""},
      {release("0.1234567890.0", package), updater_up_to_date, "0.1234567890.0", package_url, lower_b, ""},
      {release("0.17.0", windows + "," + asset("k-linux-x86_64.tar.gz", "")), updater_failed, "0.17.0", "", "", no_digest},
      {release("0.17.0", asset("k-linux-x86_64.tar.gz", "sha256:" + digest_a.substr(1))), updater_failed, "0.17.0", "", "",
       no_digest},
      {release("0.17.0", asset("k-linux-x86_64.tar.gz", "sha256:" + digest_a + "a")), updater_failed, "0.17.0", "", "",
       no_digest},
      {release("0.17.0", windows), updater_failed, "0.17.0", "", "", "the newest release has no package for this system"},
      {R"({"name":"0.17.0","assets":[]})", updater_failed, "", "", "", "the newest release has no version"},
      {release(std::string(32, '1'), package), updater_failed, "", "", "", "the newest release has no version"},
      // A digest written after its URL counts for the next asset: that can
      // only refuse a good package, never take another's for it.
      {release("0.17.0", R"({"browser_download_url":"https://example.com/dl/k-win64.zip","digest":"sha256:)" + digest_a +
                             R"("},{"browser_download_url":")" + package_url + R"(","digest":"sha256:)" + digest_b + "\"}"),
       updater_update_available, "0.17.0", package_url, digest_a, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The context is emptied for each case, or a URL or digest of the case before could pass for
    // this one's.
    SetUp();
    updater_parse_release(c.text.c_str());
    EXPECT_EQ(updater_state(), c.state);
    // The right side is a std::string, so the comparison is of the characters and not of pointers.
    EXPECT_EQ(updater_latest_version(), c.latest);
    EXPECT_EQ(updater_context.package_url, c.url);
    EXPECT_EQ(updater_context.package_digest, c.digest);
    EXPECT_EQ(updater_message(), c.message);
  }
}

// The GET of the tests: what it was asked, and what it answers.
struct StubGet {
  std::string url;
  int calls = 0;
  bool progress_asked = false;
  std::string body;
  bool none = false;
  bool huge = false;             // claims a size no text can be made of
  bool wait_for_cancel = false;  // waits as a slow transfer would
  // Atomic because the test clears it while the check's thread polls it. The plain fields are set
  // before the thread starts.
  std::atomic<bool> ignore_cancel_until_released{false};
};
// Global because the GET's signature has no room for a pointer to the test's data.
StubGet stub;

// Stands in for the HTTPS GET and runs on the check's thread. The body comes from malloc and
// passes to the caller; null means failure, with the size at 0.
unsigned char* stub_get(const char* url, std::size_t* size, bool report_progress) {
  stub.url = url;
  stub.calls++;
  stub.progress_asked = report_progress;
  *size = 0;
  // Two waits in a row: first for the cancel, then, if the test wants it, on past the cancel until
  // the test lets go. The second one plays a transfer that does not react.
  if (stub.wait_for_cancel) {
    while (!updater_cancel) std::this_thread::sleep_for(1ms);
    while (stub.ignore_cancel_until_released) std::this_thread::sleep_for(1ms);
    return nullptr;
  }
  if (stub.none) return nullptr;
  // The byte to spare keeps the request above zero for an empty body, for which malloc might
  // otherwise return null.
  auto* body = static_cast<unsigned char*>(std::malloc(stub.body.size() + 1));
  std::memcpy(body, stub.body.data(), stub.body.size());
  *size = stub.huge ? SIZE_MAX : stub.body.size();
  return body;
}

// Runs the real check thread against stub_get. The stub has to be filled and installed before
// start(), as the thread may call it at once.
class UpdaterCheck : public testing::Test {
 protected:
  void SetUp() override {
    reset_updater();
    stub.url.clear();
    stub.calls = 0;
    stub.body = release("0.17.0", asset("k-0.17.0-linux-x86_64.tar.gz", "sha256:" + digest_a));
    // ignore_cancel_until_released is not put back here; the one test that sets it clears it
    // itself.
    stub.none = stub.huge = stub.wait_for_cancel = false;
    updater_http_get = &stub_get;
  }
  void TearDown() override {
    // The thread has to end first: what follows changes the GET and the context it works with.
    ASSERT_TRUE(updater_shut_down());
    updater_http_get = &updater_http_get_over_https;
    reset_updater();
  }
  static void start() { updater_start_check("/opt/k/", "owner/name", "-linux-x86_64.tar.gz", "0.16.0"); }
  // Waits for the state that follows updater_checking, so the results are read after the look-up
  // has ended.
  static UpdaterState final_state() { return forge::updater_state_after(updater_checking); }
};

TEST_F(UpdaterCheck, ANewerReleaseIsOfferedOnceWithItsTexts) {
  start();
  ASSERT_EQ(final_state(), updater_update_available);
  EXPECT_STREQ(updater_latest_version(), "0.17.0");
  EXPECT_EQ(updater_context.package_digest, digest_a);
  EXPECT_EQ(stub.url, "https://api.github.com/repos/owner/name/releases/latest");
  // A look-up does not ask for progress; that is left to the download.
  EXPECT_FALSE(stub.progress_asked);
  EXPECT_EQ(updater_context.program_folder, "/opt/k/");
  start();  // never back to checking in a run
  EXPECT_EQ(updater_state(), updater_update_available);
  // The count shows that the second start() made no request, which the unchanged state alone would
  // not prove.
  EXPECT_EQ(stub.calls, 1);
}

TEST_F(UpdaterCheck, FailuresCarryTheirMessages) {
  const struct {
    bool none, huge;
    const char* message;
  } cases[] = {
      {true, false, "the newest release could not be looked up"},
      {false, true, "no memory"},
  };
  for (const auto& c : cases) {
    // Back to idle and a cleared stub: a check that has ended is not started again in the same
    // run, as the test above shows.
    SetUp();
    stub.none = c.none;
    stub.huge = c.huge;
    start();
    EXPECT_EQ(final_state(), updater_failed);
    EXPECT_STREQ(updater_message(), c.message);
  }
}

TEST_F(UpdaterCheck, TheShutDownEndsARunningLookUp) {
  stub.wait_for_cancel = true;
  start();
  // Holds whatever the timing, since the stub cannot return before the cancel.
  EXPECT_EQ(updater_state(), updater_checking);
  EXPECT_TRUE(updater_shut_down());
  // The cancelled GET returns null, so the look-up ends like any other failed one.
  EXPECT_EQ(updater_state(), updater_failed);
}

TEST_F(UpdaterCheck, TheShutDownWaitsNoLongerThanItsBound) {
  stub.wait_for_cancel = true;
  // Set before start(), so the thread cannot slip out between the cancel and this flag.
  stub.ignore_cancel_until_released = true;
  start();
  const auto before = std::chrono::steady_clock::now();
  // False says that the thread was still running when the time was up.
  EXPECT_FALSE(updater_shut_down());
  const auto waited = std::chrono::steady_clock::now() - before;
  // The shut-down has to wait its 2 seconds in full; the upper limit leaves room for a slow
  // machine.
  EXPECT_GE(waited, 2s);
  EXPECT_LT(waited, 4s);
  // Lets the thread end, so that the shut-down in TearDown can return true.
  stub.ignore_cancel_until_released = false;
}

}  // namespace release_check_test
