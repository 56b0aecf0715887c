#pragma once

#include <cstdint>

namespace velmoor::da::detail {

// Unsigned numbers as the dBASE, FoxPro and Paradox files hold them, read
// and written a byte at a time so that neither alignment nor the machine's
// own byte order matters. Inline: the table scans call them for every
// binary field of every record.

// The first `bytes` bytes at p, least significant first.
inline std::uint64_t littleEndian(const char *p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}
inline std::uint64_t littleEndian(const unsigned char *p, int bytes) {
    return littleEndian(reinterpret_cast<const char *>(p), bytes);
}

// The first `bytes` bytes at p, most significant first.
inline std::uint64_t bigEndian(const char *p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}
inline std::uint64_t bigEndian(const unsigned char *p, int bytes) {
    return bigEndian(reinterpret_cast<const char *>(p), bytes);
}

// v's low `bytes` bytes at `at`, least significant first.
inline void putLittleEndian(char *at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = char(v >> (8 * i) & 0xFF);
}

// v's low `bytes` bytes at `at`, most significant first.
inline void putBigEndian(char *at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[bytes - 1 - i] = char(v >> (8 * i) & 0xFF);
}

} // namespace velmoor::da::detail
