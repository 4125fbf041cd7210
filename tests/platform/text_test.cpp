// A text from outside, as the terminal and the log get it: one line, nothing
// that steers the terminal, well-formed UTF-8 kept.
#include <gtest/gtest.h>

#include <string>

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
    // The code points just beside them are text: U+200D, U+2010, U+2027, U+202F, U+206A.
    {"neighbours_kept", "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xaa",
     "\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xaa"},
};

class Printable : public testing::TestWithParam<Case> {};

TEST_P(Printable, EscapesWhatIsNoPrintableUtf8) { EXPECT_EQ(platform_printable(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(Texts, Printable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace text_test
