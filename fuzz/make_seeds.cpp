// Writes the seed corpus of the fuzz targets whose inputs are binary: pictures made and written by the program's own
// writers and Qt's JPEG writer, and the shipped data files in their stored form. Text seeds are kept in corpus/.
//   make_fuzz_seeds <plain data folder> <output folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "platform/bmp_file.h"
#include "platform/data_codec.h"

namespace {

QImage Stamp(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(qRgb(20, 20, 24));
    QPainter p(&img);
    p.fillRect(QRect(width / 6, height / 6, width * 2 / 3, height * 2 / 3), QColor(236, 229, 208));
    p.fillRect(QRect(width / 3, height / 3, width / 3, height / 3), QColor(120, 40, 60));
    return img;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray Jpeg(const QImage& img, bool progressive, int dotsPerMetre) {
    QImage copy = img;
    copy.setDotsPerMeterX(dotsPerMetre);
    copy.setDotsPerMeterY(dotsPerMetre);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(60);
    writer.setProgressiveScanWrite(progressive);
    writer.write(copy);
    return out;
}

// 16 bits a pixel (5 each of red, green, blue), which Qt does not write.
QByteArray Bmp16(const QImage& img) {
    const int w = img.width(), h = img.height(), stride = (w * 2 + 3) / 4 * 4;
    QByteArray b(54 + stride * h, '\0');
    auto put = [&b](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 16, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, h - 1 - y);
            put(54 + y * stride + 2 * x,
                (uint32_t(qRed(c) >> 3) << 10) | (uint32_t(qGreen(c) >> 3) << 5) | (qBlue(c) >> 3), 2);
        }
    return b;
}

// 32 bits a pixel as bit fields, with the 56-byte information header that holds the masks of red, green, blue and
// alpha, as some editors write it.
QByteArray Bmp32WithMasksInHeader(const QImage& img) {
    const int w = img.width(), h = img.height(), offset = 14 + 56;
    QByteArray b(offset + 4 * w * h, '\0');
    auto put = [&b](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()));
    put(10, uint32_t(offset));
    put(14, 56);
    put(18, uint32_t(w));
    put(22, uint32_t(h));
    put(26, 1 | 32 << 16);  // one plane, 32 bits
    put(30, 3);             // BI_BITFIELDS
    put(34, uint32_t(4 * w * h));
    put(38, 11811);
    put(42, 11811);
    put(54, 0x00FF0000);
    put(58, 0x0000FF00);
    put(62, 0x000000FF);
    put(66, 0xFF000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(offset + 4 * (y * w + x), 0xFF000000 | img.pixel(x, h - 1 - y));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) return 2;
    const QDir plain(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const char* sub : {"pictures", "data_codec"}) out.mkpath(QString::fromLatin1(sub));
    const QString pictures = out.filePath(QStringLiteral("pictures/"));

    const QImage stamp = Stamp(24, 20);
    Write(pictures + "rgb24-300dpi.bmp", orv::platform::EncodeBmp24(stamp, 11811, 11811));
    Write(pictures + "rgb24-no-dpi.bmp", orv::platform::EncodeBmp24(stamp, 0, 0));
    for (const auto& [name, format] :
         {std::pair{"indexed8.bmp", QImage::Format_Indexed8}, std::pair{"mono.bmp", QImage::Format_Mono}}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        stamp.convertToFormat(format).save(&buffer, "BMP");
        Write(pictures + QString::fromLatin1(name), bytes);
    }
    Write(pictures + "rgb16.bmp", Bmp16(stamp));
    Write(pictures + "bitfields32-56-byte-header.bmp", Bmp32WithMasksInHeader(stamp));
    Write(pictures + "baseline-300dpi.jpg", Jpeg(stamp, false, 11811));
    Write(pictures + "progressive.jpg", Jpeg(stamp, true, 3937));
    Write(pictures + "grey.jpg", Jpeg(stamp.convertToFormat(QImage::Format_Grayscale8), false, 0));

    for (const QString& name : plain.entryList(QDir::Files)) {
        QFile f(plain.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            Write(out.filePath(QStringLiteral("data_codec/") + name), orv::platform::DataCodec::Encode(f.readAll()));
    }
    return 0;
}
