#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "picture_files.h"
#include "platform/bmp_file.h"
#include "platform/image_file.h"
#include "support/synthetic_stamp.h"

namespace orv::platform {
namespace {

using orv::testing::SmallPicture;
using orv::testing::WriteBytes;

TEST(BmpWriter, WritesTheGivenResolutionAndExactPixels) {
    QTemporaryDir dir;
    const QImage img = SmallPicture(3, 2);  // 9 bytes a row: padded to 12
    const QString path = dir.filePath("temp.bmp");
    ASSERT_TRUE(WriteBmp24(img, path, 0, 0));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_EQ(b.size(), 54 + 2 * 12);
    EXPECT_EQ(b.mid(38, 8), QByteArray(8, '\0'));  // 0 pixels per metre: resolution unknown
    EXPECT_EQ(uchar(b[28]), 24);
    QImage back;
    ASSERT_EQ(LoadPictureFile(path, back), PictureLoadResult::Ok);
    EXPECT_EQ(back, img);

    const QByteArray at600 = EncodeBmp24(img, PixelsPerMetre(600), PixelsPerMetre(600));
    EXPECT_EQ(uchar(at600[38]) | uchar(at600[39]) << 8, 23622);
    EXPECT_FALSE(WriteBmp24(QImage(), path, 0, 0));
    EXPECT_FALSE(WriteBmp24(img, dir.filePath("no/such/folder/x.bmp"), 0, 0));
}

TEST(PictureFiles, LoadsByTheSignatureWhateverTheName) {
    QTemporaryDir dir;
    const QString jpegAsBmp = dir.filePath("scan.bmp");
    ASSERT_TRUE(WriteBytes(jpegAsBmp, orv::testing::JfifJpeg(1, 300, 300)));
    QImage img;
    ASSERT_EQ(LoadPictureFile(jpegAsBmp, img), PictureLoadResult::Ok);
    EXPECT_EQ(img.size(), QSize(16, 12));
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(DecodePicture(orv::testing::ExifOnlyJpeg(), img), PictureLoadResult::Ok);
    EXPECT_EQ(PictureTypeOfFile(jpegAsBmp), PictureFileType::Jpeg);
}

TEST(PictureFiles, RefusesNonPicturesAndTruncatedFilesAndKeepsThePicture) {
    QTemporaryDir dir;
    const QImage before = SmallPicture(5, 5);
    const QByteArray bmp = orv::testing::BmpBytes(11811, 11811, SmallPicture(40, 30));
    const QByteArray jpeg = orv::testing::JfifJpeg(1, 300, 300);
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureLoadResult expected;
    };
    const Case cases[] = {
        {"stamp.jpg", "This is a text file, not a stamp.\n", PictureLoadResult::NotAPicture},
        {"empty.bmp", "", PictureLoadResult::NotAPicture},
        {"half.bmp", bmp.left(bmp.size() / 2), PictureLoadResult::Damaged},
        {"header.bmp", bmp.left(20), PictureLoadResult::Damaged},
        {"half.jpg", jpeg.left(jpeg.size() * 6 / 10), PictureLoadResult::Damaged},
        {"noend.jpg", jpeg.left(jpeg.size() - 2), PictureLoadResult::Ok},
        {"soi.jpg", jpeg.left(3), PictureLoadResult::Damaged},
        {"core.bmp", orv::testing::CoreHeaderBmp(), PictureLoadResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        QImage img = before;
        EXPECT_EQ(LoadPictureFile(path, img), c.expected);
        if (c.expected != PictureLoadResult::Ok) {
            EXPECT_EQ(img, before);
        }
    }
    QImage img = before;
    EXPECT_EQ(LoadPictureFile(dir.filePath("missing.bmp"), img), PictureLoadResult::Missing);
    EXPECT_EQ(LoadPictureFile(dir.path(), img), PictureLoadResult::Missing);  // a folder
    EXPECT_EQ(img, before);
}

// Every cut of a file is refused, except the one that loses only a JPEG's end-of-image marker: all its picture data
// is there, and it reads as the whole file does. (Before, that one was refused too.)
TEST(PictureFiles, EveryCutIsRefusedButAMissingEndMarker) {
    QImage stamp(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < stamp.height(); ++y)
        for (int x = 0; x < stamp.width(); ++x) stamp.setPixel(x, y, qRgb(10 + 5 * x, 200 - 7 * y, (x * y) % 256));
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(stamp));
    }
    const QByteArray files[] = {orv::testing::BmpBytes(0, 0, SmallPicture(7, 3)), orv::testing::JfifJpeg(1, 300, 300),
                                orv::testing::ExifOnlyJpeg(), orv::testing::Soi() + orv::testing::JpegBody(stamp),
                                progressive};
    for (const QByteArray& whole : files) {
        QImage img;
        ASSERT_EQ(DecodePicture(whole, img), PictureLoadResult::Ok);
        const QImage full = img;
        const bool jpeg = PictureTypeOfBytes(whole) == PictureFileType::Jpeg;
        for (qsizetype n = 0; n < whole.size(); ++n) {
            QImage cut;
            const PictureLoadResult r = DecodePicture(whole.left(n), cut);
            if (jpeg && n >= whole.size() - 2) {
                EXPECT_EQ(r, PictureLoadResult::Ok) << n << " of " << whole.size();
                EXPECT_EQ(cut, full);
            } else {
                EXPECT_NE(r, PictureLoadResult::Ok) << n << " of " << whole.size();
            }
        }
    }
}

// A camera held sideways writes the picture as the sensor saw it and says in Exif how to turn it: it is read upright.
TEST(PictureFiles, AJpegIsTurnedAsItsExifOrientationSays) {
    QImage sideways(32, 16, QImage::Format_RGB32);  // red on the left, blue on the right
    for (int y = 0; y < sideways.height(); ++y)
        for (int x = 0; x < sideways.width(); ++x)
            sideways.setPixel(x, y, x < 16 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    struct Case {
        int orientation;
        QSize size;
        QPoint red;  // a point well inside the red half after the turn
    };
    const Case cases[] = {{1, {32, 16}, {4, 8}}, {6, {16, 32}, {8, 4}}, {8, {16, 32}, {8, 27}}, {3, {32, 16}, {27, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        QImage img;
        ASSERT_EQ(DecodePicture(orv::testing::OrientedJpeg(sideways, c.orientation), img), PictureLoadResult::Ok);
        EXPECT_EQ(img.size(), c.size);
        EXPECT_GT(qRed(img.pixel(c.red)), 180);
        EXPECT_LT(qBlue(img.pixel(c.red)), 80);
    }
}

TEST(PictureFiles, AHeaderPromisingAHugePictureIsRefusedWithoutAllocating) {
    // 1e9 x 1e9, and the largest width and height a header can hold, whose row size times height passes the 64-bit
    // range.
    for (const char* huge : {"\x00\xCA\x9A\x3B", "\xFF\xFF\xFF\x7F"}) {
        QByteArray bmp = orv::testing::BmpBytes(0, 0, SmallPicture(2, 2));
        bmp.replace(18, 4, huge, 4);
        bmp.replace(22, 4, huge, 4);
        QImage img;
        EXPECT_EQ(DecodePicture(bmp, img), PictureLoadResult::TooLarge);
    }
}

// Pictures above 100 megapixels are refused from their headers, before anything is decoded or (from a file) read
// beyond the header; the size the header promises comes back for the message. The forged files are whole and tiny:
// a decoder that trusted them would make a grey picture of the promised size.
TEST(PictureFiles, AboveTheSizeLimitIsRefusedFromTheHeaderWithItsSize) {
    QTemporaryDir dir;
    const QImage before = SmallPicture(5, 5);
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize promised;
        PictureLoadResult expected;
    };
    const Case cases[] = {
        {"12000x10000.jpg", orv::testing::JpegPromising(12000, 10000), {12000, 10000}, PictureLoadResult::TooLarge},
        {"10001x10000.jpg", orv::testing::JpegPromising(10001, 10000), {10001, 10000}, PictureLoadResult::TooLarge},
        {"65535x65535.jpg", orv::testing::JpegPromising(65535, 65535), {65535, 65535}, PictureLoadResult::TooLarge},
        {"20000x20000.bmp", orv::testing::RleBmpPromising(20000, 20000), {20000, 20000}, PictureLoadResult::TooLarge},
        {"top-down 12000x10000.bmp", orv::testing::RleBmpPromising(12000, -10000), {12000, 10000},
         PictureLoadResult::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        for (bool fromFile : {true, false}) {
            QImage img = before;
            QSize promised;
            const PictureLoadResult r =
                fromFile ? LoadPictureFile(path, img, &promised) : DecodePicture(c.bytes, img, &promised);
            EXPECT_EQ(promised, c.promised) << fromFile;
            EXPECT_EQ(r, c.expected) << fromFile;
            EXPECT_EQ(img, before) << fromFile;
        }
    }
    // At the limit and below, the size is no reason to refuse.
    EXPECT_TRUE(PictureSizeAllowed({10000, 10000}));
    EXPECT_TRUE(PictureSizeAllowed({100000000, 1}));
    EXPECT_FALSE(PictureSizeAllowed({10000, 10001}));
    EXPECT_FALSE(PictureSizeAllowed({}));
}

// Qt's reader refuses pictures of more than 256 MiB by default (about 33 megapixels); a 36-megapixel scan is read.
TEST(PictureFiles, APictureAboveQtsDefaultAllocationLimitIsRead) {
    QImage big(6000, 6000, QImage::Format_RGB32);
    big.fill(qRgb(200, 180, 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(big.save(&buffer, "JPG", 50));
    QImage img;
    ASSERT_EQ(DecodePicture(bytes, img), PictureLoadResult::Ok);
    EXPECT_EQ(img.size(), big.size());
    EXPECT_NEAR(qRed(img.pixel(5999, 5999)), 200, 3);
}

// A file that cannot hold the picture its header claims is refused before anything is decoded: a few hundred bytes
// claiming up to 100 megapixels were decoded into gigabytes. A run of an RLE bitmap covers at most 255 pixels in two
// bytes; a Huffman-coded JPEG block takes at least one bit. Small files of large, plain pictures are no such file.
TEST(PictureFiles, AFileTooSmallForWhatItsHeaderClaimsIsRefused) {
    using orv::testing::RleBmpPromising;
    using orv::testing::WithFrameSize;
    // One component, so that the picture's 8 x 8 blocks are easily counted: a file of n bytes holds up to 8n.
    const QByteArray grey = orv::testing::JpegOf(SmallPicture(16, 16).convertToFormat(QImage::Format_Grayscale8), false, 50);
    const int mostBlocks = int(grey.size()) * 8;
    struct Case {
        const char* name;
        QByteArray bytes;
        PictureLoadResult expected;
    };
    const Case cases[] = {
        // RleBmpPromising holds two runs (four bytes) and the end of the picture (two more).
        {"RLE8 10000 x 10000", RleBmpPromising(10000, 10000), PictureLoadResult::Damaged},
        {"RLE8 3 runs wide, 1 row", RleBmpPromising(3 * 255, 1), PictureLoadResult::Ok},
        {"RLE8 a pixel more", RleBmpPromising(3 * 255 + 1, 1), PictureLoadResult::Damaged},
        {"RLE8 3 rows of a run", RleBmpPromising(255, 3), PictureLoadResult::Ok},
        {"RLE8 a row more", RleBmpPromising(255, 4), PictureLoadResult::Damaged},
        {"JPEG 10000 x 10000", orv::testing::JpegPromising(10000, 10000), PictureLoadResult::Damaged},
        {"grey JPEG, as many blocks as bits", WithFrameSize(grey, 8 * mostBlocks, 8), PictureLoadResult::Ok},
        {"grey JPEG, a block more", WithFrameSize(grey, 8 * mostBlocks + 1, 8), PictureLoadResult::Damaged},
        {"grey JPEG, two rows of blocks", WithFrameSize(grey, 8 * (mostBlocks / 2), 16), PictureLoadResult::Ok},
        {"grey JPEG, a row of blocks more", WithFrameSize(grey, 8 * (mostBlocks / 2), 17), PictureLoadResult::Damaged},
        {"progressive JPEG 9000 x 9000", WithFrameSize(orv::testing::JpegOf(SmallPicture(16, 16), true), 9000, 9000),
         PictureLoadResult::Damaged},
        {"plain 2400 x 1800 JPEG", orv::testing::JpegOf(orv::testing::MakeUniformPicture(2400, 1800, 200, 180, 150), false),
         PictureLoadResult::Ok},
        {"plain progressive 2400 x 1800 JPEG",
         orv::testing::JpegOf(orv::testing::MakeUniformPicture(2400, 1800, 200, 180, 150), true), PictureLoadResult::Ok},
        {"plain 2400 x 1800 RLE8", orv::testing::Rle8Bmp(orv::testing::MakeUniformPicture(2400, 1800, 200, 180, 150)),
         PictureLoadResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage before = SmallPicture(5, 5);
        QImage img = before;
        EXPECT_EQ(DecodePicture(c.bytes, img), c.expected);
        if (c.expected != PictureLoadResult::Ok) {
            EXPECT_EQ(img, before);
        }
    }
}

// A BMP of one bit per pixel is a scan without its tones: graded, its lines fell outside the picture.
TEST(PictureFiles, ABmpOfTwoColoursIsRefused) {
    QImage img = SmallPicture(5, 5);
    const QImage before = img;
    for (const QImage& source : {SmallPicture(40, 30), orv::testing::MakeUniformPicture(40, 30, 255, 255, 255)}) {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.convertToFormat(QImage::Format_Mono).save(&buffer, "BMP"));
        ASSERT_EQ(bmp[28], 1) << "bits per pixel";
        EXPECT_EQ(DecodePicture(bmp, img), PictureLoadResult::TwoColours);
        EXPECT_EQ(img, before);
    }
    // Sixteen and 256 colours are read.
    QByteArray indexed;
    QBuffer buffer(&indexed);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(SmallPicture(40, 30).convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP"));
    EXPECT_EQ(DecodePicture(indexed, img), PictureLoadResult::Ok);
}

}  // namespace
}  // namespace orv::platform

namespace orv::platform {
namespace {

// Every form of BMP information header with the bit masks inside it or after it is read, of 32 and 16 bits a pixel
// as bit fields or plain and of 8 and 4 with a palette: the 56-byte header (masks of red, green, blue and alpha) was
// refused, the 52-byte one (without alpha) as well. Each reads exactly as the 108-byte form of the same pixels, which
// Qt's reader knows, and a 32-bit one gives back the very picture, whichever byte its masks put each colour in.
TEST(PictureFiles, EveryBmpHeaderWithItsBitMasksIsRead) {
    using orv::testing::BmpMasks;
    using orv::testing::BmpWithHeader;
    const QImage source = SmallPicture(7, 5);  // odd width: padded rows at 8 and 16 bits
    struct Form {
        const char* name;
        int bits;
        BmpMasks masks;
    };
    const Form forms[] = {
        {"32 bits, ARGB", 32, {}},
        {"32 bits, red in the low byte", 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
        {"32 bits, no alpha", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
        {"16 bits, 5-6-5", 16, {0xF800, 0x07E0, 0x001F, 0}},
        {"32 bits, plain", 32, {0, 0, 0, 0}},
        {"16 bits, plain 5-5-5", 16, {0, 0, 0, 0}},
        {"8 bits, palette", 8, {}},
        {"4 bits, palette", 4, {}},
    };
    for (const Form& form : forms) {
        const QImage picture = form.bits == 4 ? SmallPicture(5, 3) : source;  // 4 bits: 15 colours
        QImage asV4;
        ASSERT_EQ(DecodePicture(BmpWithHeader(picture, 108, form.bits, form.masks), asV4), PictureLoadResult::Ok)
            << form.name;
        if (form.bits != 16) {
            EXPECT_EQ(asV4, picture) << form.name;
        }
        for (int headerSize : {40, 52, 56, 124}) {
            if (headerSize == 40 && form.masks.alpha != 0 && form.bits > 8) continue;  // three masks after it
            SCOPED_TRACE(::testing::Message() << form.name << ", " << headerSize << "-byte header");
            QImage img = SmallPicture(2, 2);
            ASSERT_EQ(DecodePicture(BmpWithHeader(picture, headerSize, form.bits, form.masks), img),
                      PictureLoadResult::Ok);
            EXPECT_EQ(img, asV4);
        }
    }
    // From a file as well, with its resolution, and with the pixels where the header's offset says.
    QTemporaryDir dir;
    const QString path = dir.filePath("v3.bmp");
    ASSERT_TRUE(WriteBytes(path, orv::testing::BmpWithHeader(source, 56, 32)));
    QImage img;
    ASSERT_EQ(LoadPictureFile(path, img), PictureLoadResult::Ok);
    EXPECT_EQ(img, source);
    EXPECT_EQ(img.dotsPerMeterX(), 11811);
}

// The size of a BMP file: headers, masks, palette, then rows of `bits` a pixel padded to whole 4-byte words.
qint64 BmpFileSize(qint64 width, qint64 height, int bits, int headerSize, int masks, int paletteColours) {
    return 14 + headerSize + 4 * masks + 4 * paletteColours + (width * bits + 31) / 32 * 4 * height;
}

// The largest files that hold a picture of at most 100 megapixels are not refused for their size: a BMP of 4 bytes
// a pixel with the longest header, masks and a full palette; a picture one pixel wide, whose rows are padded to 4
// bytes; a JPEG of pure noise at the highest quality in four inks (4.01 bytes a pixel, measured) with a colour
// profile as large as a JPEG can carry (255 segments of 64 KiB).
TEST(PictureFiles, TheLargestFilesOfPicturesWithinTheSizeLimitAreNotRefusedForTheirSize) {
    const struct {
        const char* name;
        qint64 bytes;
    } files[] = {
        {"10000 x 10000, 32 bits, 124-byte header, 256-colour palette", BmpFileSize(10000, 10000, 32, 124, 0, 256)},
        {"10000 x 10000, 32 bits, 40-byte header, four bit masks after it, 256-colour palette",
         BmpFileSize(10000, 10000, 32, 40, 4, 256)},
        {"1 x 100000000, 24 bits", BmpFileSize(1, 100'000'000, 24, 40, 0, 0)},
        {"1 x 100000000, 8 bits and a palette", BmpFileSize(1, 100'000'000, 8, 40, 0, 256)},
        {"100000000 x 1, 32 bits", BmpFileSize(100'000'000, 1, 32, 124, 0, 256)},
        {"100 megapixels of CMYK noise, quality 100, with a full colour profile",
         qint64(4.01 * 100'000'000) + 255 * 65535},
    };
    for (const auto& f : files) {
        EXPECT_GE(f.bytes, 4 * kMaxPicturePixels / 1.01) << f.name;
        EXPECT_TRUE(PictureFileSizeAllowed(f.bytes)) << f.name << ": " << f.bytes << " bytes";
    }
    EXPECT_FALSE(PictureFileSizeAllowed(-1));
}

// A file is refused from its size before any of it is read when it is larger than kMaxPictureFileBytes, and read
// when it is not: a small JPEG with a long block of zeros behind it, of one byte over the limit and of the limit
// itself (sparse files: their zeros take no disk).
TEST(PictureFiles, AFileAboveTheLargestPictureFileIsRefusedFromItsSize) {
    QTemporaryDir dir;
    const QByteArray jpeg = orv::testing::JfifJpeg(1, 300, 300);
    const QImage before = SmallPicture(5, 5);
    for (const qint64 size : {kMaxPictureFileBytes + 1, qint64(3) << 30, kMaxPictureFileBytes}) {
        SCOPED_TRACE(size);
        const QString path = dir.filePath(QStringLiteral("padded %1.jpg").arg(size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size() && f.resize(size));
        f.close();
        QImage img = before;
        QSize promised;
        qint64 fileSize = 0;
        const PictureLoadResult r = LoadPictureFile(path, img, &promised, &fileSize);
        EXPECT_EQ(fileSize, size);
        if (size > kMaxPictureFileBytes) {
            EXPECT_EQ(r, PictureLoadResult::FileTooLarge);
            EXPECT_EQ(img, before);
            EXPECT_FALSE(promised.isValid()) << "not even the header was read";
        } else {
            EXPECT_EQ(r, PictureLoadResult::Ok);
            EXPECT_EQ(img.size(), QSize(16, 12));
        }
        QFile::remove(path);
    }
}

}  // namespace
}  // namespace orv::platform
