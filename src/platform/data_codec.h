#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/safe_file.h"

namespace orv::platform {

// The program's codec for stored data files.
//
// Stored form (all integers little-endian):
//   bytes 0..3   magic "OVD3"
//   byte  4      format version (1)
//   bytes 5..8   length of the plain text in bytes
//   bytes 9..    the plain text, scrambled
//   last 4       CRC-32 of everything before it
// The scrambling only keeps the text from being read or edited by hand; the CRC makes a damaged or foreign file
// refused instead of read as garbage.
class DataCodec {
public:
    virtual ~DataCodec() = default;

    // The codec's file contract: mode "W" decodes the stored file `source` into the plain file
    // `target`, mode "V" encodes the plain file `source` into the stored file `target`. 0 on success; any other
    // value is a failure (1 unknown mode, 2 source unreadable, 3 source not a valid stored file, 4 target not
    // written). The target is written atomically: a failure leaves an existing target as it was.
    int QelGamma(const QString& mode, const QString& source, const QString& target);

    // Decodes a stored file into memory; nothing when it is missing, unreadable or not a valid stored file.
    virtual std::optional<QByteArray> decodeFile(const QString& storedPath);
    // Encodes plain text into a stored file, atomically: on failure the old file stays, and the result says why.
    virtual FileWriteResult encodeToFile(const QByteArray& plain, const QString& storedPath);

    // The stored form of plain text and back; nothing when `stored` is not a valid stored form.
    static QByteArray Encode(const QByteArray& plain);
    static std::optional<QByteArray> Decode(const QByteArray& stored);

    static constexpr int kOk = 0;
    static constexpr int kBadMode = 1;
    static constexpr int kUnreadable = 2;
    static constexpr int kInvalid = 3;
    static constexpr int kNotWritten = 4;
};

// CRC-32 (IEEE 802.3, as zip and PNG use it).
uint32_t Crc32(const QByteArray& data);

// A codec for tests: the real stored form, plus switches that make the next calls fail, and a count of calls.
class FakeDataCodec : public DataCodec {
public:
    std::optional<QByteArray> decodeFile(const QString& storedPath) override;
    FileWriteResult encodeToFile(const QByteArray& plain, const QString& storedPath) override;

    bool failDecode = false;
    bool failEncode = false;
    int decodeCalls = 0;
    int encodeCalls = 0;
};

}  // namespace orv::platform
