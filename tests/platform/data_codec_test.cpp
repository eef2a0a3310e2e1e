/*
 * Tests a codec that turns plain bytes into a stored form and back. Decode returns an empty
 * optional for anything Encode did not produce, including empty input, plain text, a shortened or
 * lengthened copy, or a one-bit change. QelGamma works on files and takes a mode string: "V"
 * stores a plain file and "W" restores it, and 0 means success. encodeToFile and decodeFile do the
 * same work between memory and a file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/data_codec.h"

using orv::platform::Crc32;
using orv::platform::DataCodec;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the write but
// lets the calling test go on.
void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

TEST(Crc32, MatchesTheStandardCheckValue) {
    // 0xCBF43926 is the published CRC-32 check value for the nine digits, and an empty input gives
    // 0.
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(QByteArray()), 0u);
}

TEST(DataCodec, RoundTripGivesIdenticalBytes) {
    QByteArray binary;
    // 7 is odd, so i*7 taken mod 256 gives every byte value, including zero and high bytes, within
    // the first 256 steps.
    for (int i = 0; i < 600; ++i) binary.append(static_cast<char>(i * 7));
    for (const QByteArray& plain : {QByteArray(), QByteArray("x"), QByteArray("Gem^97.5^100\r\nXF^93^97.49\r\n"),
                                    QByteArray("Fl\xC3\xA4" "che\r\n\r\n"), binary}) {
        const QByteArray stored = DataCodec::Encode(plain);
        const auto back = DataCodec::Decode(stored);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, plain);
    }
}

TEST(DataCodec, StoredTextIsNotThePlainText) {
    const QByteArray plain("Orvalis v3.0~#fillerfillerfiller");
    const QByteArray stored = DataCodec::Encode(plain);
    EXPECT_FALSE(stored.contains("Orvalis"));
    EXPECT_FALSE(stored.contains("filler"));
}

TEST(DataCodec, EveryFlippedByteIsRefused) {
    const QByteArray stored = DataCodec::Encode("Good^40^54.99\r\nFair^20^39.99\r\n");
    for (qsizetype i = 0; i < stored.size(); ++i) {
        QByteArray damaged = stored;
        // XOR with 0x01 changes only the lowest bit, so each position is checked with a one-bit
        // error.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_FALSE(DataCodec::Decode(damaged).has_value()) << "byte " << i;
    }
}

TEST(DataCodec, ForeignOrTruncatedInputIsRefused) {
    const QByteArray stored = DataCodec::Encode("Poor^0^19.99\r\n");
    EXPECT_FALSE(DataCodec::Decode(QByteArray()).has_value());
    EXPECT_FALSE(DataCodec::Decode("Poor^0^19.99\r\n").has_value());
    EXPECT_FALSE(DataCodec::Decode(stored.left(stored.size() - 1)).has_value());
    EXPECT_FALSE(DataCodec::Decode(stored + "x").has_value());
    EXPECT_FALSE(DataCodec::Decode(stored.left(8)).has_value());
}

TEST(DataCodec, QelGammaModesAndResults) {
    QTemporaryDir dir;
    DataCodec codec;
    const QString plain = dir.filePath("tmp.txt");
    const QString stored = dir.filePath("grades.dat");
    const QString back = dir.filePath("back.txt");
    WriteAll(plain, "Gem^97.5^100\r\n");

    EXPECT_EQ(codec.QelGamma("V", plain, stored), 0);
    EXPECT_EQ(codec.QelGamma("W", stored, back), 0);
    EXPECT_EQ(ReadAll(back), QByteArray("Gem^97.5^100\r\n"));

    EXPECT_NE(codec.QelGamma("X", stored, back), 0);
    // Mode letters are case-sensitive, so "w" is refused like an unknown letter.
    EXPECT_NE(codec.QelGamma("w", stored, back), 0);
    EXPECT_NE(codec.QelGamma("W", dir.filePath("missing.dat"), back), 0);
    EXPECT_NE(codec.QelGamma("V", dir.filePath("missing.txt"), stored), 0);
    // A plain file is not a stored file: refused, and the target keeps what it had.
    EXPECT_NE(codec.QelGamma("W", plain, back), 0);
    EXPECT_EQ(ReadAll(back), QByteArray("Gem^97.5^100\r\n"));
    // A target in a folder that does not exist fails rather than having the folder created.
    EXPECT_NE(codec.QelGamma("W", stored, dir.filePath("no/such/folder/x.txt")), 0);
}

TEST(DataCodec, DecodeToMemoryAndEncodeFromMemory) {
    QTemporaryDir dir;
    DataCodec codec;
    const QString stored = dir.filePath("RaVez.dat");
    // Unlike QelGamma's integer code, encodeToFile reports success as a bool and decodeFile
    // returns an optional.
    ASSERT_TRUE(codec.encodeToFile("1-2^1~x\r\n", stored));
    const auto plain = codec.decodeFile(stored);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, QByteArray("1-2^1~x\r\n"));
    EXPECT_FALSE(codec.decodeFile(dir.filePath("none.dat")).has_value());
    EXPECT_FALSE(codec.encodeToFile("x", dir.filePath("no/such/folder/x.dat")));
}
