#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "picture_files.h"
#include "platform/bmp_file.h"
#include "platform/image_file.h"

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
        {"noend.jpg", jpeg.left(jpeg.size() - 2), PictureLoadResult::Damaged},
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

TEST(PictureFiles, EveryCutOfAPictureIsRefused) {
    const QByteArray files[] = {orv::testing::BmpBytes(0, 0, SmallPicture(7, 3)), orv::testing::JfifJpeg(1, 300, 300),
                                orv::testing::ExifOnlyJpeg()};
    for (const QByteArray& whole : files) {
        QImage img;
        ASSERT_EQ(DecodePicture(whole, img), PictureLoadResult::Ok);
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const PictureLoadResult r = DecodePicture(whole.left(n), img);
            EXPECT_NE(r, PictureLoadResult::Ok) << n << " of " << whole.size();
        }
    }
}

TEST(PictureFiles, AHeaderPromisingAHugePictureIsRefusedWithoutAllocating) {
    QByteArray bmp = orv::testing::BmpBytes(0, 0, SmallPicture(2, 2));
    const char huge[4] = {char(0x00), char(0xCA), char(0x9A), char(0x3B)};  // 1e9
    bmp.replace(18, 4, huge, 4);
    bmp.replace(22, 4, huge, 4);
    QImage img;
    EXPECT_EQ(DecodePicture(bmp, img), PictureLoadResult::Damaged);
}

}  // namespace
}  // namespace orv::platform
