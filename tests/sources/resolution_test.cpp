#include "shell/resolution.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "foundation/run_status.h"
#include "picture_files.h"

namespace orv::shell {
namespace {

using orv::testing::BmpBytes;
using orv::testing::WriteBytes;

class Resolution : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir;
    ImageSourceState state;
};

TEST_F(Resolution, BmpPixelsPerMetre) {
    struct Case {
        int32_t x, y;
        Dpi dpi;
        bool usable;
    };
    const Case cases[] = {
        {23622, 23622, {600, 600}, true},
        {11811, 11811, {300, 300}, true},
        {2835, 2835, {72, 72}, true},
        {3780, 3780, {96, 96}, true},
        {11811, 5906, {300, 150}, true},
        {0, 0, {0, 0}, false},
        {-11811, -11811, {0, 0}, false},          // negative: no resolution
        {2000000000, 2000000000, {0, 0}, false},  // beyond 32767 dpi: no resolution rather than a failed run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const ResolutionReading r = ReadImageResolution(state, write("scan.bmp", BmpBytes(c.x, c.y)));
        EXPECT_EQ(state.ImageTypeText, "BMP");
        EXPECT_EQ(r.dpi, c.dpi);
        EXPECT_EQ(r.usable, c.usable);
        EXPECT_EQ(state.ImageDpiUsable, c.usable);
        EXPECT_EQ(ResolutionText(r), c.usable ? QString::number(c.dpi.X) : QString());
    }
}

TEST_F(Resolution, CoreHeaderBmpHasNoResolution) {
    const ResolutionReading r = ReadImageResolution(state, write("old.bmp", orv::testing::CoreHeaderBmp()));
    EXPECT_EQ(state.ImageTypeText, "BMP");
    EXPECT_FALSE(r.usable);
    EXPECT_EQ(r.dpi, Dpi{});
    // A header cut short is no resolution either, not a failure.
    EXPECT_FALSE(ReadImageResolution(state, write("cut.bmp", BmpBytes(11811, 11811).left(30))).usable);
}

TEST_F(Resolution, JfifDensityUnits) {
    struct Case {
        int units, x, y;
        Dpi dpi;
        bool usable;
    };
    const Case cases[] = {
        {1, 300, 300, {300, 300}, true},
        {2, 118, 118, {300, 300}, true},  // dots per centimetre: 118 x 2.54 = 299.72
        {2, 236, 236, {599, 599}, true},
        {0, 1, 1, {0, 0}, false},  // units 0 is an aspect ratio, not a resolution
        {3, 300, 300, {0, 0}, false},
        {1, 72, 150, {72, 150}, false},  // read, but two different values turn the box red
        {1, 0, 0, {0, 0}, false},
        {1, 40000, 40000, {0, 0}, false},  // would have turned negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("units %1 density %2").arg(c.units).arg(c.x).toStdString());
        const ResolutionReading r =
            ReadImageResolution(state, write("scan.jpg", orv::testing::JfifJpeg(c.units, c.x, c.y)));
        EXPECT_EQ(state.ImageTypeText, "JPG");
        EXPECT_EQ(r.dpi, c.dpi);
        EXPECT_EQ(r.usable, c.usable);
    }
}

TEST_F(Resolution, JpegWithoutJfifHasNoResolution) {
    const ResolutionReading r = ReadImageResolution(state, write("camera.jpg", orv::testing::ExifOnlyJpeg()));
    EXPECT_FALSE(r.usable);
    EXPECT_EQ(r.dpi, Dpi{});
    // A JPEG shorter than its first segment.
    EXPECT_FALSE(ReadImageResolution(state, write("short.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00", 5))).usable);
}

TEST_F(Resolution, TypeComesFromTheSignatureNotTheFolders) {
    // A JPEG in a folder named like a BMP, with a ".jpeg" suffix; and a JPEG named ".bmp".
    const QString inBmpFolder = write("x.bmp/photo.jpeg", orv::testing::JfifJpeg(1, 300, 300));
    EXPECT_EQ(ReadImageResolution(state, inBmpFolder).dpi, (Dpi{300, 300}));
    EXPECT_EQ(state.ImageTypeText, "JPG");
    const QString misnamed = write("scan.bmp", orv::testing::JfifJpeg(2, 118, 118));
    EXPECT_EQ(ImageTypeTextFor(misnamed), "JPG");
    EXPECT_EQ(ReadImageResolution(state, misnamed).dpi, (Dpi{300, 300}));
    // Neither signature: the suffix decides; an unknown suffix gives no type and no resolution.
    EXPECT_EQ(ImageTypeTextFor(write("notes.txt", "hello")), "");
    state.ImageDpi = {300, 300};
    state.ImageDpiUsable = true;
    EXPECT_FALSE(ReadImageResolution(state, dir.filePath("notes.txt")).usable);
    EXPECT_EQ(state.ImageDpi, Dpi{});  // the previous picture's resolution is not reused
    EXPECT_EQ(ImageTypeTextFor(write("UPPER.JPEG", "not really")), "JPG");
}

TEST_F(Resolution, AFileThatCannotBeReadHasNoResolution) {
    state.ImageDpi = {300, 300};
    state.ImageDpiUsable = true;
    EXPECT_FALSE(ReadImageResolution(state, dir.filePath("gone.bmp")).usable);
    EXPECT_EQ(state.ImageTypeText, "BMP");
    EXPECT_EQ(state.ImageDpi, Dpi{});
    EXPECT_FALSE(ReadJpegResolution(dir.filePath("gone.jpg")).usable);
}

}  // namespace
}  // namespace orv::shell
