#include <QDir>
#include <QImageWriter>
#include <QString>
#include <cstdio>

#include "support/synthetic_stamp.h"

// Writes the grading benchmark's stamps as PNG files, for timing other programs on the very same pictures:
//
//     build/bench/orv_bench_stamps FOLDER
//
// gives FOLDER/stamp_0.5MP.png, stamp_2MP.png, stamp_8MP.png, stamp_24MP.png and stamp_60MP.png
// (under a minute; drawing the largest takes most of it). A file that is already there is left as it is.

// The sizes of the grading benchmark, megapixels.
constexpr double kMegapixels[] = {0.5, 2, 8, 24, 60};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    for (const double megapixels : kMegapixels) {
        const QString path = QDir(folder).filePath(QStringLiteral("stamp_%1MP.png").arg(megapixels));
        if (QFile::exists(path)) continue;
        const orv::testing::SyntheticStamp stamp =
            orv::testing::MakeSyntheticStamp(orv::testing::BenchmarkStampSpec(megapixels));
        // Light compression: the largest picture is written in seconds rather than minutes.
        QImageWriter writer(path + QStringLiteral(".part"), "png");
        writer.setQuality(80);
        if (!writer.write(stamp.image.convertToFormat(QImage::Format_RGB888)) ||
            !QFile::rename(path + QStringLiteral(".part"), path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            QFile::remove(path + QStringLiteral(".part"));
            return 1;
        }
        std::printf("%s  %d x %d px, %d dpi\n", qPrintable(path), stamp.image.width(), stamp.image.height(),
                    stamp.dpi);
        std::fflush(stdout);
    }
    return 0;
}
