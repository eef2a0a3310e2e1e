// Encodes a plain data file into its stored form with the program's codec:
//   orv_encode <plain source> <stored target>
// Line ends are made CR LF first, as the program's plain data files have them, whatever the checkout did to them.
#include <QByteArray>
#include <QFile>
#include <cstdio>

#include "platform/data_codec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_encode <plain source> <stored target>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orv_encode: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray plain = in.readAll();
    plain.replace("\r\n", "\n");
    plain.replace('\r', '\n');
    plain.replace("\n", "\r\n");
    orv::platform::DataCodec codec;
    if (!codec.encodeToFile(plain, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "orv_encode: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
