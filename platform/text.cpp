/*
 * Turns untrusted text into a form that fits one line of a terminal or log, and builds strings
 * with printf's formatting. The escaping walks the input from the front: printable ASCII is
 * copied, longer UTF-8 sequences are decoded and checked against a table of ranges, and bytes that
 * fail are written as escapes. No state is kept between calls.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "platform/invisible_characters.h"

namespace {

// The code points that show as nothing, or turn the text around them, where it
// is shown (the table's), and those that break it: the line and paragraph
// separators.
bool hides_reorders_or_breaks(unsigned code) {
  if (code == 0x2028 || code == 0x2029) return true;
  const CodePointRange* end = std::end(platform_invisible_ranges);
  // The search finds the first range that ends at or after code, so the table must be sorted with
  // no overlaps; the return then checks that this range has begun.
  const CodePointRange* at = std::lower_bound(std::begin(platform_invisible_ranges), end, code,
                                              [](const CodePointRange& r, unsigned c) { return r.last < c; });
  return at != end && at->first <= code;
}

// The length of the well-formed, printable UTF-8 sequence at text[at], or 0.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t n;
  unsigned code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop: byte() does not check bounds, and a sequence cut off by the end of
  // the text would be read past it.
  if (text.size() - at < n) return 0;
  for (std::size_t k = 1; k < n; k++) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3Fu);
  }
  // E0 9F BF decodes to 0x7FF, which two bytes can hold, so it is refused. Two-byte forms need no
  // such test, as their leads start at C2.
  const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool c1_control = code >= 0x80 && code <= 0x9F;
  if (overlong || surrogate || c1_control || code > 0x10FFFF || hides_reorders_or_breaks(code)) return 0;
  return n;
}

}  // namespace

std::string platform_printable(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '\\') {
      out += "\\\\";  // so that no escape can be spelt by the text itself
      at++;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      at++;
      continue;
    }
    if (const std::size_t n = c >= 0x80 ? utf8_length(text, at) : 0; n > 0) {
      out.append(text.substr(at, n));
      at += n;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    // Only one byte is passed after a failure, so decoding resumes at the next: E2 41 becomes
    // "\xe2A".
    at++;
  }
  return out;
}

std::string platform_vformat(const char* format, va_list args) {
  // The measuring call uses up args, so the second call needs its own copy.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  std::string out;
  if (n > 0) {
    // One more for the terminating null that vsnprintf writes, cut off again below.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return out;
}

std::string platform_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = platform_vformat(format, args);
  va_end(args);
  return out;
}
