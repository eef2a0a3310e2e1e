// The certificate as the user reaches it: the toolbar picture on a graded stamp fills the sheet and shows it at
// 75 %; the zoom box scales it; closing it gives the main window and the other windows back. Offscreen, with the
// real grading services.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <functional>

#include "adjustments/certificate_layout.h"
#include "adjustments/certificate_number.h"
#include "adjustments/chosen_adjustments.h"
#include "adjustments/ui/adjustments_services.h"
#include "adjustments/ui/adjustments_window.h"
#include "adjustments/ui/certificate_sheet.h"
#include "adjustments/ui/twips.h"
// The grading services keep guarded pointers to these windows: their types must be complete here.
#include "grading/ui/grade_scale_widget.h"
#include "grading/ui/grading_services_impl.h"
#include "grading/ui/zoom_popup.h"
#include "markup/ui/markup_window.h"
#include "markup/ui/source_window.h"
#include "platform/data_codec.h"
#include "platform/stored_file.h"
#include "shell/data_files.h"
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar_picture.h"
#include "support/combo_choice.h"
#include "support/failing_writes.h"
#include "support/graded_main_window.h"

namespace orv::adjustments::ui {
namespace {

class CertificateWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(app.open(app.syntheticStampFile(QStringLiteral("stamp.bmp"))));
        session().shell.StartUpDate = QDate(2024, 3, 5);
        app.services().ShowToolBox();  // the tool box, open beside the main window
        toolBox = app.services().ToolBoxWindow();
        ASSERT_NE(toolBox, nullptr);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    Session& session() { return app.session; }
    shell::ui::MainWindow& main() { return app.mainWindow(); }
    PrintHolding* sheet() { return app.services().adjustments().certificateWindow(); }
    QString sheetText(const char* name) {
        const QString n = QString::fromLatin1(name);
        if (auto* box = sheet()->findChild<QPlainTextEdit*>(n)) return box->toPlainText();
        return sheet()->findChild<QLabel*>(n)->text();
    }
    double fontSize(const char* name) {
        return sheet()->findChild<QWidget*>(QString::fromLatin1(name))->font().pointSizeF();
    }
    QSize outer() { return sheet()->sheetOuterSize(); }

    void chooseAdjustments() {
        main().action(QStringLiteral("mnuOpenGradeAdjustemts"))->trigger();
        NewGradeAdjustments* w = app.services().adjustments().adjustmentsWindow();
        ASSERT_NE(w, nullptr);
        auto* categories = w->findChild<QListWidget*>(QStringLiteral("lstGradeCatagory"));
        auto* offered = w->findChild<QListWidget*>(QStringLiteral("lstGradeAdjustment"));
        for (int category : {0, 5}) {
            categories->setCurrentRow(category);
            offered->setCurrentRow(1);
            w->AddAdjustment();
        }
        w->imgExit_Click();
        QApplication::processEvents();
    }

    void clickPrintCertificate() {
        QTest::mouseClick(main().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Chooses an entry of the zoom box as the user does: the list opens and the entry is clicked.
    void chooseZoom(const char* entry) {
        orv::testing::ChooseComboEntry(sheet()->findChild<QComboBox*>(QStringLiteral("Combo1")),
                                       QString::fromLatin1(entry));
    }

    // The sheet's outer size is the design size times the zoom, within one pixel either way. The outer size counts
    // the frame the window system reports (offscreen: 2 pixels each side), as the window's frameGeometry does. The
    // window is the sheet's size where the screen's work area has room for it, else the work area's height with the
    // sheet scrolling in it.
    void expectScale(double zoom) {
        const QSizeF design = sheet()->designSize();
        EXPECT_NEAR(outer().width(), design.width() * zoom, 1.0) << zoom;
        EXPECT_NEAR(outer().height(), design.height() * zoom, 1.0) << zoom;
        const QRect area = sheet()->screen()->availableGeometry();
        const QRect window = sheet()->frameGeometry();
        EXPECT_TRUE(area.contains(window)) << zoom;
        if (outer().height() <= area.height()) {
            EXPECT_EQ(window.size(), outer()) << zoom;
        } else {
            EXPECT_EQ(window.height(), area.height()) << zoom;
        }
        const bool full = zoom == 1.0;
        const double ratio = full ? 1.0 : sheet()->PreviewHeightRatio();
        EXPECT_NEAR(ratio, zoom, 0.002);
        // Below 100 % the title and subtitle are labels like any other and the notes a text box (base 12); at 100 %
        // they take their sizes on paper.
        EXPECT_DOUBLE_EQ(fontSize("lblTitle"), full ? 16 : 10.5 * ratio) << zoom;
        EXPECT_DOUBLE_EQ(fontSize("lblSubTitle"), full ? 18 : 10.5 * ratio) << zoom;
        EXPECT_DOUBLE_EQ(fontSize("txtUserNotes"), full ? 9 : 12 * ratio) << zoom;
        for (const char* label : {"lblVorantValue", "lblBalance", "Label6", "lblPath", "lblGradeAdjustments",
                                  "lblCirtificateNumber", "lblLeft"})
            EXPECT_DOUBLE_EQ(fontSize(label), 10.5 * ratio) << label << " at " << zoom;
        expectFiguresClearOfCaptions();
    }

    // No figure is drawn over the end of its caption ("Certificate No." and its number): it starts at least a
    // blank after the caption's text, and where the caption is short enough, where the layout puts it.
    void expectFiguresClearOfCaptions() {
        const struct {
            const char* caption;
            const char* figure;
            int layoutLeft;  // twips at 100 %
        } rows[] = {{"lblLeft", "lblLeftValue", 2040},
                    {"lblRight", "lblRightValue", 4260},
                    {"lblImageResolution", "lblResolution", 2685},
                    {"lblCertificate", "lblCirtificateNumber", 5985}};
        for (const auto& row : rows) {
            auto* caption = sheet()->findChild<QLabel*>(QString::fromLatin1(row.caption));
            auto* figure = sheet()->findChild<QLabel*>(QString::fromLatin1(row.figure));
            const QFontMetrics metrics = caption->fontMetrics();
            const int textEnd = caption->x() + metrics.horizontalAdvance(caption->text());
            EXPECT_GE(figure->x(), textEnd + metrics.horizontalAdvance(QLatin1Char(' ')) - 1) << row.figure;
            const int layoutLeft = static_cast<int>(
                std::lround(row.layoutLeft / TwipsPerPixelX(session()) * sheet()->PreviewWidthRatio()));
            EXPECT_GE(figure->x(), layoutLeft) << row.figure;
        }
    }

    orv::testing::GradedMainWindow app;
    QWidget* toolBox = nullptr;
};

TEST_F(CertificateWindow, FilledFromTheResultPanelAndShownAtThreeQuarters) {
    chooseAdjustments();
    ASSERT_TRUE(session().adjustments.AdjustmentsActive);
    main().findChild<QTextEdit*>(QStringLiteral("txtNotes"))->setPlainText(QStringLiteral("Fresh mint."));
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheet()->windowTitle(), "Print Preview");
    EXPECT_EQ(session().adjustments.PreviewZoom, 0.75);
    expectScale(0.75);

    EXPECT_EQ(sheetText("lblVorantValue"), main().resultText(QStringLiteral("lblVorantPlus")));
    EXPECT_EQ(sheetText("lblAdjustedGradeValue"), main().resultText(QStringLiteral("lblAdjGrade")));
    EXPECT_EQ(sheetText("lblAdjusted0Value"), "Thins - Small thin");
    EXPECT_EQ(sheetText("lblAdjusted1Value"), "Colour - Fresh colour");
    EXPECT_TRUE(sheet()->findChild<QLabel*>(QStringLiteral("lblAdjusted1Value"))->isVisible());
    EXPECT_FALSE(sheet()->findChild<QLabel*>(QStringLiteral("lblAdjusted2Value"))->isVisible());
    EXPECT_EQ(sheetText("lblTopValue"), main().resultText(QStringLiteral("lblTopSidePercent")));
    EXPECT_EQ(sheetText("lblBalanceValue"), main().resultText(QStringLiteral("lblVH")));
    EXPECT_FALSE(sheetText("lblHorzOffsetValue").isEmpty());
    EXPECT_EQ(sheetText("lblResolution"), "300");
    EXPECT_EQ(sheetText("lblCirtificateNumber"), "0000001");
    EXPECT_EQ(sheetText("lblDate"), "March 05, 2024");
    EXPECT_EQ(sheetText("lblPath"), "stamp.bmp");
    EXPECT_EQ(sheetText("txtUserNotes"), "Fresh mint.");
    EXPECT_EQ(sheetText("lblSubTitle"), "  Certificate of Measurement & Grading  ");
    const auto stored = platform::DataCodec().decodeFile(session().paths.file(kCertificateNumberFileName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, "0000001\r\n");

    // The two pictures, fitted by the measured picture's size and centred in the halves of the frame.
    const QSize measured = session().workspace.picImage.picture().size();
    auto* frame = sheet()->findChild<QWidget*>(QStringLiteral("Shape1"));
    for (const char* name : {"imgSource", "imgMarkup"}) {
        auto* picture = sheet()->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_FALSE(sheet()->picture(QString::fromLatin1(name)).isNull()) << name;
        const QSize fitted = picture->size();
        EXPECT_NEAR(double(fitted.width()) / fitted.height(), double(measured.width()) / measured.height(), 0.02);
        const int halfCentre =
            frame->x() + frame->width() / 4 + (QByteArray(name) == "imgMarkup" ? frame->width() / 2 : 0);
        EXPECT_NEAR(picture->geometry().center().x(), halfCentre, 2) << name;
    }

    // The other windows step back; the main window's inputs are out of reach.
    EXPECT_FALSE(app.services().markupWindow()->isVisible());
    EXPECT_FALSE(toolBox->isVisible());
    for (const char* name : {"imgOpen", "imgReload", "imgPaste", "imgPrintCertificate", "imgReCalculate", "Image2",
                             "txtNotes", "mnuFile", "mnuEdit", "mnuView", "mnuCoversAndSheets"})
        EXPECT_FALSE(main().isElementEnabled(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(main().isElementEnabled(QStringLiteral("mnuHelp")));
    EXPECT_EQ(main().picture(QStringLiteral("imgOpen"))->look(), QLatin1Char('G'));
    EXPECT_EQ(main().picture(QStringLiteral("imgPrintCertificate"))->look(), QLatin1Char('G'));
    EXPECT_EQ(main().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CertificateWindow, TheZoomBoxScalesTheSheetAndItsFonts) {
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    chooseZoom("50 %");
    EXPECT_EQ(session().adjustments.PreviewZoom, 0.5);
    expectScale(0.5);
    chooseZoom("100 %");
    expectScale(1.0);
    chooseZoom("75 %");
    expectScale(0.75);
    // Typing into the box without choosing an entry changes nothing.
    auto* combo = sheet()->findChild<QComboBox*>(QStringLiteral("Combo1"));
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("50 %"));
    QApplication::processEvents();
    EXPECT_EQ(session().adjustments.PreviewZoom, 0.75);
    expectScale(0.75);
}

TEST_F(CertificateWindow, ClosingThePreviewGivesEverythingBack) {
    app.services().ShowSourceWindow();
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(app.services().markupWindow()->sourceWindow(false)->isVisible());
    sheet()->close();
    QApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(app.services().markupWindow()->isVisible());
    EXPECT_TRUE(app.services().markupWindow()->sourceWindow(false)->isVisible());
    EXPECT_TRUE(toolBox->isVisible());
    EXPECT_TRUE(main().isVisible());
    for (const char* name :
         {"imgOpen", "imgReload", "imgPaste", "imgPrintCertificate", "imgReCalculate", "imgZoom", "Image2", "txtNotes",
          "mnuFile", "mnuEdit", "mnuView", "mnuCoversAndSheets", "mnuOpenGradeAdjustemts"})
        EXPECT_TRUE(main().isElementEnabled(QString::fromLatin1(name))) << name;
    for (const char* name : {"imgOpen", "imgReload", "imgPaste", "imgPrintCertificate"})
        EXPECT_EQ(main().picture(QString::fromLatin1(name))->look(), QLatin1Char('N')) << name;

    // The next certificate takes the next number.
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheetText("lblCirtificateNumber"), "0000002");
}

// Every certificate starts from the design layout at 75 %, whatever the last one was left at: after a print at
// 100 % the next one opens at 75 %, and its zoom box and print button say so.
TEST_F(CertificateWindow, EachNewCertificateStartsAtThreeQuarters) {
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    chooseZoom("100 %");
    QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    QApplication::processEvents();
    auto* dialog = sheet()->findChild<QDialog*>(QStringLiteral("PrinterDialog"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOkButton")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(app.printers.jobs().size(), 1);
    EXPECT_EQ(session().adjustments.PreviewZoom, 1.0);
    sheet()->close();
    QApplication::processEvents();

    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(session().adjustments.PreviewZoom, 0.75);
    expectScale(0.75);
    auto* combo = sheet()->findChild<QComboBox*>(QStringLiteral("Combo1"));
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentText(), "75 %");
    auto* print = sheet()->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    EXPECT_TRUE(print->isVisible());
    EXPECT_EQ(print->icon().pixmap(print->iconSize()).toImage(),
              sheet()->findChild<QLabel*>(QStringLiteral("imgP75"))->pixmap().toImage());
}

// A close of the main window while the sheet is prepared (it lets window events run while it lays itself out)
// waits for the sheet to be ready; the program then shuts down with it.
TEST_F(CertificateWindow, ACloseOfTheMainWindowWaitsForTheSheet) {
    bool visibleAfterClose = false;
    QTimer::singleShot(0, &main(), [this, &visibleAfterClose] {
        main().close();
        visibleAfterClose = main().isVisible();
    });
    clickPrintCertificate();
    EXPECT_TRUE(visibleAfterClose);
    QApplication::processEvents();
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(sheet(), nullptr);
}

// The same while the zoom box lays the sheet out anew: the close comes once the box's choice is done with.
TEST_F(CertificateWindow, ACloseOfTheMainWindowWaitsForTheZoomChange) {
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    bool visibleAfterClose = false;
    QTimer::singleShot(0, &main(), [this, &visibleAfterClose] {
        main().close();
        visibleAfterClose = main().isVisible();
    });
    chooseZoom("100 %");
    EXPECT_TRUE(visibleAfterClose);
    QApplication::processEvents();
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(sheet(), nullptr);
}

// Chosen adjustments whose file could not be written: the sheet's adjusted grade is the one the main window shows.
TEST_F(CertificateWindow, TheAdjustedGradeIsTheMainWindowsWhenItsFileIsMissing) {
    {
        orv::testing::FailingWrites full;
        chooseAdjustments();
    }
    ASSERT_TRUE(session().adjustments.AdjustmentsActive);
    ASSERT_FALSE(QFile::exists(session().paths.file(kAdjustmentListFileName)));
    const QString adjusted = main().resultText(QStringLiteral("lblAdjGrade"));
    ASSERT_FALSE(adjusted.isEmpty());
    ASSERT_NE(adjusted, main().resultText(QStringLiteral("lblVorantPlus")));
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheetText("lblAdjustedGradeValue"), adjusted);
    EXPECT_FALSE(sheet()->findChild<QLabel*>(QStringLiteral("lblAdjusted0Value"))->isVisible());
}

TEST_F(CertificateWindow, AGradingRunClosesTheSheet) {
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    // The drop box stays open to a new picture while the sheet is shown.
    main().handlers().DropImageFiles({app.syntheticStampFile(QStringLiteral("next.bmp"))});
    QApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_TRUE(app.services().IsMarkupLoaded());
    EXPECT_TRUE(app.services().markupWindow()->isVisible());
    EXPECT_TRUE(main().isElementEnabled(QStringLiteral("imgOpen")));
    EXPECT_TRUE(main().isElementEnabled(QStringLiteral("mnuFile")));
}

TEST_F(CertificateWindow, NothingToPrintForACoverNeverRecalculated) {
    app.files.script({app.syntheticStampFile(QStringLiteral("cover.bmp"))});
    main().handlers().LoadCoverImage();
    ASSERT_TRUE(session().shell.CoversMode);
    app.prompter.clear();
    clickPrintCertificate();
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, "Nothing To Print");
    EXPECT_EQ(app.prompter.last().icon, platform::PromptIcon::Information);
    EXPECT_EQ(app.prompter.last().lines,
              QStringList({"Nothing to Print!", "You must click on the 'ReCalculate' icon on the",
                           "toolbar to grade it before you can print a certificate"}));
    // Not left in its pressed look, and no number issued.
    EXPECT_EQ(main().picture(QStringLiteral("imgPrintCertificate"))->look(), QLatin1Char('N'));
    EXPECT_FALSE(QFile::exists(session().paths.file(kCertificateNumberFileName)));

    app.services().ReCalculateMeasurement();
    clickPrintCertificate();
    EXPECT_NE(sheet(), nullptr);
}

TEST_F(CertificateWindow, ACounterThatCannotBeStoredOpensNoSheet) {
    app.codec.failEncode = true;
    app.prompter.clear();
    clickPrintCertificate();
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, shell::kUnrecoverableErrorTitle);
    // The lock stays; nothing was hidden.
    EXPECT_TRUE(session().shell.MainWindowLocked);
    EXPECT_FALSE(main().isElementEnabled(QStringLiteral("imgOpen")));
    EXPECT_FALSE(main().isElementEnabled(QStringLiteral("mnuDisplaySettings")));
    EXPECT_TRUE(app.services().markupWindow()->isVisible());
    EXPECT_TRUE(toolBox->isVisible());
}

// A counter whose text is no number, and one the codec cannot read at all: the box names the file and its folder,
// no sheet opens, and the program stays usable (nothing is locked; the next certificate can be tried).
TEST_F(CertificateWindow, ADamagedCounterOpensNoSheetAndLocksNothing) {
    const QString counter = session().paths.file(kCertificateNumberFileName);
    for (const bool encoded : {true, false}) {
        if (encoded) {
            ASSERT_TRUE(app.writeDataFile(kCertificateNumberFileName, "00x0054\r\n"));
        } else {
            QFile raw(counter);
            ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
            raw.write("not a stored file");
        }
        app.prompter.clear();
        clickPrintCertificate();
        EXPECT_EQ(sheet(), nullptr);
        ASSERT_EQ(app.prompter.count(), 1) << encoded;
        EXPECT_EQ(app.prompter.last().title, kCertificateNumberTitle);
        EXPECT_TRUE(app.prompter.last().lines.value(0).contains(QStringLiteral("\"CertificateNumber.txt\"")));
        EXPECT_TRUE(app.prompter.last().lines.contains(QStringLiteral("Folder: ") +
                                                       QDir::toNativeSeparators(session().paths.programFolder)));
        EXPECT_FALSE(session().shell.MainWindowLocked) << encoded;
        EXPECT_EQ(session().status.ErrorFlag, 0) << encoded;
        for (const char* name : {"imgPrintCertificate", "imgOpen", "imgReload", "mnuFile", "mnuEdit"})
            EXPECT_TRUE(main().isElementEnabled(QString::fromLatin1(name))) << name << " " << encoded;
        EXPECT_TRUE(app.services().markupWindow()->isVisible());
    }
    // Put back in order, the next click issues the next number.
    ASSERT_TRUE(app.writeDataFile(kCertificateNumberFileName, "0000054\r\n"));
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheetText("lblCirtificateNumber"), "0000055");
}

// Something other than a file in the counter's place is named for what it is, with what to do; no sheet opens, the
// program stays usable, and the thing is left where it is (moving it away alone would start the numbers again).
TEST_F(CertificateWindow, SomethingElseInTheCountersPlaceIsNamedWithWhatToDo) {
    const QString counter = session().paths.file(kCertificateNumberFileName);
    const auto makeFifo = [](const QString& path) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* inPlace;
    };
    const Case cases[] = {
        {"FIFO", makeFifo, "a pipe (FIFO) is in its place"},
        {"link to a FIFO",
         [&](const QString& p) {
             makeFifo(p + ".fifo");
             ASSERT_TRUE(QFile::link(p + ".fifo", p));
         },
         "a link to a pipe (FIFO) is in its place"},
        {"link to a device", [](const QString& p) { ASSERT_TRUE(QFile::link("/dev/null", p)); },
         "a link to a device is in its place"},
        {"link that leads nowhere",
         [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".on-a-drive-not-there", p)); },
         "a link that leads nowhere is in its place"},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p + "/kept")); },
         "a folder of that name is in its place"},
        {"empty folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "a folder of that name is in its place"},
    };
    const QString folder = QDir::toNativeSeparators(session().paths.programFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(counter);
        c.make(counter);
        app.prompter.clear();
        clickPrintCertificate();
        EXPECT_EQ(sheet(), nullptr);
        ASSERT_EQ(app.prompter.count(), 1);
        EXPECT_EQ(app.prompter.last().title, kCertificateNumberTitle);
        const QStringList expected = {
            QStringLiteral("The certificate counter \"CertificateNumber.txt\" can not be read: %1.").arg(c.inPlace),
            "No certificate was issued, so that no number is given twice.", "Folder: " + folder,
            "Move it out of that folder and put back a copy of \"CertificateNumber.txt\" from a backup, then print the "
            "certificate again; or contact:"};
        EXPECT_EQ(app.prompter.last().lines.mid(0, expected.size()).join('\n').toStdString(),
                  expected.join('\n').toStdString());
        EXPECT_GT(app.prompter.last().lines.size(), expected.size()) << "the support lines follow";
        EXPECT_FALSE(session().shell.MainWindowLocked);
        EXPECT_TRUE(main().isElementEnabled(QStringLiteral("imgPrintCertificate")));
        EXPECT_NE(platform::EntryKindAt(counter), platform::EntryKind::RegularFile) << "left where it is";
        EXPECT_TRUE(QFileInfo::exists(counter) || QFileInfo(counter).isSymLink()) << "left where it is";
        if (platform::EntryKindAt(counter) == platform::EntryKind::Folder)
            QDir(counter).removeRecursively();
        else
            QFile::remove(counter);
        QFile::remove(counter + ".fifo");
    }
    // Done as the box says, the next certificate takes the next number.
    ASSERT_TRUE(app.writeDataFile(kCertificateNumberFileName, "0000054\r\n"));
    app.prompter.clear();
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr) << app.prompter.last().text().toStdString();
    EXPECT_EQ(sheetText("lblCirtificateNumber"), "0000055");
}

// A counter that cannot be stored on a full disk is the codec's failure, after which the main window stays locked
// for the session: the box says what to mend and that Orvalis is then started again, never to "try again".
TEST_F(CertificateWindow, ACounterNotStoredOnAFullDiskSaysToStartOrvalisAgain) {
    ASSERT_TRUE(app.writeDataFile(kCertificateNumberFileName, "0000054\r\n"));
    app.prompter.clear();
    {
        orv::testing::FailingWrites full;
        clickPrintCertificate();
    }
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_EQ(app.prompter.titles(), QStringList{shell::kUnrecoverableErrorTitle});
    const QStringList lines = app.prompter.last().lines;
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("DA Error #Ovl1008, \"CertificateNumber.txt\" could not be written: "))
        << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1).join('\n').toStdString(),
              QStringList({"The file was left as it was.",
                           "Folder: " + QDir::toNativeSeparators(session().paths.programFolder),
                           "Free some disk space or make the folder writable, then start Orvalis again."})
                  .join('\n')
                  .toStdString());
    EXPECT_TRUE(session().shell.MainWindowLocked);
    EXPECT_FALSE(main().isElementEnabled(QStringLiteral("imgPrintCertificate")));
}

TEST_F(CertificateWindow, ARedResolutionBoxShowsNotAvailable) {
    app.services().SetResolutionBoxRed(true);
    clickPrintCertificate();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheetText("lblResolution"), "N/A");
}

}  // namespace
}  // namespace orv::adjustments::ui
