/*
 * Tests of the workspace steps: framing with AddBorder and AddBorderGreen, loading a work picture
 * with LoadWorkImage, moving pixels through PixelBuffer, and the colour tolerance checks. Pictures
 * come from the picture_files helpers or from Filled, and each step runs on an ImageWorkspace with
 * a RunStatus. A trapped failure sets ErrorFlag to 1, while a status with SkipErrorTrap set lets
 * StepFailure escape. The load tests also check that decodes are reused and refreshed, and that
 * the repaint callback never runs on another thread.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/pixel_buffer.h"
#include "foundation/run_status.h"
#include "picture_files.h"
#include "platform/image_file.h"
#include "shell/workspace_ops.h"
#include "support/file_times.h"

namespace orv::shell {
namespace {

// Converts the packed colour with ToQRgb so the pixels match what the workspace reports for that
// colour.
QImage Filled(int w, int h, PackedColour c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQRgb(c));
    return img;
}

// The frame is `width` pixels of one colour around a copy of `inner`.
void ExpectFramed(const QImage& framed, const QImage& inner, int width, PackedColour colour) {
    // The size is checked first so the loop below never indexes past inner. For example, width 15
    // around 100 x 80 must give 130 x 110.
    ASSERT_EQ(framed.size(), inner.size() + QSize(2 * width, 2 * width));
    for (int y = 0; y < framed.height(); ++y)
        for (int x = 0; x < framed.width(); ++x) {
            // With width 5 and an inner picture 100 wide, columns 5 to 104 are inside and the rest
            // is frame.
            const bool inside = x >= width && y >= width && x < width + inner.width() && y < width + inner.height();
            const QRgb expected = inside ? inner.pixel(x - width, y - width) : ToQRgb(colour);
            // ASSERT stops at the first wrong pixel, so a bad frame reports once instead of once
            // per pixel.
            ASSERT_EQ(framed.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(AddBorder, FramesPicImageInBlackIntoBothPictures) {
    for (int width : {15, 5}) {
        ImageWorkspace ws;
        RunStatus status;
        ws.picImage.setPicture(orv::testing::SmallPicture(100, 80));
        // The line is only on the surface, so withLine is taken from the surface and the expected
        // frame includes it.
        ws.picImage.drawLine(0, 0, 99, 79, kMagenta);  // drawn, not yet folded: part of the framed picture
        const QImage withLine = ws.picImage.surface();
        AddBorder(ws, status, width);
        EXPECT_FALSE(status.failed());
        ExpectFramed(ws.picImage.picture(), withLine, width, kBlack);
        // The framed picture is also copied to picTemp, and nothing is left unfolded on picImage's
        // surface.
        EXPECT_EQ(ws.picTemp.picture(), ws.picImage.picture());
        EXPECT_EQ(ws.picImage.surface(), ws.picImage.picture());
    }
}

TEST(AddBorder, SkipChangesNothingAndFailuresFollowTheTrap) {
    ImageWorkspace ws;
    RunStatus status;
    ws.picImage.setPicture(Filled(10, 10, kWhite));
    // The trailing true skips the step: the picture stays 10 wide and picTemp is never given one.
    AddBorder(ws, status, 15, true);
    EXPECT_EQ(ws.picImage.width(), 10);
    EXPECT_FALSE(ws.picTemp.hasPicture());

    ImageWorkspace empty;
    // With no picture the step fails; under the trap this only sets ErrorFlag.
    AddBorder(empty, status, 15);
    EXPECT_EQ(status.ErrorFlag, 1);
    RunStatus untrapped;
    untrapped.SkipErrorTrap = true;
    // Without the trap the same failure escapes as StepFailure.
    EXPECT_THROW(AddBorder(empty, untrapped, 15), StepFailure);
    RunStatus negative;
    // A negative width fails and leaves the 10-wide picture as it was.
    AddBorder(ws, negative, -1);
    EXPECT_EQ(negative.ErrorFlag, 1);
    EXPECT_EQ(ws.picImage.width(), 10);
}

TEST(AddBorderGreen, FramesPicTempAndGivesPicM1ItsPictureBack) {
    ImageWorkspace ws;
    RunStatus status;
    const QImage temp = orv::testing::SmallPicture(30, 20);
    const QImage m1 = Filled(7, 9, kBlue);
    ws.picTemp.setPicture(temp);
    ws.picM1.setPicture(m1);
    AddBorderGreen(ws, status, 15);
    EXPECT_FALSE(status.failed());
    ExpectFramed(ws.picTemp.picture(), temp, 15, kGreen);
    EXPECT_EQ(ws.picM1.picture(), m1);

    // Without a picture of its own, picM1 keeps the framed canvas.
    ImageWorkspace fresh;
    fresh.picTemp.setPicture(temp);
    AddBorderGreen(fresh, status, 15);
    EXPECT_EQ(fresh.picM1.picture(), fresh.picTemp.picture());

    // Skip leaves picTemp alone; a failure still gives picM1 back.
    AddBorderGreen(ws, status, 15, true);
    // 60 is 30 + 2 x 15, the width from the first framing, so the skipped call did not frame
    // again.
    EXPECT_EQ(ws.picTemp.width(), 60);
    ImageWorkspace noTemp;
    noTemp.picM1.setPicture(m1);
    AddBorderGreen(noTemp, status, 15);
    // Here picTemp has nothing to frame, yet picM1 still ends with its own 7 x 9 picture.
    EXPECT_EQ(status.ErrorFlag, 1);
    EXPECT_EQ(noTemp.picM1.picture(), m1);
}

TEST(LoadWorkImage, TakesAPictureAndSaysWhyItRefusesAnythingElse) {
    QTemporaryDir dir;
    ImageWorkspace ws;
    const QImage before = Filled(5, 5, kRed);
    ws.picImage.setPicture(before);
    const QString text = dir.filePath("stamp.jpg");
    ASSERT_TRUE(orv::testing::WriteBytes(text, "no picture here"));
    const auto invalid = LoadWorkImage(ws, text, "stamp.jpg");
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->title, "Invalid Image");
    EXPECT_EQ(invalid->lines, QStringList{"The file stamp.jpg is not a valid image"});
    // A missing file also gives a refusal, not an empty result.
    EXPECT_TRUE(LoadWorkImage(ws, dir.filePath("missing.bmp"), "missing.bmp"));
    const QString huge = dir.filePath("huge.jpg");
    // The header alone promises 20000 x 15000 = 300,000,000 pixels, which the message shows as
    // 300.0 megapixels.
    ASSERT_TRUE(orv::testing::WriteBytes(huge, orv::testing::JpegPromising(20000, 15000)));
    const auto tooLarge = LoadWorkImage(ws, huge, "huge.jpg");
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->title, "Image Too Large");
    EXPECT_EQ(tooLarge->lines.value(0), QString::fromUtf8("The file huge.jpg is 20000 \u00D7 15000 pixels (300.0 megapixels)."));
    // Neither refusal touched the picture already loaded.
    EXPECT_EQ(ws.picImage.picture(), before);
    const QString bmp = dir.filePath("a.bmp");
    ASSERT_TRUE(orv::testing::WriteBytes(bmp, orv::testing::BmpBytes(0, 0, orv::testing::SmallPicture(12, 9))));
    // An empty result means the file loaded, and picImage now holds its pixels.
    EXPECT_FALSE(LoadWorkImage(ws, bmp, "a.bmp"));
    EXPECT_EQ(ws.picImage.picture(), orv::testing::SmallPicture(12, 9));
}

// A source tests a file by loading it and the grading run loads it again: the second load of an unchanged file takes
// the picture the first decoded, which is exactly what a fresh decode gives; a file changed in between (even with
// the same size and its modification time put back), replaced or gone is read again.
TEST(LoadWorkImage, AnUnchangedFileIsDecodedOnceAndAChangedOneReadAgain) {
    struct Case {
        const char* name;
        std::function<QByteArray(const QImage&)> encode;
        bool replaced;  // written to a new file renamed over the old one, rather than over its bytes
        bool sameSize;  // the changed file has the size of the first
    };
    // The JPEG changes size when two pixels change, while an uncompressed BMP of the same
    // dimensions keeps its size; hence sameSize differs by format.
    const auto jpeg = [](const QImage& p) { return platform::EncodeJpeg(p, 300, 300); };
    const auto bmp = [](const QImage& p) { return orv::testing::BmpBytes(0, 0, p); };
    const std::vector<Case> cases = {
        {"bmp written over", bmp, false, true},
        {"bmp replaced", bmp, true, true},
        {"jpeg written over", jpeg, false, false},
        {"jpeg replaced", jpeg, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("stamp.pic");
        const QImage first = orv::testing::SmallPicture(64, 48);
        ASSERT_TRUE(orv::testing::WriteBytes(path, c.encode(first)));
        const auto freshDecode = [&] {
            QImage picture;
            EXPECT_EQ(platform::LoadPictureFile(path, picture), platform::PictureLoadResult::Ok);
            return picture;
        };

        ImageWorkspace ws;
        const std::thread::id caller = std::this_thread::get_id();
        int elsewhere = 0;
        // Counts only calls made from a thread other than the caller's; the final check expects
        // none.
        const auto whileDecoding = [&] { elsewhere += std::this_thread::get_id() == caller ? 0 : 1; };
        ASSERT_FALSE(LoadWorkImage(ws, path, "stamp.pic", whileDecoding));
        const QImage decoded = ws.picImage.picture();
        EXPECT_EQ(decoded, freshDecode());

        // Drawn on and replaced in between, as the run does: the second load is the first decode, unchanged.
        ws.picImage.drawLine(0, 0, 63, 47, kMagenta);
        ws.picImage.fold();
        ASSERT_FALSE(LoadWorkImage(ws, path, "stamp.pic", whileDecoding));
        // An equal cacheKey shows the stored decode was handed back rather than decoded again.
        EXPECT_EQ(ws.picImage.picture().cacheKey(), decoded.cacheKey());
        EXPECT_EQ(ws.picImage.picture(), freshDecode());

        // The file changed: same size, its modification time put back.
        const std::optional<struct stat> times = orv::testing::StatusOf(path);
        ASSERT_TRUE(times);
        const qint64 size = QFileInfo(path).size();
        QThread::msleep(20);  // past the file system's clock tick, which a change of status times in
        QImage second = first;
        second.setPixel(10, 10, qRgb(255, 255, 0));
        second.setPixel(40, 30, qRgb(0, 0, 0));
        if (c.replaced) {
            ASSERT_TRUE(orv::testing::WriteBytes(path + ".new", c.encode(second)));
            // Renaming over the path gives it a new file, unlike writing over the old file's
            // bytes.
            ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
        } else {
            ASSERT_TRUE(orv::testing::WriteBytes(path, c.encode(second)));
        }
        ASSERT_TRUE(orv::testing::PutTimesBack(path, *times));
        // Only the BMP cases promise the same size, so only they check it.
        if (c.sameSize) {
            ASSERT_EQ(QFileInfo(path).size(), size);
        }
        ASSERT_FALSE(LoadWorkImage(ws, path, "stamp.pic", whileDecoding));
        // A new cacheKey shows the changed file was decoded afresh, and the pixels match a fresh
        // decode.
        EXPECT_NE(ws.picImage.picture().cacheKey(), decoded.cacheKey());
        EXPECT_EQ(ws.picImage.picture(), freshDecode());
        EXPECT_NE(ws.picImage.picture(), decoded);

        // Gone: refused as a file that is not there, whatever was decoded before.
        ASSERT_TRUE(QFile::remove(path));
        const auto refusal = LoadWorkImage(ws, path, "stamp.pic", whileDecoding);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->title, "Missing File");
        EXPECT_EQ(refusal->lines, QStringList{"The file stamp.pic can't be found"});
        // Once the file is gone, no stored decode remains.
        EXPECT_FALSE(ws.lastDecoded);
        EXPECT_EQ(elsewhere, 0);  // the windows are only ever let repaint from the calling thread
    }
}

TEST(PixelBufferTransfer, LoadsChannelsAndStoresBackUnchanged) {
    WorkPicture pic;
    pic.setPicture(Filled(3, 2, kRed));
    PixelBuffer buffer;
    buffer.load(pic);
    EXPECT_EQ(buffer.width(), 3);
    EXPECT_EQ(buffer.height(), 2);
    // 24 bytes for the 3 x 2 picture.
    EXPECT_EQ(buffer.sizeImage(), 24);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) {
            // Coordinates start at 1. With the kRed fill, only channel 3 reads 255.
            EXPECT_EQ(buffer.get(3, x, y), 255);
            EXPECT_EQ(buffer.get(2, x, y), 0);
            EXPECT_EQ(buffer.get(1, x, y), 0);
        }
    const QImage before = pic.picture();
    buffer.store(pic);
    // Storing unchanged channels gives back the identical picture.
    EXPECT_EQ(pic.picture(), before);
    for (int c = 1; c <= 3; ++c) buffer.set(c, 1, 1, 255);
    buffer.store(pic);
    EXPECT_EQ(pic.point(0, 0), kWhite);
    EXPECT_EQ(pic.point(2, 1), kRed);
    // x 4 is past the width of 3, x 0 is below the first column, and channel 5 is past the third,
    // so each throws.
    EXPECT_THROW(buffer.get(1, 4, 1), StepFailure);
    EXPECT_THROW(buffer.get(1, 0, 1), StepFailure);
    EXPECT_THROW(buffer.get(5, 1, 1), StepFailure);
    RunStatus status;
    // y 3 is past the height of 2. RunTrapped catches the failure, returns false and sets
    // ErrorFlag.
    EXPECT_FALSE(RunTrapped(status, [&] { buffer.set(1, 1, 3, 0); }));
    EXPECT_EQ(status.ErrorFlag, 1);
}

TEST(ColourTests, IsNotNearBlackAtTheTolerance) {
    ImageWorkspace ws;
    ws.ScanPixel = {5, 6, 7};
    struct Case {
        PackedColour colour;
        bool expected;
        PackedColour after;
    };
    // At tolerance 80, grey 80 is still near black but one channel at 81 is not. The value -1
    // answers false and is reset to 0.
    const Case cases[] = {
        {PackColour(80, 80, 80), false, PackColour(80, 80, 80)},
        {PackColour(81, 80, 80), true, PackColour(81, 80, 80)},
        {81 * 65536, true, 81 * 65536},
        {-1, false, 0},
    };
    for (const Case& c : cases) {
        PackedColour colour = c.colour;
        EXPECT_EQ(IsNotNearBlack(ws, colour, 80), c.expected) << c.colour;
        EXPECT_EQ(colour, c.after);
    }
    // The calls leave ScanPixel at its default, not at the 5, 6, 7 set above.
    EXPECT_EQ(ws.ScanPixel, ImageWorkspace::ScanColour{});
}

TEST(ColourTests, IsColourOutsideToleranceIsStrict) {
    struct Case {
        PackedColour colour;
        bool expected;
    };
    // Against 100, 100, 100 at tolerance 80, a difference of 79 (179 or 21) stays inside and a
    // difference of 80 (180 or 20) is outside. The value -1 answers false and is reset to 0.
    const Case cases[] = {
        {PackColour(100, 100, 100), false}, {PackColour(179, 100, 100), false}, {PackColour(180, 100, 100), true},
        {PackColour(100, 20, 100), true},   {PackColour(100, 100, 21), false},  {-1, false},
    };
    for (const Case& c : cases) {
        PackedColour colour = c.colour;
        EXPECT_EQ(IsColourOutsideTolerance(colour, 100, 100, 100, 80), c.expected) << c.colour;
        if (c.colour < 0) {
            EXPECT_EQ(colour, 0);
        }
    }
    // In these cases only the two-element vector counts as filled.
    EXPECT_FALSE(IsArrayFilled(std::vector<int>{}));
    EXPECT_FALSE(IsArrayFilled(std::vector<int>{1}));
    EXPECT_TRUE(IsArrayFilled(std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace orv::shell
