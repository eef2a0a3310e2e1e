#include <gtest/gtest.h>

#include "foundation/pixel_buffer.h"
#include "foundation/run_status.h"
#include "foundation/work_picture.h"
#include "platform/image_ops.h"

namespace orv {
namespace {

QImage Filled(int w, int h, PackedColour c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQRgb(c));
    return img;
}

TEST(Colours, PackedRedIsTheLowByte) {
    EXPECT_EQ(PackColour(255, 0, 0), kRed);
    EXPECT_EQ(PackColour(0, 255, 0), kGreen);
    EXPECT_EQ(PackColour(0, 0, 255), kBlue);
    EXPECT_EQ(ToQRgb(kRed), qRgb(255, 0, 0));
    EXPECT_EQ(FromQRgb(qRgb(1, 2, 3)), 1 + 256 * 2 + 65536 * 3);
}

TEST(WorkPictures, DrawingStaysOnTheSurfaceUntilFolded) {
    WorkPicture a;
    a.setPicture(Filled(4, 3, kBlack));
    a.pset(1, 1, kGreen);
    EXPECT_EQ(a.point(1, 1), kGreen);
    EXPECT_EQ(FromQRgb(a.picture().pixel(1, 1)), kBlack);
    WorkPicture b;
    b.setFrom(a);  // takes the stored picture, not the drawing
    EXPECT_EQ(b.point(1, 1), kBlack);
    a.fold();
    b.setFrom(a);
    EXPECT_EQ(b.point(1, 1), kGreen);
    EXPECT_EQ(a.point(-1, 0), kOutside);
    EXPECT_EQ(a.point(4, 0), kOutside);
}

// Drawing folded at once: on pixels that only the picture holds it draws in place; pixels another picture or a
// buffer shares are left as they were; a drawing that fails half-way leaves what it drew as the stored picture.
TEST(WorkPictures, DrawAndFoldLeavesEveryOtherHolderOfThePixelsAsItWas) {
    WorkPicture a;
    a.setPicture(Filled(4, 3, kBlack));
    const uchar* own = a.picture().constBits();
    a.drawAndFold([&] { a.pset(1, 1, kGreen); });
    EXPECT_EQ(FromQRgb(a.picture().pixel(1, 1)), kGreen);
    EXPECT_EQ(a.picture().constBits(), own);  // nothing else held them: drawn in place

    PixelBuffer pb;
    pb.load(a);
    WorkPicture b;
    b.setFrom(a);
    a.drawAndFold([&] { a.pset(2, 1, kRed); });
    EXPECT_EQ(FromQRgb(a.picture().pixel(2, 1)), kRed);
    EXPECT_EQ(a.surface(), a.picture());
    EXPECT_EQ(FromQRgb(b.picture().pixel(2, 1)), kBlack);
    EXPECT_EQ(pb.colour(3, 2), kBlack);

    EXPECT_THROW(a.drawAndFold([&] {
        a.pset(0, 0, kBlue);
        Fail("a line end that cannot be drawn");
    }), StepFailure);
    EXPECT_EQ(FromQRgb(a.picture().pixel(0, 0)), kBlue);
    EXPECT_EQ(a.surface(), a.picture());
}

TEST(WorkPictures, LinesAreOnePixelWideInExactColour) {
    WorkPicture p;
    p.setPicture(Filled(50, 50, kWhite));
    p.drawLine(10, 2, 13, 40, kMagenta);  // steep: one pixel per row, both ends included
    for (int y = 0; y < 50; ++y) {
        int hits = 0;
        for (int x = 0; x < 50; ++x) hits += p.point(x, y) == kMagenta;
        EXPECT_EQ(hits, (y >= 2 && y <= 40) ? 1 : 0) << y;
    }
    EXPECT_EQ(p.point(10, 2), kMagenta);
    EXPECT_EQ(p.point(13, 40), kMagenta);
    p.drawLine(-10, 45, 100, 45, kGreen);  // clipped, no crash
    EXPECT_EQ(p.point(0, 45), kGreen);
    EXPECT_EQ(p.point(49, 45), kGreen);
}

TEST(WorkPictures, FramePutsThePictureInsideAColouredBorder) {
    WorkPicture src, canvas;
    src.setPicture(Filled(100, 80, kWhite));
    FramePicture(src, 15, kBlack, canvas);
    EXPECT_EQ(canvas.width(), 130);
    EXPECT_EQ(canvas.height(), 110);
    EXPECT_EQ(canvas.point(14, 14), kBlack);
    EXPECT_EQ(canvas.point(15, 15), kWhite);
    EXPECT_EQ(canvas.point(114, 94), kWhite);
    EXPECT_EQ(canvas.point(115, 95), kBlack);
}

TEST(PixelBuffers, OneBasedChannelsBlueGreenRed) {
    WorkPicture p;
    p.setPicture(Filled(3, 2, kRed));
    PixelBuffer buf;
    buf.load(p);
    EXPECT_EQ(buf.width(), 3);
    EXPECT_EQ(buf.height(), 2);
    EXPECT_EQ(buf.sizeImage(), 24);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) {
            EXPECT_EQ(buf.get(3, x, y), 255);
            EXPECT_EQ(buf.get(1, x, y), 0);
            EXPECT_EQ(buf.get(2, x, y), 0);
        }
    const QImage before = p.picture();
    buf.store(p);
    EXPECT_EQ(p.picture(), before);
    buf.set(1, 1, 1, 255);
    buf.set(2, 1, 1, 255);
    buf.store(p);
    EXPECT_EQ(p.point(0, 0), kWhite);
    EXPECT_EQ(p.point(1, 0), kRed);
}

// The fourth byte of a pixel is reserved: it reads 0 after a load, keeps what is written to it, and the picture never
// sees it.
TEST(PixelBuffers, TheReservedChannelReadsZeroAndNeverReachesThePicture) {
    WorkPicture p;
    p.setPicture(Filled(3, 2, kRed));
    PixelBuffer buf;
    buf.load(p);
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(buf.get(4, x, y), 0) << x << ", " << y;
    const QImage before = p.picture();
    buf.set(4, 2, 1, 7);
    EXPECT_EQ(buf.get(4, 2, 1), 7);
    EXPECT_EQ(buf.get(4, 1, 1), 0);
    EXPECT_EQ(buf.get(3, 2, 1), 255);
    buf.store(p);
    EXPECT_EQ(p.picture(), before);
    EXPECT_EQ(p.picture().pixel(1, 0), qRgb(255, 0, 0));  // opaque, as RGB32 keeps it
    // A new load starts the reserved channel at 0 again.
    buf.load(p);
    EXPECT_EQ(buf.get(4, 2, 1), 0);
}

TEST(PixelBuffers, AccessOutsideIsAStepFailure) {
    PixelBuffer buf;
    WorkPicture p;
    EXPECT_THROW(buf.store(p), StepFailure);
    p.setPicture(Filled(3, 2, kRed));
    buf.load(p);
    EXPECT_THROW(buf.get(1, 0, 1), StepFailure);
    EXPECT_THROW(buf.get(1, 4, 1), StepFailure);
    EXPECT_THROW(buf.get(1, 1, 3), StepFailure);
    EXPECT_THROW(buf.get(5, 1, 1), StepFailure);
    WorkPicture other;
    other.setPicture(Filled(4, 2, kRed));
    EXPECT_THROW(buf.store(other), StepFailure);
    EXPECT_THROW(buf.load(QImage()), StepFailure);
}

TEST(PixelBuffers, ATurnedLoadReadsAndWritesAsTheTurnedPicture) {
    // For each number of quarter turns, an odd-sized picture of distinct pixels: every channel of every (x, y), the
    // edges just outside (step failures), a write of every channel with the reserved one, and the store, exactly as
    // a buffer loaded from the picture turned (the turn of the imaging kit) and the result turned back.
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(10 * x + y, 100 + x, 200 + y));
    for (int k = 0; k < 4; ++k) {
        WorkPicture upright, turned;
        upright.setPicture(picture);
        turned.setPicture(platform::RotatePicture(picture, 9000 * k, qRgb(0, 0, 0)));
        PixelBuffer view, plain;
        view.load(upright, k);
        plain.load(turned);
        ASSERT_EQ(view.width(), plain.width()) << k;
        ASSERT_EQ(view.height(), plain.height()) << k;
        EXPECT_EQ(view.sizeImage(), plain.sizeImage());
        for (int y = 1; y <= plain.height(); ++y)
            for (int x = 1; x <= plain.width(); ++x) {
                for (int channel = 1; channel <= 4; ++channel)
                    EXPECT_EQ(view.get(channel, x, y), plain.get(channel, x, y)) << k << ": " << x << ", " << y;
                EXPECT_EQ(view.colour(x, y), plain.colour(x, y));
            }
        for (const QPoint outside : {QPoint(0, 1), QPoint(1, 0), QPoint(plain.width() + 1, 1),
                                     QPoint(1, plain.height() + 1)}) {
            EXPECT_THROW(view.get(1, outside.x(), outside.y()), StepFailure) << k;
            EXPECT_EQ(view.contains(outside.x(), outside.y()), false);
        }
        if (k == 0) {
            EXPECT_EQ(view.row(2), view.image().constBits() + view.image().bytesPerLine());
        } else {
            EXPECT_THROW(view.row(1), StepFailure);
        }
        for (PixelBuffer* b : {&view, &plain}) {
            b->setColour(2, 1, kMagenta);
            b->set(3, 1, 3, 77);
            b->set(4, 2, 2, 9);
        }
        EXPECT_EQ(view.get(4, 2, 2), 9);
        EXPECT_EQ(view.get(4, 1, 2), 0);
        view.store(upright);
        plain.store(turned);
        EXPECT_EQ(upright.picture(), platform::RotatePicture(turned.picture(), 9000 * (4 - k), qRgb(0, 0, 0))) << k;
        // The store needs the upright size.
        if (k % 2 == 1) {
            EXPECT_THROW(view.store(turned), StepFailure);
        }
    }
}

TEST(StepTrap, FailureSetsTheFlagUnlessTheTrapIsSkipped) {
    RunStatus s;
    EXPECT_FALSE(RunTrapped(s, [] { Fail("boom"); }));
    EXPECT_EQ(s.ErrorFlag, 1);
    EXPECT_TRUE(RunTrapped(s, [] {}));
    EXPECT_EQ(s.ErrorFlag, 1);  // a later success does not clear it
    s.setCode("Err: #200 PSR");
    s.setCode("Err: #201");
    EXPECT_EQ(s.ErrorText, "Err: #200 PSR");
    RunStatus skip;
    skip.SkipErrorTrap = true;
    EXPECT_THROW(RunTrapped(skip, [] { Fail("boom"); }), StepFailure);
}

}  // namespace
}  // namespace orv
