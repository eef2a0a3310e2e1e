/*
 * Prints one page either on an installed printer through QPrinter or into a PDF file built in
 * memory with QPdfWriter and then written through WriteFileSafely. QtPrinterProvider offers the
 * print system's printers plus the PDF-file entry, and sends that entry to PrintPageToPdf and any
 * other name to PaintOn. FakePrinterProvider sends every job through PrintPageToPdf into its
 * folder and records the jobs that printed. Each path returns a PrintOutcome whose error holds
 * words for the user on failure.
 */
#include "platform/printers.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/safe_file.h"

namespace orv::platform {

namespace {

// A failure can surface at begin, at end, or as the printer's Error state after end, so all three
// are checked.
PrintOutcome PaintOn(QPrinter& printer, const PagePainter& paint) {
    QPainter painter;
    if (!painter.begin(&printer)) return {false, QStringLiteral("The printer could not be started.")};
    const double dpi = printer.resolution();
    // The printable rectangle in device pixels at the printer's own resolution, as PagePainter
    // expects.
    paint(painter, printer.pageLayout().paintRectPixels(printer.resolution()), dpi);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {false, QStringLiteral("The printer reported an error.")};
    return {true, {}};
}

}  // namespace

PrintOutcome PrintPageToPdf(const QString& path, const QString& jobName, const PagePainter& paint) {
    // The page as the print system's PDF output lays it out: the paper, margins and resolution it would use.
    QPrinter pdfOutput(QPrinter::HighResolution);
    // This printer never paints; only its resolution, page layout and creator are borrowed for the
    // writer.
    pdfOutput.setOutputFormat(QPrinter::PdfFormat);
    // Made in memory and written through the program's one writer, so that a file the user chose to replace stays
    // whole when the new one cannot be written.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this block, so both are gone before the buffer's bytes
        // are handed to the file writer.
        QPdfWriter writer(&pdf);
        writer.setResolution(pdfOutput.resolution());
        writer.setPageLayout(pdfOutput.pageLayout());
        writer.setTitle(jobName);
        writer.setCreator(pdfOutput.creator());
        QPainter painter;
        // Returning here writes nothing, so a file already at `path` is untouched.
        if (!painter.begin(&writer)) return {false, QStringLiteral("The PDF page could not be started.")};
        paint(painter, writer.pageLayout().paintRectPixels(writer.resolution()), writer.resolution());
        if (!painter.end()) return {false, QStringLiteral("The PDF page could not be finished.")};
    }
    const FileWriteResult written = WriteFileSafely(path, pdf.data());
    // A write failing without a reason still gets words the user can read.
    if (!written)
        return {false, QStringLiteral("%1 could not be written: %2.")
                           .arg(QDir::toNativeSeparators(path),
                                written.reason.isEmpty() ? QStringLiteral("the system refused to write it") : written.reason)};
    return {true, {}};
}

QStringList QtPrinterProvider::printerNames() const {
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The PDF-file entry always comes last, after every printer the system lists.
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
    // Only this name uses `pdfFile`; it is caught before the lookup because the print system does
    // not know it.
    if (name == kPdfFilePrinterName) return PrintPageToPdf(pdfFile, jobName, paint);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // A name from an older listing whose printer has since gone.
    if (info.isNull()) return {false, QStringLiteral("The printer %1 is not installed.").arg(name)};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    return PaintOn(printer, paint);
}

PrintOutcome FakePrinterProvider::printPage(const QString& name, const QString& /*pdfFile*/, const QString& jobName,
                                            const PagePainter& paint) {
    // The scripted error is used once and cleared, so the following job prints normally.
    if (!failNextWith.isEmpty()) {
        PrintOutcome failed{false, failNextWith};
        failNextWith.clear();
        return failed;
    }
    QDir().mkpath(folder_);
    // Numbered by jobs that printed: after two, a job on "A" writes "A-3.pdf"; a failed job does
    // not advance the count.
    const QString file = QDir(folder_).filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(jobs_.size() + 1));
    PrintOutcome outcome = PrintPageToPdf(file, jobName, paint);
    if (outcome.printed) jobs_.push_back({name, jobName, file});
    return outcome;
}

}  // namespace orv::platform
