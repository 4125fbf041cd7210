// Texts that come from outside the program (file names, paths, cheat names and
// descriptions, settings values) as they are written to the terminal and the log.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

// The text with every control character (below 0x20, 0x7F, and the C1 controls
// U+0080..U+009F), the code points that show as nothing or reorder the text
// where it is shown (invisible_characters.h: the format characters, the
// bidirectional controls among them, the tags and the Hangul fillers), the
// separators U+2028 and U+2029 that break it, and every byte that is
// no part of a well-formed UTF-8 sequence (overlong forms, surrogates and code
// points above U+10FFFF are not) written as an escape ("\n", "\r", "\t", else
// "\xHH" for each byte), and a backslash as "\\", so that it stays on one line,
// reads in its own order, cannot steer a terminal and no escape in it is the
// text's own. Everything else, well-formed UTF-8 among it, is kept as it is.
std::string platform_printable(std::string_view text);

// printf's formatting into a text of the length it takes: nothing is cut.
std::string platform_vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string platform_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
