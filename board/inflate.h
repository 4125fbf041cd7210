// Raw DEFLATE decoder (RFC 1951, no zlib or gzip framing) for callers that know
// the exact size of what they expect.
#pragma once
#include <memory>

#include "board/types.h"

// True only when every block up to the final one decoded without fault and
// exactly expected_size bytes were written. On false the output is undefined.
// Bytes after the final block are ignored. Safe to call from several threads.
bool inflate_raw(const u8* input, u64 input_length, u8* output, u64 expected_size);

// The same decoding a window at a time, for output too large to hold whole:
// each piece follows the last, and the 32 KiB before it stay for the matches.
// The faults and the size are judged exactly as inflate_raw judges them.
class InflateStream {
 public:
  InflateStream(const u8* input, u64 input_length, u64 expected_size);
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  // The next piece of the output, readable until the next call; false once the
  // stream has ended, whole or not.
  bool next(const u8*& data, u64& size);
  // Every block up to the final one decoded to exactly the expected size.
  bool whole() const;

 private:
  struct Window;
  std::unique_ptr<Window> w_;
};

// A canonical Huffman code: the number of codes of each length and the symbols
// in code order.
struct InflateCode {
  u16 count[16];
  u16 symbol[288];
};

// The decoder's state between blocks.
struct InflateState {
  const u8* input;
  u64 input_length;
  u64 input_pos;
  u64 bit_buffer;  // the next bit_count input bits, least significant first
  u32 bit_count;
  u8* output;
  u64 output_size;
  u64 output_pos;
  // Zero bytes counted into the bit buffer past the input's end: a call that
  // takes any of their bits fails, as a read beyond the end does.
  u32 overread;
};

// Builds a code from the code lengths of n symbols (n at most 288); false when
// the lengths are over-subscribed. An incomplete code is accepted.
bool inflate_build_code(InflateCode& code, const u8* lengths, int n);
// The next symbol, or -1 when the input runs out or no code of at most 15 bits matches.
int inflate_decode_symbol(InflateState& s, const InflateCode& code);
// Decodes literals and matches up to the end-of-block symbol; true when it is met.
bool inflate_codes(InflateState& s, const InflateCode& lengths, const InflateCode& distances);
bool inflate_fixed_block(InflateState& s);
bool inflate_dynamic_block(InflateState& s);
