/*
 * Turns plain bytes into the program's stored form and back, and moves such data between files.
 * Encode writes magic, version and length, then the scrambled text and a CRC-32 of everything
 * before it. Decode checks size, magic, version, CRC and length in that order before unscrambling.
 * decodeFile and encodeToFile wrap these around a whole-file read and an atomic write, and
 * QelGamma maps them onto result codes. FakeDataCodec overrides the two virtual file methods to
 * add call counts and failure switches.
 */
#include "platform/data_codec.h"

#include <QFile>
#include <array>
#include <utility>

#include "platform/stored_file.h"

namespace orv::platform {

namespace {

constexpr char kMagic[4] = {'O', 'V', 'D', '3'};
constexpr uint8_t kVersion = 1;
// Magic (4) plus version (1) plus length (4): the scrambled text starts at byte 9.
constexpr int kHeaderSize = 9;
constexpr int kTrailerSize = 4;

// Entry i is what byte i leaves after eight shift-and-conditional-XOR steps, so Crc32 can fold a
// whole byte per lookup.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

// Least significant byte first, e.g. 0x01020304 appends 04 03 02 01.
void PutU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// The caller must ensure bytes at..at+3 exist; Decode does so by its size check.
uint32_t GetU32(const QByteArray& in, qsizetype at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return v;
}

// Keystream of the scrambling: xorshift32 from a fixed seed mixed with the text length, so equal prefixes of
// different files do not scramble alike.
class KeyStream {
public:
    explicit KeyStream(uint32_t length) : state_(0x9E3779B9u ^ (length * 0x85EBCA6Bu)) {
        // An xorshift state of zero never changes, so it is replaced by a nonzero one.
        if (state_ == 0) state_ = 0x6D2B79F5u;
    }
    uint8_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<uint8_t>(state_ >> 24);
    }

private:
    uint32_t state_;
};

// Each byte is XORed with the keystream and with the previous scrambled byte, so one changed plain byte changes
// the rest of the stored text.
QByteArray Scramble(const QByteArray& plain) {
    QByteArray out(plain.size(), Qt::Uninitialized);
    KeyStream ks(static_cast<uint32_t>(plain.size()));
    uint8_t previous = 0xA5;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(plain[i]) ^ ks.next() ^ previous;
        out[i] = static_cast<char>(c);
        previous = c;
    }
    return out;
}

QByteArray Unscramble(const QByteArray& scrambled) {
    QByteArray out(scrambled.size(), Qt::Uninitialized);
    // Seeded with the same length Scramble used, since scrambling keeps the size; a different
    // length would give a different keystream.
    KeyStream ks(static_cast<uint32_t>(scrambled.size()));
    uint8_t previous = 0xA5;
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(scrambled[i]);
        out[i] = static_cast<char>(c ^ ks.next() ^ previous);
        // Chains on the stored byte, the value Scramble chained on, so each byte is undone from
        // the stored bytes alone.
        previous = c;
    }
    return out;
}

std::optional<QByteArray> ReadWhole(const QString& path) {
    StoredFile file = ReadStoredFile(path);
    if (!file.read()) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace

uint32_t Crc32(const QByteArray& data) {
    // Built once, on the first call.
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : data) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray DataCodec::Encode(const QByteArray& plain) {
    QByteArray out;
    out.reserve(kHeaderSize + plain.size() + kTrailerSize);
    out.append(kMagic, 4);
    out.append(static_cast<char>(kVersion));
    PutU32(out, static_cast<uint32_t>(plain.size()));
    out.append(Scramble(plain));
    // The CRC covers header and scrambled text, so a changed length or version is caught too.
    // Example: 5 plain bytes give 9 + 5 + 4 = 18 stored bytes.
    PutU32(out, Crc32(out));
    return out;
}

std::optional<QByteArray> DataCodec::Decode(const QByteArray& stored) {
    // The shortest valid form is 13 bytes, the encoding of empty text; this check also keeps every
    // GetU32 below in range.
    if (stored.size() < kHeaderSize + kTrailerSize) return std::nullopt;
    if (!stored.startsWith(QByteArray(kMagic, 4))) return std::nullopt;
    if (static_cast<uint8_t>(stored[4]) != kVersion) return std::nullopt;
    const qsizetype body = stored.size() - kTrailerSize;
    // Checked before the length field is trusted, so a damaged length is refused here. For 18
    // stored bytes, body is 14.
    if (GetU32(stored, body) != Crc32(stored.left(body))) return std::nullopt;
    const uint32_t length = GetU32(stored, 5);
    // The length must match exactly what lies between header and trailer: for body 14, it must be
    // 5.
    if (static_cast<qsizetype>(length) != body - kHeaderSize) return std::nullopt;
    return Unscramble(stored.mid(kHeaderSize, length));
}

std::optional<QByteArray> DataCodec::decodeFile(const QString& storedPath) {
    const auto stored = ReadWhole(storedPath);
    if (!stored) return std::nullopt;
    return Decode(*stored);
}

FileWriteResult DataCodec::encodeToFile(const QByteArray& plain, const QString& storedPath) {
    return WriteFileSafely(storedPath, Encode(plain));
}

int DataCodec::QelGamma(const QString& mode, const QString& source, const QString& target) {
    if (mode == QLatin1String("W")) {
        // A missing source is reported as unreadable without trying to decode it.
        if (!QFile::exists(source)) return kUnreadable;
        const auto plain = decodeFile(source);
        // decodeFile gives nothing both for an unreadable file and an invalid one; a second read
        // tells them apart.
        if (!plain) return ReadWhole(source) ? kInvalid : kUnreadable;
        return WriteFileSafely(target, *plain) ? kOk : kNotWritten;
    }
    if (mode == QLatin1String("V")) {
        const auto plain = ReadWhole(source);
        if (!plain) return kUnreadable;
        return encodeToFile(*plain, target) ? kOk : kNotWritten;
    }
    return kBadMode;
}

std::optional<QByteArray> FakeDataCodec::decodeFile(const QString& storedPath) {
    ++decodeCalls;
    // Counted even when it fails; the file is then not read.
    if (failDecode) return std::nullopt;
    return DataCodec::decodeFile(storedPath);
}

FileWriteResult FakeDataCodec::encodeToFile(const QByteArray& plain, const QString& storedPath) {
    ++encodeCalls;
    // A failure of the codec itself, not of the disk: no reason to give.
    if (failEncode) return {false, {}};
    return DataCodec::encodeToFile(plain, storedPath);
}

}  // namespace orv::platform
