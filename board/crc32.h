// CRC-32 of zip and IEEE 802.3 (reflected, polynomial 0xEDB88320), as zip
// entries and the extracted data file carry it.
#pragma once
#include "board/types.h"

// The CRC-32 of length bytes.
u32 crc32_compute(const u8* bytes, u32 length);
// Continues a CRC-32: crc is a previous result (0 for none), so that
// crc32_update(crc32_compute(a), b) is the CRC-32 of a followed by b. Uses
// carry-less multiplication where the processor has it, else tables.
u32 crc32_update(u32 crc, const u8* bytes, u64 length);

// The two ways crc32_update may take, with the same results: tables on any
// processor, and carry-less multiplication (only where crc32_have_clmul()).
u32 crc32_update_tables(u32 crc, const u8* bytes, u64 length);
u32 crc32_update_clmul(u32 crc, const u8* bytes, u64 length);
bool crc32_have_clmul();
