// "AdjGrade.txt", the chosen adjustments: read as lines and valued against the shipped catalog, whatever it holds.
#include <QFile>

#include "adjustments/catalog.h"
#include "platform/data_codec.h"
#include "shell/data_lines.h"

namespace {

orv::adjustments::AdjustmentCatalog ShippedCatalog() {
    // The catalog's plain text beside the fuzz build (see scripts/fuzz); a catalog of one line without it.
    QFile f(QString::fromLocal8Bit(qgetenv("ORV_FUZZ_CATALOG")));
    const QByteArray plain = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("Centering^Off center^-5\r\n");
    return orv::adjustments::ParseAdjustmentCatalog(orv::shell::SplitDataLines(plain));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const orv::adjustments::AdjustmentCatalog catalog = ShippedCatalog();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = orv::shell::SplitDataLines(bytes);
    orv::adjustments::AdjustmentSumOf(catalog, lines);
    return 0;
}
