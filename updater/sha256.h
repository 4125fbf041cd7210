// SHA-256 (FIPS 180-4), for the package's check against the release's digest.
#pragma once
#include <cstddef>
#include <cstdint>

// One 64-byte block compressed into the eight state words.
void updater_sha256_block(std::uint32_t state[8], const unsigned char block[64]);
// The digest of size bytes as 64 lower-case hexadecimal digits and a NUL.
void updater_sha256_hex(const unsigned char* data, std::size_t size, char text[65]);
