// Hostile pictures, opened as File > Open opens them: each is refused with a message ("Invalid Image", or "Image Too
// Large" with the size its header promises), ends "Not Graded" with its message, or is graded correctly; none crashes, hangs or leaves the program unusable (the suite
// also runs under AddressSanitizer and UBSan, and ctest bounds its time).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QTransform>
#include <QUrl>
#include <cmath>
#include <optional>

#include "grading/grading_run.h"
#include "opened_pictures.h"
#include "platform/image_file.h"
#include "shell/workspace_ops.h"
#include "sources/picture_files.h"
#include "support/synthetic_stamp.h"
#include "support/test_data.h"

namespace orv {
namespace {

using testing::MakeSyntheticStamp;
using testing::MakeUniformPicture;
using testing::SyntheticStampSpec;

QImage Stamp(const SyntheticStampSpec& spec = testing::EndToEndStampSpec()) {
    QImage img = MakeSyntheticStamp(spec).image;
    img.setDotsPerMeterX(11811);
    img.setDotsPerMeterY(11811);
    return img;
}

QByteArray Jpeg(const QImage& img, bool progressive = false, int quality = 92) {
    const QByteArray out = testing::JpegOf(img, progressive, quality);
    EXPECT_FALSE(out.isEmpty());
    return out;
}

QByteArray Bmp(const QImage& img) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, "BMP"));
    return out;
}

void Put(QByteArray& b, int at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A 16-bit BMP (5 bits each of red, green and blue), bottom-up, as scanners of old wrote them.
QByteArray Bmp16(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    const int stride = (w * 2 + 3) / 4 * 4;
    QByteArray b(54 + stride * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, uint32_t(b.size()), 4);
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, uint32_t(w), 4);
    Put(b, 22, uint32_t(h), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 16, 2);
    Put(b, 38, 11811, 4);
    Put(b, 42, 11811, 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const uint32_t v = (uint32_t(qRed(row[x]) >> 3) << 10) | (uint32_t(qGreen(row[x]) >> 3) << 5) |
                               uint32_t(qBlue(row[x]) >> 3);
            Put(b, 54 + y * stride + 2 * x, v, 2);
        }
    }
    return b;
}

// A 24-bit BMP header that promises 100000 x 100000 pixels, followed by a few bytes of them.
QByteArray HugeBmpHeader() {
    QByteArray b = platform::EncodeBmp24(MakeUniformPicture(4, 4, 20, 20, 20), 11811, 11811);
    Put(b, 18, 100000, 4);
    Put(b, 22, 100000, 4);
    return b;
}

// An Exif segment with only the orientation tag, put in front of Qt's JPEG (whose own first segment is JFIF).
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray d("Exif\0\0", 6);
    d += QByteArray("II*\0\x08\0\0\0", 8);
    d += QByteArray("\x01\0", 2);
    d += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    d.append(char(orientation)).append(char(0)).append(char(0)).append(char(0));
    d += QByteArray(4, '\0');
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((d.size() + 2) >> 8)).append(char((d.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + d + jpeg.mid(2);
}

// 64 x 64, CMYK with Adobe's inverted inks: a dark surround (20, 20, 24), a cream square from 12 to 51 and a
// wine-red square from 22 to 41 (made with ImageMagick; Qt cannot write CMYK).
const char kCmykJpeg[] =
    "/9j/7gAOQWRvYmUAZAAAAAAC/9sAQwANCQoLCggNCwoLDg4NDxMgFRMSEhMnHB4XIC4pMTAuKS0sMzpKPjM2RjcsLUBXQUZMTlJT"
    "UjI+WmFaUGBKUVJP/9sAQwEODg4TERMmFRUmTzUtNU9PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09P"
    "T09PT09P/8AAFAgAQABABAEiAAIRAQMRAQQiAP/EABgAAAMBAQAAAAAAAAAAAAAAAAAEBgcD/8QAPBAAAQAEAxMNAQAAAAAAAAAA"
    "AAECAxEEEhQFBgcVFzVBQkVUYWWBgoOhpLLCExYhIiQxMkNiY6LR4qP/xAAYAQADAQEAAAAAAAAAAAAAAAAAAQIEBf/EAB4RAAMA"
    "AgEFAAAAAAAAAAAAAAABAgMEMRESEzJR/9oADgQBAAIRAxEEAAA/AIgAOTZryTuq9+EyTLp9EMz8AKGdSdnnHKu2SaTxPKjxo0bC"
    "h3hOoCsr9GsJX6NZfhv4LuRPAaDUyxzsv7CpljnZf2NAKyv0awlfo1h4b+B3Iz4DQamWOdl/YVMsc7L+xoDkxa8rG6rnYTqRUuX0"
    "YzPgKGeudnm5Je2SmUR/KiRYsXCl/iJ4BWGWmUaFYZaZS8PuhVwBoNCq6uh4zPjQaFV1dDxnKDsGkJbKsWKsZdbuQ9CMNkcpJNK9"
    "vmr9hMGvDDO3Ulibmzl7e3eG1MpcF7CG7KDMFmzdaKzVc9Lkpd0usCVPpmX1/Nb6CeGskIzd5BEkdSSaV7fNX7E27BpBmyzFsrFX"
    "V70PQnDYL0jpvV4b5u6gEw1Nu81uaS4Lan0zL6/mt9DsHbsoUwVbMFozNZ7kuSh/S6yZ4W071ZIPnbyThA7fINCsDt8g0Yc3uzqT"
    "wR9FW5Wm4DPjQaKtytNwGfAKwy0yjQrDLTKGH3QVwBoNCq6uh4zPjQaFV1dDxneYNeGGdupLEgoO3aQZsq2YrRV1e5LkJwWRync0"
    "r5+Cv0bmjl7epea1UtcFhPDWSEZu8giTQ4QwZQlgsxbqxmaznoelD+l9gSpDMy9f6LfZYkdN6vDfN3UBTuaV8/BX6E27dpCWyzZs"
    "tGXW70uQjBYBINTUvDbqmuCJLad6skHzt5IUhmZev9Fvsdg7BlBWCrFgrFZqvch6Uu6X2TrA7fINCsDt8g0Yc3uzqTwQVFW5Wm4D"
    "PjQaKtytNwGfAcmzLlXdZzsB1AiacvqhgUM6k83NyVdjlMoiebEixY2BL/ETwCsk9zUEk9zUNAX5r+i7UaDVNxNtX4CqbibavwZ8"
    "ArJPc1BJPc1DQB5r+h2o0GqbibavwFU3E21fgz4DkxZclG6z34DqAEVTp9WMoZ655uccl7HJpPH82PGjRcCHeEngA//Z";

QImage BrightStrip() {
    QImage strip = MakeUniformPicture(40000, 20, 15, 15, 15);
    for (int y = 4; y < 16; ++y)
        for (int x = 15000; x < 25000; ++x) strip.setPixel(x, y, qRgb(236, 229, 208));
    return strip;
}

// What became of an opened picture.
enum class Outcome { Refused, TooLarge, NotGraded, Graded };

const char* Name(Outcome o) {
    return o == Outcome::Refused    ? "refused"
           : o == Outcome::TooLarge ? "too large"
           : o == Outcome::NotGraded ? "not graded"
                                     : "graded";
}

class HostilePictures : public testing::OpenedPictures {
protected:
    Outcome outcome(const QStringList& titles) {
        const Session& s = run.session;
        if (titles == QStringList{grading::kInvalidImageTitle}) {
            EXPECT_EQ(run.prompter.last().lines.value(0).endsWith(" is not a valid image"), true);
            return Outcome::Refused;
        }
        if (titles == QStringList{QStringLiteral("Image Too Large")}) {
            EXPECT_TRUE(run.prompter.last().lines.value(0).endsWith(" megapixels)."));
            return Outcome::TooLarge;
        }
        if (titles == QStringList{grading::kNotGradedTitle}) {
            EXPECT_TRUE(s.grading.panel.lblVorantPlus.isEmpty());
            return Outcome::NotGraded;
        }
        EXPECT_TRUE(titles.isEmpty()) << titles.join(", ").toStdString() << ": "
                                      << run.prompter.last().text().toStdString();
        EXPECT_TRUE(s.grading.GradingCompleted);
        return Outcome::Graded;
    }

    // Grading a stamp correctly: the design size and the grade of the truth.
    void expectGradedCorrectly(const char* what) {
        const SyntheticStampSpec spec = testing::EndToEndStampSpec();
        const Session& s = run.session;
        const double widthMm = (spec.width - spec.insetLeft - spec.insetRight) / 300.0 * 25.4;
        const double heightMm = (spec.height - spec.insetTop - spec.insetBottom) / 300.0 * 25.4;
        EXPECT_NEAR(s.grading.panel.lblHorizMM.toDouble(), widthMm, 0.4) << what;
        EXPECT_NEAR(s.grading.panel.lblVertMM.toDouble(), heightMm, 0.4) << what;
        const double trueGrade = 100 * std::min(spec.insetLeft / spec.insetRight, spec.insetTop / spec.insetBottom);
        EXPECT_NEAR(s.grading.ComputedGradeWhole, trueGrade, 5) << what;
    }
};

TEST_F(HostilePictures, EachIsRefusedEndsNotGradedOrIsGradedCorrectly) {
    const QImage stamp = Stamp();
    const QByteArray bmp = platform::EncodeBmp24(stamp, 11811, 11811);
    const QByteArray jpeg = Jpeg(stamp);
    SyntheticStampSpec touching = testing::EndToEndStampSpec();  // the paper's edges are the picture's edges
    touching.perforated = false;
    touching.surround = 0;
    SyntheticStampSpec bigger = testing::EndToEndStampSpec();  // the picture shows only the middle of the stamp
    bigger.canvasWidth = 300;
    bigger.canvasHeight = 360;
    QTransform quarter;
    quarter.rotate(90);

    struct Case {
        const char* name;
        QByteArray bytes;
        Outcome expected;
        bool correct = false;  // graded: as the truth of the stamp says
    };
    const Case cases[] = {
        {"1x1.bmp", Bmp(MakeUniformPicture(1, 1, 255, 255, 255)), Outcome::NotGraded},
        {"2x2.bmp", Bmp(MakeUniformPicture(2, 2, 40, 200, 90)), Outcome::NotGraded},
        {"black.bmp", Bmp(MakeUniformPicture(540, 640, 0, 0, 0)), Outcome::NotGraded},
        {"white.bmp", Bmp(MakeUniformPicture(540, 640, 255, 255, 255)), Outcome::NotGraded},
        {"paper.bmp", Bmp(MakeUniformPicture(540, 640, 238, 228, 200)), Outcome::NotGraded},
        {"touching every edge.bmp", Bmp(Stamp(touching)), Outcome::NotGraded},
        {"bigger than the picture.bmp", Bmp(Stamp(bigger)), Outcome::NotGraded},
        {"40000x20.bmp", Bmp(BrightStrip()), Outcome::NotGraded},
        {"header only.bmp", bmp.left(54), Outcome::Refused},
        {"cut in the header.bmp", bmp.left(30), Outcome::Refused},
        {"half.bmp", bmp.left(bmp.size() / 2), Outcome::Refused},
        {"one byte short.bmp", bmp.left(bmp.size() - 1), Outcome::Refused},
        {"100000x100000.bmp", HugeBmpHeader(), Outcome::TooLarge},
        {"12000x10000.jpg", testing::JpegPromising(12000, 10000), Outcome::TooLarge},
        {"cut in the header.jpg", jpeg.left(100), Outcome::Refused},
        {"third.jpg", jpeg.left(jpeg.size() / 3), Outcome::Refused},
        {"cut near the end.jpg", jpeg.left(jpeg.size() - 40), Outcome::Refused},
        {"not a picture.jpg", QByteArray("GIF89a, or any other bytes"), Outcome::Refused},
        {"stamp.bmp", bmp, Outcome::Graded, true},
        {"palette.bmp", Bmp(stamp.convertToFormat(QImage::Format_Indexed8)), Outcome::Graded, true},
        {"16-bit.bmp", Bmp16(stamp), Outcome::Graded, true},
        {"32-bit, 56-byte header.bmp", testing::BmpWithHeader(stamp, 56, 32), Outcome::Graded, true},
        {"32-bit, 52-byte header.bmp", testing::BmpWithHeader(stamp, 52, 32), Outcome::Graded, true},
        {"32-bit, 108-byte header.bmp", testing::BmpWithHeader(stamp, 108, 32), Outcome::Graded, true},
        {"stamp.jpg", jpeg, Outcome::Graded, true},
        {"no end marker.jpg", jpeg.left(jpeg.size() - 2), Outcome::Graded, true},
        {"grey.jpg", Jpeg(stamp.convertToFormat(QImage::Format_Grayscale8)), Outcome::Graded, true},
        {"progressive.jpg", Jpeg(stamp, true), Outcome::Graded, true},
        {"camera held sideways.jpg", WithExifOrientation(Jpeg(stamp.transformed(quarter)), 8), Outcome::Graded, true},
        {"cmyk.jpg", QByteArray::fromBase64(kCmykJpeg), Outcome::NotGraded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = outcome(openBytes(c.bytes, QString::fromUtf8(c.name)));
        EXPECT_EQ(got, c.expected) << Name(got) << ": " << run.prompter.last().text().toStdString();
        if (got == Outcome::Graded && c.correct) expectGradedCorrectly(c.name);
        EXPECT_EQ(run.session.status.ErrorFlag, 0);
    }
    // Noise, in colour and in grey.
    for (bool grey : {false, true}) {
        QImage noise(540, 640, QImage::Format_RGB32);
        uint32_t x = 12345;
        for (int py = 0; py < noise.height(); ++py)
            for (int px = 0; px < noise.width(); ++px) {
                x = x * 1664525u + 1013904223u;
                const int v = int(x >> 24);
                noise.setPixel(px, py, grey ? qRgb(v, v, v) : qRgb(v, int(x >> 16) & 0xFF, int(x >> 8) & 0xFF));
            }
        EXPECT_EQ(outcome(openBmp(noise, "noise.bmp")), Outcome::NotGraded) << grey;
    }
    // After all of them the program still grades a stamp.
    EXPECT_EQ(outcome(openBytes(bmp, "stamp again.bmp")), Outcome::Graded);
    expectGradedCorrectly("stamp again");
}

// A picture above the size limit is refused through File > Open with a box that names its size and the limit; the
// picture on show and its grading stay, and the next picture is graded.
TEST_F(HostilePictures, ATooLargePictureIsRefusedWithItsSizeAndTheLimit) {
    const QByteArray bmp = platform::EncodeBmp24(Stamp(), 11811, 11811);
    ASSERT_EQ(outcome(openBytes(bmp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    EXPECT_EQ(openBytes(testing::JpegPromising(12000, 10000), "scan 2400 dpi.jpg"),
              QStringList{QStringLiteral("Image Too Large")});
    EXPECT_EQ(run.prompter.last().lines,
              (QStringList{QStringLiteral("The file scan 2400 dpi.jpg is 12000 \u00D7 10000 pixels (120.0 megapixels)."),
                           QStringLiteral("Pictures of up to 100 megapixels can be graded: scan the stamp at a lower "
                                          "resolution, or crop the picture closer around it.")}));
    EXPECT_EQ(run.prompter.last().icon, platform::PromptIcon::Information);
    EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade);
    // Just above the limit, the megapixels are never rounded down to it.
    openBytes(testing::JpegPromising(10001, 10000), "just above.jpg");
    EXPECT_TRUE(run.prompter.last().lines.value(0).endsWith("10001 \u00D7 10000 pixels (100.1 megapixels)."));
    EXPECT_EQ(outcome(openBytes(bmp, "stamp again.bmp")), Outcome::Graded);
}

// The most memory the process has held so far, in kilobytes.
long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A file of a few hundred bytes whose header claims a picture of up to 100 megapixels is refused from the header
// and its size, undecoded: before, each was decoded into 0.9 to 2.5 GB and graded. A file that holds its picture,
// run-length coded or a plain picture in a small JPEG, is read as ever.
TEST_F(HostilePictures, TinyFilesClaimingLargePicturesAreRefusedUndecoded) {
    const long before = PeakMemoryKb();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"rle8 10000x10000.bmp", testing::RleBmpPromising(10000, 10000)},
        {"rle8 400000x250.bmp", testing::RleBmpPromising(400000, 250)},
        {"10000x10000.jpg", testing::JpegPromising(10000, 10000)},
        {"progressive 9000x9000.jpg",
         testing::WithFrameSize(Jpeg(MakeUniformPicture(16, 16, 90, 90, 90), true), 9000, 9000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 2000);
        EXPECT_EQ(outcome(openBytes(c.bytes, QString::fromUtf8(c.name))), Outcome::Refused);
    }
    // Decoded, the smallest of them would have taken 320 MB at least.
    EXPECT_LT(PeakMemoryKb() - before, 100 * 1024);
    EXPECT_EQ(outcome(openBytes(testing::Rle8Bmp(Stamp()), "rle8 stamp.bmp")), Outcome::Graded);
    expectGradedCorrectly("rle8 stamp");
}

// A 1-bit BMP is a scan without its tones: graded, its lines fell outside the picture ("VG-F 56" where the same
// stamp in grey or colour grades "F 67"). It is refused, saying why.
TEST_F(HostilePictures, ABmpOfTwoColoursIsRefusedSayingWhy) {
    const QByteArray bmp = platform::EncodeBmp24(Stamp(), 11811, 11811);
    ASSERT_EQ(outcome(openBytes(bmp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    for (const auto dither : {Qt::DiffuseDither, Qt::ThresholdDither}) {
        EXPECT_EQ(openBytes(Bmp(Stamp().convertToFormat(QImage::Format_Mono, dither)), "two colours.bmp"),
                  QStringList{grading::kInvalidImageTitle});
        EXPECT_EQ(run.prompter.last().lines, shell::TwoColourImage("The file two colours.bmp").lines);
        EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade) << "the picture on show stays";
    }
    EXPECT_EQ(outcome(openBytes(bmp, "stamp again.bmp")), Outcome::Graded);
}

// The lines of a box, or its titles, one line each, to compare and show.
std::string Text(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A file with a picture name whose size no picture of up to 100 megapixels can have (a small stamp JPEG and
// gigabytes of zeros behind it, as a disk image or a video renamed .jpg would be) is refused from its size, before
// it is read: opened or dropped, it was read whole (3 GB resident, 42 s; at 40 GB under a memory limit the program
// ended with std::bad_alloc and the picture on show was lost). The box names the file's size and the limit, the
// memory held stays what it was, the picture on show and its grade stay, and the next picture is graded.
TEST_F(HostilePictures, AFileLargerThanAnyPictureIsRefusedFromItsSizeUnread) {
    const QByteArray bmp = platform::EncodeBmp24(Stamp(), 11811, 11811);
    ASSERT_EQ(outcome(openBytes(bmp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    const QByteArray jpeg = Jpeg(Stamp());
    const long before = PeakMemoryKb();
    struct Case {
        qint64 size;
        bool dropped;
        QString text;
    };
    const Case cases[] = {
        {qint64(3) << 30, false, QStringLiteral("3.2 GB")},
        {qint64(40) << 30, false, QStringLiteral("42.9 GB")},
        {qint64(40) << 30, true, QStringLiteral("42.9 GB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << (c.dropped ? " dropped" : " opened"));
        const QString path = QDir(run.folder()).filePath(QStringLiteral("big stamp.jpg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size() && f.resize(c.size));
        f.close();
        run.prompter.clear();
        if (c.dropped) {
            run.window->handlers().DropImageFiles({path});
            DeleteClosedWindows();
        } else {
            openFile(path);
        }
        EXPECT_EQ(Text(run.prompter.titles()), "Image Too Large");
        EXPECT_EQ(Text(run.prompter.last().lines),
                  Text({QStringLiteral("The file big stamp.jpg is %1: larger than any picture file of up to 100 "
                                       "megapixels (at most 467.1 MB), so it was not read.")
                            .arg(c.text),
                        QStringLiteral("It holds more than a picture, or no picture at all: save the picture "
                                       "again from the program that shows it, and open the new file.")}));
        EXPECT_EQ(run.prompter.last().icon, platform::PromptIcon::Information);
        EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade) << "the picture on show stays";
        QFile::remove(path);
    }
    EXPECT_LT(PeakMemoryKb() - before, 64 * 1024) << "kilobytes more held at the peak";
    EXPECT_EQ(outcome(openBytes(jpeg, "stamp.jpg")), Outcome::Graded);
    expectGradedCorrectly("stamp.jpg");
}

// Sets Qt's reader allocation limit (megabytes) for the life of the object, and gives the one before back.
struct ReaderAllocationLimit {
    explicit ReaderAllocationLimit(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
    ~ReaderAllocationLimit() { QImageReader::setAllocationLimit(before); }
    const int before = QImageReader::allocationLimit();
};

// A decode that finds no memory for its picture (here Qt's reader refuses it at its allocation limit, as it would
// refuse what the heap cannot give) is a message that says so, not "not a valid image" and never an exit; the
// picture on show and its grade stay, and once memory is there the same file is graded.
TEST_F(HostilePictures, AnAllocationFailureInADecodeIsAMessage) {
    const QImage stamp = Stamp();
    ASSERT_EQ(outcome(openBmp(stamp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    // Grey and palette pictures are decoded into pictures the reader makes itself (1.2 MB each here).
    const QImage large = stamp.scaled(stamp.size() * 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"grey.jpg", Jpeg(large.convertToFormat(QImage::Format_Grayscale8))},
        {"palette.bmp", Bmp(large.convertToFormat(QImage::Format_Indexed8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const ReaderAllocationLimit limit(1);
            EXPECT_EQ(Text(openBytes(c.bytes, QString::fromLatin1(c.name))), "Not Enough Memory");
        }
        EXPECT_EQ(
            Text(run.prompter.last().lines),
            Text({QStringLiteral("The file %1 (%2 \u00D7 %3 pixels) cannot be read: there is not enough memory for it.")
                      .arg(QString::fromLatin1(c.name))
                      .arg(large.width())
                      .arg(large.height()),
                  QStringLiteral("Close other programs and open it again, or scan the stamp at a lower "
                                 "resolution.")}));
        EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade) << "the picture on show stays";
    }
    EXPECT_EQ(outcome(openBytes(cases[0].bytes, "grey.jpg")), Outcome::Graded);
}

// Limits the address space of the process to `headroom` bytes more than it holds now, for the life of the object.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(qint64 headroom) {
        getrlimit(RLIMIT_AS, &before_);
        QFile statm(QStringLiteral("/proc/self/statm"));
        const qint64 pages = statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(0).toLongLong() : 0;
        rlimit limited = before_;
        limited.rlim_cur = rlim_t(pages * getpagesize() + headroom);
        set_ = pages > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &before_); }
    bool set() const { return set_; }

private:
    rlimit before_{};
    bool set_ = false;
};

// Out of memory for real: the heap cannot give what the file needs (the address space limited, as a memory limit
// does). Reading the file threw std::bad_alloc on the decoding thread, which reached the window thread and ended the
// program; now it is a message, and the program goes on grading.
TEST_F(HostilePictures, NoMemoryForAPictureFileIsAMessageNotAnExit) {
    if (testing::kSanitizedBuild) GTEST_SKIP() << "the sanitizer's allocator ends the program without memory";
    const QByteArray bmp = platform::EncodeBmp24(Stamp(), 11811, 11811);
    ASSERT_EQ(outcome(openBytes(bmp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    // 9000 x 9000 pixels of 24 bits: 243 MB, zeros after the header (a sparse file).
    QByteArray header = platform::EncodeBmp24(MakeUniformPicture(4, 4, 20, 20, 20), 11811, 11811).left(54);
    Put(header, 18, 9000, 4);
    Put(header, 22, 9000, 4);
    const QString path = QDir(run.folder()).filePath(QStringLiteral("scan.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(header) == header.size() && f.resize(54 + 27000LL * 9000));
    f.close();
    {
        const AddressSpaceLimit limit(160 << 20);
        ASSERT_TRUE(limit.set());
        run.prompter.clear();
        run.files.script({path});
        run.window->handlers().OpenImageFile();
    }
    DeleteClosedWindows();
    EXPECT_EQ(Text(run.prompter.titles()), "Not Enough Memory");
    EXPECT_EQ(
        run.prompter.last().lines.value(0).toStdString(),
        QStringLiteral("The file scan.bmp (9000 \u00D7 9000 pixels) cannot be read: there is not enough memory for it.")
            .toStdString());
    EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade);
    QFile::remove(path);
    EXPECT_EQ(outcome(openBytes(bmp, "stamp again.bmp")), Outcome::Graded);
}

// A file whose name is not UTF-8 (a Latin-1 letter, byte E9, as an older system wrote it) was called "not a valid
// image", though the picture in it is fine: the name reaches the program with that byte replaced (U+FFFD), so it
// names no file. Dropped on the Image Drop Box or opened, the box now says that the name cannot be read.
TEST_F(HostilePictures, AFileNameThatIsNotUtf8IsSaidToBeUnreadable) {
    const QByteArray bmp = platform::EncodeBmp24(Stamp(), 11811, 11811);
    ASSERT_EQ(outcome(openBytes(bmp, "stamp.bmp")), Outcome::Graded);
    const QString grade = run.session.grading.panel.lblVorantPlus;
    const QByteArray rawName("caf\xE9-latin1.bmp");
    const QByteArray rawPath = QFile::encodeName(run.folder()) + '/' + rawName;
    {
        const int fd = ::open(rawPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bmp.constData(), size_t(bmp.size())), ssize_t(bmp.size()));
        ::close(fd);
    }
    const QString shown = QStringLiteral("caf\uFFFD-latin1.bmp");
    const QStringList expected{
        QStringLiteral("The name of the file %1, or of a folder it is in, cannot be read: it holds letters that are "
                       "not written in UTF-8, as this system's file names are.")
            .arg(shown),
        QStringLiteral("Rename it with letters that show right in the file manager, then open it again.")};

    // Dropped: the file manager's list holds the name's bytes, percent-encoded.
    auto* dropBox = run.window->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(dropBox, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + rawPath.toPercentEncoding("/"))});
    run.prompter.clear();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropBox, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dropBox, &drop);
    // The dropped file is taken from the event loop, once the drop has been answered.
    QApplication::processEvents();
    DeleteClosedWindows();
    EXPECT_EQ(Text(run.prompter.titles()), "Invalid File Name");
    EXPECT_EQ(Text(run.prompter.last().lines), Text(expected));
    EXPECT_EQ(run.session.grading.panel.lblVorantPlus, grade) << "the picture on show stays";

    // Opened: the name as Qt gives it from the file name's bytes.
    EXPECT_EQ(Text(openFile(QFile::decodeName(rawPath))), "Invalid File Name");
    EXPECT_EQ(Text(run.prompter.last().lines), Text(expected));

    // Renamed, the same picture is graded.
    ASSERT_EQ(::rename(rawPath.constData(), QFile::encodeName(run.folder() + "/cafe.bmp").constData()), 0);
    EXPECT_EQ(outcome(openFile(run.folder() + "/cafe.bmp")), Outcome::Graded);
    expectGradedCorrectly("cafe.bmp");
}

// The CMYK picture comes in its own colours (Adobe's inverted inks read right).
TEST(HostilePictureColours, CmykJpegReadsInItsOwnColours) {
    QImage img;
    ASSERT_EQ(platform::DecodePicture(QByteArray::fromBase64(kCmykJpeg), img), platform::PictureLoadResult::Ok);
    ASSERT_EQ(img.size(), QSize(64, 64));
    auto near = [&](QPoint p, int r, int g, int b) {
        const QRgb c = img.pixel(p);
        return std::abs(qRed(c) - r) < 12 && std::abs(qGreen(c) - g) < 12 && std::abs(qBlue(c) - b) < 12;
    };
    EXPECT_TRUE(near({3, 3}, 20, 20, 24));
    EXPECT_TRUE(near({15, 15}, 236, 229, 208));
    EXPECT_TRUE(near({32, 32}, 120, 40, 60));
}

}  // namespace
}  // namespace orv
