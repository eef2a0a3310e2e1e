#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace orv::platform {

// Paints one page. `printable` is the page's printable rectangle in device pixels, `dpi` the device's dots per
// inch: the painter's own coordinates are those device pixels.
using PagePainter = std::function<void(QPainter& painter, const QRectF& printable, double dpi)>;

// What became of a print job: done, or why not.
struct PrintOutcome {
    bool printed = false;
    QString error;  // empty when printed
};

// The installed printers and printing. The program's current printer starts as the system's default printer and
// stays whatever the user chose last, for the rest of the session.
class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;

    // Device names of the printers the user can choose, in the system's order.
    virtual QStringList printerNames() const = 0;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinterName() const = 0;
    // Among printerNames(), the one that writes a PDF file rather than paper; empty when none is offered. Printing
    // on it needs the file's path.
    virtual QString pdfFilePrinterName() const { return {}; }

    // Prints one page on the printer named `printer` (into `pdfFile` for the PDF-file printer) as the job
    // `jobName`.
    virtual PrintOutcome printPage(const QString& printer, const QString& pdfFile, const QString& jobName,
                                   const PagePainter& paint) = 0;

    QString currentPrinter() const { return current_.isNull() ? defaultPrinterName() : current_; }
    void setCurrentPrinter(const QString& name) { current_ = name; }

private:
    QString current_;
};

// Writes one page into a PDF file laid out as the print system's PDF output lays it out (high resolution, its
// default paper), through the program's one file writer: a file that was there stays whole when the new one cannot
// be written.
PrintOutcome PrintPageToPdf(const QString& path, const QString& jobName, const PagePainter& paint);

// The printers of the print system (QPrinterInfo), followed by "Print to PDF File".
class QtPrinterProvider : public PrinterProvider {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    QString pdfFilePrinterName() const override;
    PrintOutcome printPage(const QString& printer, const QString& pdfFile, const QString& jobName,
                           const PagePainter& paint) override;
};

inline const QString kPdfFilePrinterName = QStringLiteral("Print to PDF File");

// Printers named by the test. Every job is written as a PDF file into `outputFolder`, named after the printer and
// the job's number ("A-1.pdf"), through the same PDF output as the real PDF-file printer.
class FakePrinterProvider : public PrinterProvider {
public:
    FakePrinterProvider(QStringList names, QString defaultName, QString outputFolder)
        : names_(std::move(names)), default_(std::move(defaultName)), folder_(std::move(outputFolder)) {}

    struct Job {
        QString printer;
        QString jobName;
        QString file;  // the PDF written
    };

    QStringList printerNames() const override { return names_; }
    QString defaultPrinterName() const override { return default_; }
    PrintOutcome printPage(const QString& printer, const QString& pdfFile, const QString& jobName,
                           const PagePainter& paint) override;

    void setPrinters(QStringList names, QString defaultName) {
        names_ = std::move(names);
        default_ = std::move(defaultName);
    }
    const QList<Job>& jobs() const { return jobs_; }
    // The next job fails with this error instead of printing.
    QString failNextWith;

private:
    QStringList names_;
    QString default_;
    QString folder_;
    QList<Job> jobs_;
};

}  // namespace orv::platform
