#include <gtest/gtest.h>

#include <QImage>
#include <optional>

#include "platform/image_ops.h"
#include "platform/picture_memory.h"

namespace orv::platform {
namespace {

QImage FilledPicture(int w, int h, QRgb colour) {
    QImage picture = NewPicture(w, h);
    picture.fill(colour);
    return picture;
}

TEST(PictureMemory, OutsideAScopePicturesAreOrdinaryAndNothingIsKept) {
    {
        const QImage a = FilledPicture(64, 48, qRgb(1, 2, 3));
        EXPECT_EQ(a.format(), QImage::Format_RGB32);
        EXPECT_EQ(a.pixel(63, 47), qRgb(1, 2, 3));
    }
    EXPECT_EQ(FreePictureBlocks(), 0);
    EXPECT_THROW(NewPicture(0, 5), std::invalid_argument);
}

TEST(PictureMemory, InAScopeADeadPicturesMemoryTakesTheNextOfAboutItsSizeAndIsLetGoAtTheEnd) {
    QImage outlives;
    {
        const PictureMemoryScope scope;
        const QImage inside = FilledPicture(190, 90, qRgb(5, 6, 7));
        const uchar* firstBits = nullptr;
        {
            const QImage first = FilledPicture(200, 100, qRgb(9, 9, 9));
            firstBits = first.constBits();
        }
        EXPECT_EQ(FreePictureBlocks(), 1);
        // The same picture with a frame fits the block left behind (it has room for a little more).
        const QImage framed = FramedPicture(inside, 5, qRgb(0, 0, 0));
        EXPECT_EQ(framed.constBits(), firstBits);
        EXPECT_EQ(framed.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(framed.pixel(5, 5), qRgb(5, 6, 7));
        EXPECT_EQ(framed.pixel(194, 94), qRgb(5, 6, 7));
        EXPECT_EQ(framed.pixel(195, 95), qRgb(0, 0, 0));

        { const QImage dropped = FilledPicture(200, 100, qRgb(1, 1, 1)); }
        EXPECT_EQ(FreePictureBlocks(), 1);
        // A much smaller picture would waste the block: the block is let go and the picture gets memory of its own.
        const QImage small = FilledPicture(20, 10, qRgb(4, 4, 4));
        EXPECT_EQ(FreePictureBlocks(), 0);

        // A copy shares the pixels until one of the two is written; the write leaves the other as it was.
        QImage copy = framed;
        copy.setPixel(5, 5, qRgb(200, 0, 0));
        EXPECT_EQ(framed.pixel(5, 5), qRgb(5, 6, 7));
        EXPECT_EQ(copy.pixel(5, 5), qRgb(200, 0, 0));
        EXPECT_EQ(small.pixel(19, 9), qRgb(4, 4, 4));
        outlives = framed;
    }
    EXPECT_EQ(FreePictureBlocks(), 0);
    // A picture of the scope still held keeps its pixels after the scope (the sanitizer build checks the memory),
    // and is written in place like any picture of its own.
    EXPECT_EQ(outlives.pixel(5, 5), qRgb(5, 6, 7));
    const uchar* bits = outlives.constBits();
    outlives.setPixel(100, 50, qRgb(8, 8, 8));
    EXPECT_EQ(outlives.constBits(), bits);
    EXPECT_EQ(outlives.pixel(100, 50), qRgb(8, 8, 8));
    {
        const PictureMemoryScope scope;
        outlives = QImage();  // dropped inside a later scope: kept there, then let go with it
        EXPECT_EQ(FreePictureBlocks(), 1);
    }
    EXPECT_EQ(FreePictureBlocks(), 0);
}

// Scan-sized pictures and masks take their memory in large pages, the rest from the heap: both are whole pictures,
// every byte theirs, in a scope and outside one, and none is kept after it.
TEST(PictureMemory, LargeAndSmallPicturesAndRegionsHoldEveryPixel) {
    for (const bool scoped : {false, true}) {
        std::optional<PictureMemoryScope> scope;
        if (scoped) scope.emplace();
        for (const QSize size : {QSize(3, 2), QSize(1501, 1499), QSize(4000, 2600)}) {
            QImage picture = NewPicture(size.width(), size.height());
            for (int y = 0; y < size.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < size.width(); ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
            }
            const QImage framed = FramedPicture(picture, 2, qRgb(0, 0, 0));
            EXPECT_EQ(framed.pixel(size.width() + 1, size.height() + 1),
                      picture.pixel(size.width() - 1, size.height() - 1));
            EXPECT_EQ(framed.pixel(size.width() + 3, size.height() + 3), qRgb(0, 0, 0));
            const PictureRegion region = MagicWandRegion(picture, 0, 0, 300, WandMode::Connected);
            EXPECT_EQ(region.count(), int64_t(size.width()) * size.height());
        }
    }
    EXPECT_EQ(FreePictureBlocks(), 0);
}

TEST(PictureMemory, InAScopeAMaskGivenBackServesTheNextAndMasksAliveTogetherNeverShare) {
    // Masks of a few megabytes (large pages where the system has them): a wand over the whole of one picture, then
    // over the left half of another of the same size turned, then both held while a third is made.
    const auto picture = [](int w, int h, int light) {
        QImage p = NewPicture(w, h);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < w; ++x) row[x] = x < light ? qRgb(250, 250, 250) : qRgb(0, 0, 0);
        }
        return p;
    };
    const PictureMemoryScope scope;
    const QImage whole = picture(2000, 1500, 2000), half = picture(1500, 2000, 750);
    EXPECT_EQ(MagicWandRegion(whole, 0, 0, 10, WandMode::Connected).count(), int64_t(2000) * 1500);
    const PictureRegion left = MagicWandRegion(half, 0, 0, 10, WandMode::Connected);
    EXPECT_EQ(left.count(), int64_t(750) * 2000);
    const PictureRegion all = MagicWandRegion(whole, 0, 0, 10, WandMode::Connected);
    EXPECT_EQ(all.count(), int64_t(2000) * 1500);
    EXPECT_EQ(left.count(), int64_t(750) * 2000);
    EXPECT_NE(left.row(0), all.row(0));
}

TEST(PictureMemory, TheInsideOfAFrameIsTheFramedPictureAndNeitherCanChangeTheOther) {
    QImage inner(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < inner.height(); ++y)
        for (int x = 0; x < inner.width(); ++x) inner.setPixel(x, y, qRgb(10 * x, 20 * y, 3));
    inner.setDotsPerMeterX(4000);
    inner.setText(QStringLiteral("Note"), QStringLiteral("kept"));
    QImage framed = FramedPicture(inner, 3, qRgb(0, 255, 0));
    QImage view = PictureInterior(framed, 3, inner);
    EXPECT_EQ(view, inner);
    EXPECT_EQ(view.constBits(), framed.constBits() + 3 * framed.bytesPerLine() + 3 * 4);
    EXPECT_EQ(view.dotsPerMeterX(), 4000);
    EXPECT_EQ(view.text(QStringLiteral("Note")), QStringLiteral("kept"));

    // The framed picture drawn on: the view stays the inside as it was.
    framed.setPixel(3, 3, qRgb(255, 0, 0));
    EXPECT_EQ(view, inner);
    // The view drawn on: the framed picture stays.
    const QImage framedBefore = framed;
    view.setPixel(1, 1, qRgb(0, 0, 255));
    EXPECT_EQ(framed, framedBefore);
    EXPECT_EQ(view.pixel(1, 1), qRgb(0, 0, 255));

    // The view keeps the framed pixels alive after the framed picture is gone.
    QImage lone = PictureInterior(FramedPicture(inner, 2, qRgb(0, 0, 0)), 2);
    EXPECT_EQ(lone, inner);
    EXPECT_THROW(PictureInterior(framed, 7), std::invalid_argument);
}

}  // namespace
}  // namespace orv::platform
