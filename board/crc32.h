// CRC-32 of zip and IEEE 802.3 (reflected, polynomial 0xEDB88320), as zip
// entries and the extracted data file carry it.
#pragma once
#include "board/types.h"

// The CRC-32 of length bytes.
u32 crc32_compute(const u8* bytes, u32 length);
// Continues a CRC-32: crc is a previous result (0 for none), so that
// crc32_update(crc32_compute(a), b) is the CRC-32 of a followed by b.
u32 crc32_update(u32 crc, const u8* bytes, u64 length);
