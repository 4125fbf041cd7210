// A text from outside, as the terminal and the log get it: one line, nothing
// that steers the terminal, well-formed UTF-8 kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/invisible_characters.h"
#include "platform/text.h"

namespace text_test {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

const Case cases[] = {
    {"plain", "replays/2026-01-02 10_00.kvreplay", "replays/2026-01-02 10_00.kvreplay"},
    {"title_and_clear", "a\x1b]0;X\x07\x1b[2Jb", "a\\x1b]0;X\\x07\\x1b[2Jb"},
    {"line_breaks", "one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
    {"nul_and_delete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    {"utf8_kept", "\xc3\xa9t\xc3\xa9 \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0 \xf0\x9f\x8e\xae",
     "\xc3\xa9t\xc3\xa9 \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0 \xf0\x9f\x8e\xae"},
    {"c1_control", "a\xc2\x9b" "2Jb", "a\\xc2\\x9b2Jb"},
    {"lone_bytes", "a\xff\x80z", "a\\xff\\x80z"},
    {"cut_sequence_at_end", "a\xe3\x82", "a\\xe3\\x82"},
    {"overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
    {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"above_unicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    {"backslash_escaped", "C:\\x1b\\", "C:\\\\x1b\\\\"},
    // Turned or broken where shown: each bidirectional control and separator.
    {"right_to_left_override", "evil\xe2\x80\xaetxt.exe", "evil\\xe2\\x80\\xaetxt.exe"},
    {"embeddings_and_marks", "\xe2\x80\xaa\xe2\x80\xac\xe2\x80\x8f\xd8\x9c",
     "\\xe2\\x80\\xaa\\xe2\\x80\\xac\\xe2\\x80\\x8f\\xd8\\x9c"},
    {"isolates", "a\xe2\x81\xa6" "b\xe2\x81\xa9", "a\\xe2\\x81\\xa6" "b\\xe2\\x81\\xa9"},
    {"separators", "one\xe2\x80\xa8two\xe2\x80\xa9", "one\\xe2\\x80\\xa8two\\xe2\\x80\\xa9"},
    // The code points just beside them are text: U+2010, U+2027, U+202F, U+2070.
    {"neighbours_kept", "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0",
     "\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0"},
    // What shows as nothing makes a name read as another.
    {"zero_width_space_in_a_name", "korvalis\xe2\x80\x8b.zip", "korvalis\\xe2\\x80\\x8b.zip"},
    {"tag_characters", "a\xf3\xa0\x81\x81\xf3\xa0\x81\xbfz", "a\\xf3\\xa0\\x81\\x81\\xf3\\xa0\\x81\\xbfz"},
};

class Printable : public testing::TestWithParam<Case> {};

TEST_P(Printable, EscapesWhatIsNoPrintableUtf8) { EXPECT_EQ(platform_printable(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Texts, Printable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

std::string utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Each byte as "\xhh".
std::string escaped(const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    out += std::string("\\x") + hex[b >> 4] + hex[b & 15];
  }
  return out;
}

// The ranges of code points that show as nothing, each escaped from its first
// to its last, the code points just outside kept.
TEST(Printable, WhatShowsAsNothingIsEscapedAndItsNeighboursKept) {
  struct Range {
    const char* name;
    char32_t first, last;
  };
  const Range ranges[] = {
      {"soft hyphen", 0x00AD, 0x00AD},
      {"Mongolian vowel separator", 0x180E, 0x180E},
      {"zero width space, non-joiner, joiner; the marks", 0x200B, 0x200F},
      {"word joiner, invisible operators", 0x2060, 0x2064},
      {"byte order mark", 0xFEFF, 0xFEFF},
      {"interlinear annotation", 0xFFF9, 0xFFFB},
      {"tags", 0xE0000, 0xE007F},
      {"Hangul choseong and jungseong fillers", 0x115F, 0x1160},
      {"Hangul filler", 0x3164, 0x3164},
      {"halfwidth Hangul filler", 0xFFA0, 0xFFA0},
      {"Arabic number signs", 0x0600, 0x0605},
      {"shorthand format controls", 0x1BCA0, 0x1BCA3},
  };
  for (const Range& r : ranges) {
    for (char32_t c = r.first; c <= r.last; c++)
      EXPECT_EQ(platform_printable("<" + utf8(c) + ">"), "<" + escaped(utf8(c)) + ">") << r.name << " " << +c;
    for (const char32_t beside : {r.first - 1, r.last + 1})
      EXPECT_EQ(platform_printable(utf8(beside)), utf8(beside)) << r.name << " " << +beside;
  }
  EXPECT_EQ(platform_printable(utf8(0x2065)), utf8(0x2065));  // between two ranges: text
}

// Every code point: escaped exactly when it is in the table, a control
// character or a separator, so that the search of the table finds each range
// whole and nothing beside it.
TEST(Printable, EveryCodePointIsEscapedExactlyWhenTheTableOrTheControlsHoldIt) {
  const CodePointRange* previous = nullptr;
  for (const CodePointRange& r : platform_invisible_ranges) {
    EXPECT_LE(+r.first, +r.last);
    if (previous != nullptr) {
      EXPECT_LT(previous->last + 1, r.first) << +r.first;  // sorted, apart
    }
    previous = &r;
  }
  int wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF && wrong < 10; c++) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // no UTF-8 of their own
    bool hidden = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
    for (const CodePointRange& r : platform_invisible_ranges) hidden |= c >= r.first && c <= r.last;
    const std::string in = utf8(c);
    const std::string out = platform_printable(in);
    const bool escaped_out = out != in;
    if (c != '\\' && escaped_out != hidden) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << (hidden ? " kept" : " escaped");
      wrong++;
    }
  }
}

}  // namespace text_test
