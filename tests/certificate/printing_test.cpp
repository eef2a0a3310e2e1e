// Printing the certificate: the printer choice with the current printer selected, cancelling, the page printed on
// the chosen printer at 100 % with the fonts for paper, a failing printer and no printer at all. The fake printers
// print into PDF files, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "adjustments/ui/adjustments_services.h"
#include "adjustments/ui/certificate_sheet.h"
#include "adjustments/ui/printer_dialog.h"
// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "certificate/poppler.h"
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "platform/printers.h"
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar_picture.h"
#include "support/failing_writes.h"
#include "support/graded_main_window.h"

namespace orv::adjustments::ui {
namespace {

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
            ASSERT_FALSE(orv::testing::PopplerTool(tool).isEmpty()) << tool << " is missing (scripts/test installs it)";
        ASSERT_TRUE(app.open(app.syntheticStampFile(QStringLiteral("stamp.bmp"))));
        QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NE(sheet(), nullptr);
    }

    PrintHolding* sheet() { return app.services().adjustments().certificateWindow(); }
    QWidget* control(const char* name) { return sheet()->findChild<QWidget*>(QString::fromLatin1(name)); }
    PrinterDialog* printerDialog() {
        for (auto* d : sheet()->findChildren<PrinterDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    QListWidget* printerList() { return printerDialog()->findChild<QListWidget*>(QStringLiteral("lstPrinters")); }
    void clickPrint() {
        QTest::mouseClick(static_cast<QPushButton*>(control("cmdPrint")), Qt::LeftButton);
        QApplication::processEvents();
    }
    void clickDialogButton(const char* name) {
        QTest::mouseClick(printerDialog()->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        QApplication::processEvents();
    }
    void expectPreviewAsBefore(double zoom) {
        EXPECT_EQ(app.session.adjustments.PreviewZoom, zoom);
        EXPECT_NEAR(sheet()->frameGeometry().height(), sheet()->designSize().height() * zoom, 1.0);
        EXPECT_TRUE(control("Combo1")->isVisible());
        EXPECT_TRUE(control("cmdPrint")->isVisible());
        EXPECT_DOUBLE_EQ(control("lblTitle")->font().pointSizeF(), 16 * sheet()->PreviewHeightRatio());
        EXPECT_DOUBLE_EQ(control("lblPath")->font().pointSizeF(), 10.5 * sheet()->PreviewHeightRatio());
    }

    orv::testing::GradedMainWindow app;
};

TEST_F(Printing, TheCurrentPrinterIsPreselectedAndCancellingPrintsNothing) {
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    EXPECT_EQ(printerDialog()->windowTitle(), "Orvalis | Select Printer");
    EXPECT_TRUE(printerDialog()->isModal());
    ASSERT_EQ(printerList()->count(), 2);
    EXPECT_EQ(printerList()->item(0)->text(), "A");
    ASSERT_EQ(printerList()->selectedItems().size(), 1);
    EXPECT_EQ(printerList()->selectedItems().front()->text(), "B");
    clickDialogButton("cmdCancelButton");
    EXPECT_EQ(printerDialog(), nullptr);
    EXPECT_TRUE(app.session.adjustments.PrintCancelled);
    EXPECT_TRUE(app.printers.jobs().isEmpty());
    expectPreviewAsBefore(0.75);

    // The close box cancels too.
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    printerDialog()->close();
    QApplication::processEvents();
    EXPECT_TRUE(app.printers.jobs().isEmpty());
    EXPECT_TRUE(QDir(app.printedFolder()).entryList(QDir::Files).isEmpty());
    expectPreviewAsBefore(0.75);
}

TEST_F(Printing, TheSheetIsPrintedOnTheChosenPrinterAtFullSize) {
    const QString number = static_cast<QLabel*>(control("lblCirtificateNumber"))->text();
    ASSERT_EQ(number, "0000001");
    clickPrint();
    QTest::mouseClick(printerList()->viewport(), Qt::LeftButton, {},
                      printerList()->visualItemRect(printerList()->item(0)).center());
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    const auto job = app.printers.jobs().front();
    EXPECT_EQ(job.printer, "A");
    EXPECT_EQ(app.printers.currentPrinter(), "A");  // the choice stays for the next print

    // The sheet stays at 100 % with the fonts for paper, without its zoom box and print button.
    EXPECT_EQ(app.session.adjustments.PreviewZoom, 1.0);
    EXPECT_NEAR(sheet()->frameGeometry().width(), sheet()->designSize().width(), 1.0);
    EXPECT_FALSE(control("Combo1")->isVisible());
    EXPECT_FALSE(control("cmdPrint")->isVisible());
    struct Font {
        const char* label;
        const char* family;
        double size;
        bool bold;
        bool italic;
        bool underline;
    };
    const Font fonts[] = {
        {"lblSubTitle", "Arial", 18, true, false, false},
        {"lblTitle", "Arial Black", 16, true, true, false},
        {"lblVorantValue", "Arial Black", 16, true, true, false},
        {"lblVorant", "Arial Black", 14, true, true, false},
        {"Label6", "Arial Black", 11, true, true, true},
        {"lblBalanceValue", "Arial Black", 10, true, true, false},
        {"lblBalance", "Arial", 10, false, false, false},
        {"lblPath", "Arial", 9, false, false, false},
        {"lblCirtificateNumber", "Arial", 9, false, false, false},
        {"lblGradeAdjustments", "Arial", 10.5, true, true, false},  // keeps the size of the 100 % preview
        {"txtUserNotes", "Arial", 9, false, false, false},
    };
    for (const Font& f : fonts) {
        const QFont font = control(f.label)->font();
        EXPECT_EQ(font.family(), QString::fromLatin1(f.family)) << f.label;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), f.size) << f.label;
        EXPECT_EQ(font.bold(), f.bold) << f.label;
        EXPECT_EQ(font.italic(), f.italic) << f.label;
        EXPECT_EQ(font.underline(), f.underline) << f.label;
    }

    // One page, with the sheet's texts as text.
    const QString info = orv::testing::RunPoppler("pdfinfo", {job.file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString text = orv::testing::RunPoppler("pdftotext", {job.file, QStringLiteral("-")});
    for (const char* expected :
         {"Certificate of Measurement & Grading", "Certificate No.", "0000001", "Margins", "Centering", "stamp.bmp"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();

    // The markup picture's green lines are on the page, in its right half; the source picture has none.
    const QImage page = orv::testing::RenderPdfPage(job.file, 150).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int greenRight = 0, greenLeft = 0;
    int left = page.width(), right = -1, top = page.height();
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QColor c(row[x]);
            // Green the way a printed line stays green: a picture's colours are stored at half resolution and
            // smoothed, so a line one pixel wide comes out paler.
            if (c.green() > 120 && c.green() - c.red() > 60 && c.green() - c.blue() > 60)
                (x < page.width() / 2 ? greenLeft : greenRight)++;
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    EXPECT_GT(greenRight, 100);
    EXPECT_EQ(greenLeft, 0);
    // Scaled into the printable area keeping its proportions, centred at the top.
    EXPECT_NEAR(left, page.width() - 1 - right, page.width() / 50);
    EXPECT_LT(top, page.height() / 12);
    EXPECT_GT(right - left, page.width() * 3 / 4);
}

TEST_F(Printing, AFailingPrinterLeavesThePreviewAsItWas) {
    auto* combo = static_cast<QComboBox*>(control("Combo1"));
    emit combo->activated(combo->findText(QStringLiteral("50 %")));
    ASSERT_EQ(app.session.adjustments.PreviewZoom, 0.5);
    app.printers.failNextWith = QStringLiteral("Out of paper.");
    app.prompter.clear();
    clickPrint();
    clickDialogButton("cmdOkButton");
    EXPECT_TRUE(app.printers.jobs().isEmpty());
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, "Print Failed");
    EXPECT_EQ(app.prompter.last().lines, QStringList({"The certificate could not be printed!", "B: Out of paper."}));
    expectPreviewAsBefore(0.5);
    // And it can be printed once the printer works again.
    clickPrint();
    clickDialogButton("cmdOkButton");
    EXPECT_EQ(app.printers.jobs().size(), 1);
}

TEST_F(Printing, WithoutAPrinterAMessageComesFirst) {
    app.printers.setPrinters({}, {});
    app.prompter.clear();
    clickPrint();
    EXPECT_EQ(printerDialog(), nullptr);
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, "No Printer");
    EXPECT_EQ(app.prompter.last().lines,
              QStringList({"No printer is installed!", "Install a printer before you print a certificate"}));
    expectPreviewAsBefore(0.75);
}

TEST_F(Printing, ThePdfFilePrinterAsksForTheFile) {
    platform::QtPrinterProvider system;
    app.session.services.printers = &system;
    ASSERT_EQ(system.printerNames().back(), platform::kPdfFilePrinterName);
    const QString path = QDir(app.folder()).filePath(QStringLiteral("saved/certificate"));
    QDir(app.folder()).mkpath(QStringLiteral("saved"));
    app.files.script({path});
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    printerList()->setCurrentRow(printerList()->count() - 1);
    clickDialogButton("cmdOkButton");
    ASSERT_FALSE(app.files.calls().isEmpty());
    EXPECT_EQ(app.files.last().request.title, "Save Certificate");
    EXPECT_EQ(app.files.last().request.fileName, "Certificate 0000001.pdf");
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral(".pdf")));
    const QString text = orv::testing::RunPoppler("pdftotext", {path + QStringLiteral(".pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Certificate of Measurement & Grading")));
    app.session.services.printers = &app.printers;
}

TEST(PdfFilePrinter, AFileThatCannotBeWrittenIsAFailure) {
    const platform::PrintOutcome outcome = platform::PrintPageToPdf(
        QStringLiteral("/nonexistent-folder/x.pdf"), QStringLiteral("job"), [](QPainter&, const QRectF&, double) {});
    EXPECT_FALSE(outcome.printed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent-folder/x.pdf")));
}

TEST(PdfFilePrinter, AFailedWriteKeepsTheFileThatWasThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Certificate 0000001.pdf"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("%PDF-1.4 the certificate printed before");
    earlier.close();
    platform::PrintOutcome outcome;
    {
        orv::testing::FailingWrites full;  // every write of this scope fails as on a full disk
        outcome = platform::PrintPageToPdf(path, QStringLiteral("job"), [](QPainter& painter, const QRectF& r, double) {
            painter.drawText(r, QStringLiteral("Certificate No."));
        });
    }
    EXPECT_FALSE(outcome.printed);
    EXPECT_TRUE(outcome.error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" could not be written: ")))
        << outcome.error.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "%PDF-1.4 the certificate printed before");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("Certificate 0000001.pdf")}));
}

}  // namespace
}  // namespace orv::adjustments::ui
