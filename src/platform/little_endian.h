#pragma once

#include <QByteArray>
#include <cstdint>

namespace orv::platform {

// Little-endian fields of a file format held in bytes (BMP headers): read from, or put into, `bytes` at the byte
// offset `at`, which the caller has checked lies within them.
inline uint16_t ReadLe16(const QByteArray& bytes, qsizetype at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

inline uint32_t ReadLe32(const QByteArray& bytes, qsizetype at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

inline void PutLe16(QByteArray& bytes, qsizetype at, uint16_t value) {
    for (int i = 0; i < 2; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

inline void PutLe32(QByteArray& bytes, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

}  // namespace orv::platform
