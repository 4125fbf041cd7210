// SHA-256 against the standard's examples and the system's sha256sum around
// the padding's block edges.
#include "updater/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/rom_forge.h"

namespace sha256_test {

std::string hex(const std::string& message) {
  // 64 hex digits and the terminating zero.
  char text[65];
  updater_sha256_hex(reinterpret_cast<const unsigned char*>(message.data()), message.size(), text);
  return text;
}

// The 56-character message needs a second block for its padding, and the million bytes make
// exactly 15625 blocks of 64.
TEST(UpdaterSha256, TheStandardsExamples) {
  EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The padding takes at least 9 bytes, a marker and the 8-byte length. So 55 bytes still fit one
// block and 56 need two; 119 fit two and 120 need three.
TEST(UpdaterSha256, AroundTheBlockEdgesAsSha256sumSaysIt) {
  forge::TempDir dir;
  for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u}) {
    std::string message(length, 0);
    for (std::size_t k = 0; k < length; k++) message[k] = static_cast<char>(k * 37 + length);
    const std::string path = dir.file("m" + std::to_string(length));
    ASSERT_TRUE(forge::write_file(path, forge::Bytes(message.begin(), message.end())));
    FILE* p = popen(("sha256sum " + path).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char expected[65] = {};
    // sha256sum prints the digest first and the file's name after it, so 64 characters are enough;
    // the zeroed 65th ends the text.
    ASSERT_EQ(std::fread(expected, 1, 64, p), 64u);
    pclose(p);
    EXPECT_EQ(hex(message), expected) << length;
  }
}

}  // namespace sha256_test
