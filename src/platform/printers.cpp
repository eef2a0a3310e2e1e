#include "platform/printers.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace orv::platform {

namespace {

PrintOutcome PaintOn(QPrinter& printer, const PagePainter& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return {false, QStringLiteral("The printer could not be started.")};
    const double dpi = printer.resolution();
    paint(painter, printer.pageLayout().paintRectPixels(printer.resolution()), dpi);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {false, QStringLiteral("The printer reported an error.")};
    return {true, {}};
}

}  // namespace

PrintOutcome PrintPageToPdf(const QString& path, const QString& jobName, const PagePainter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(jobName);
    PrintOutcome outcome = PaintOn(printer, paint);
    if (!outcome.printed)
        outcome.error = QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(path));
    return outcome;
}

QStringList QtPrinterProvider::printerNames() const {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << kPdfFilePrinterName;
    return names;
}

QString QtPrinterProvider::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

QString QtPrinterProvider::pdfFilePrinterName() const {
    return kPdfFilePrinterName;
}

PrintOutcome QtPrinterProvider::printPage(const QString& name, const QString& pdfFile, const QString& jobName,
                                          const PagePainter& paint) {
    if (name == kPdfFilePrinterName) return PrintPageToPdf(pdfFile, jobName, paint);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return {false, QStringLiteral("The printer %1 is not installed.").arg(name)};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    return PaintOn(printer, paint);
}

PrintOutcome FakePrinterProvider::printPage(const QString& name, const QString& /*pdfFile*/, const QString& jobName,
                                            const PagePainter& paint) {
    if (!failNextWith.isEmpty()) {
        PrintOutcome failed{false, failNextWith};
        failNextWith.clear();
        return failed;
    }
    QDir().mkpath(folder_);
    const QString file = QDir(folder_).filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(jobs_.size() + 1));
    PrintOutcome outcome = PrintPageToPdf(file, jobName, paint);
    if (outcome.printed) jobs_.push_back({name, jobName, file});
    return outcome;
}

}  // namespace orv::platform
