// The decoded adjustment catalog: any text gives categories whose lists and values the window can show and sum.
#include "adjustments/catalog.h"
#include "shell/data_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray plain(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using namespace orv::adjustments;
    const AdjustmentCatalog catalog = ParseAdjustmentCatalog(orv::shell::SplitDataLines(plain));
    QStringList chosen;
    for (const AdjustmentCategory& entry : catalog) {
        for (const QString& name : FillAdjustmentList(catalog, entry.name()))
            chosen << AdjustmentLine(entry.name(), name);
        if (chosen.size() > 64) break;
    }
    AdjustmentSumOf(catalog, chosen);
    return 0;
}
