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
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <map>

#include "adjustments/certificate_layout.h"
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
#include "support/screens_child.h"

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
        EXPECT_NEAR(sheet()->sheetOuterSize().height(), sheet()->designSize().height() * zoom, 1.0);
        EXPECT_TRUE(control("Combo1")->isVisible());
        EXPECT_TRUE(control("cmdPrint")->isVisible());
        EXPECT_DOUBLE_EQ(control("lblTitle")->font().pointSizeF(), 10.5 * sheet()->PreviewHeightRatio());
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

    // Escape is the Cancel button's too.
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    QTest::keyClick(printerDialog(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(printerDialog(), nullptr);
    EXPECT_TRUE(app.session.adjustments.PrintCancelled);
    EXPECT_TRUE(app.printers.jobs().isEmpty());
    EXPECT_TRUE(QDir(app.printedFolder()).entryList(QDir::Files).isEmpty());
    expectPreviewAsBefore(0.75);
}

// Closing the printer choice by its close box cancels nothing: the sheet is printed on the current printer.
TEST_F(Printing, ClosingThePrinterChoicePrintsOnTheCurrentPrinter) {
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    // Another entry selected, then the window closed: the selection is no choice.
    printerList()->setCurrentRow(0);
    printerDialog()->close();
    QApplication::processEvents();
    EXPECT_FALSE(app.session.adjustments.PrintCancelled);
    ASSERT_EQ(app.printers.jobs().size(), 1);
    EXPECT_EQ(app.printers.jobs().front().printer, "B");
    EXPECT_EQ(app.printers.currentPrinter(), "B");
    EXPECT_EQ(app.session.adjustments.PreviewZoom, 1.0);
    EXPECT_FALSE(control("cmdPrint")->isVisible());
}

// The fonts for paper, every control of the sheet: the labels of the table take its size; the other labels keep
// the 10.5 points of the 100 % preview and the notes its 9 points.
TEST_F(Printing, EveryControlTakesItsSizeForPaper) {
    const std::map<QString, double> paper = {
        {"lblSubTitle", 18},
        {"lblTitle", 16},
        {"lblVorantValue", 16},
        {"lblVorant", 14},
        {"Label6", 11},
        {"Label41", 11},
        {"Label60", 11},
        {"Label63", 11},
        {"lblBalance", 10},
        {"lblSize", 10},
        {"lblAverage", 10},
        {"lblHorizontal", 10},
        {"lblVertical", 10},
        {"lblBalanceValue", 10},
        {"lblSizeValue", 10},
        {"lblAverageValue", 10},
        {"lblHorizontalValue", 10},
        {"lblVerticalValue", 10},
        {"lblRatios", 9},
        {"lblTop", 9},
        {"lblLeft", 9},
        {"lblBottom", 9},
        {"lblRight", 9},
        {"lblEdgeRatio", 9},
        {"lblSource", 9},
        {"lblVersion", 9},
        {"lblCertificate", 9},
        {"lblAdjustedGrade", 9},
        {"lblPath", 9},
        {"lblDimensionsMMHorizontal", 9},
        {"lblDimensionsMMVertical", 9},
        {"lblTopValue", 9},
        {"lblLeftValue", 9},
        {"lblBalanceVH", 9},
        {"lblRightValue", 9},
        {"lblBottomValue", 9},
        {"lblEdgeRatioValue", 9},
        {"lblHorzOffsetValue", 9},
        {"lblVerticalOffsetValue", 9},
        {"lblAdjustedGradeValue", 9},
        {"lblAdjusted0Value", 9},
        {"lblAdjusted1Value", 9},
        {"lblAdjusted2Value", 9},
        {"lblAdjusted3Value", 9},
        {"lblResolution", 9},
        {"lblCirtificateNumber", 9},
        {"lblDate", 9},
        {"lblDimensionsMMHorizontalValue", 9},
        {"lblDimensionsMMVerticalValue", 9},
    };
    clickPrint();
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    int labels = 0;
    for (const SheetControl& c : CertificateSheetControls()) {
        const auto it = paper.find(c.name);
        EXPECT_EQ(PrintFontSize(c.name), it == paper.end() ? std::nullopt : std::optional<double>(it->second))
            << c.name.toStdString();
        if (c.kind != SheetKind::Label && c.kind != SheetKind::TextBox) continue;
        const double expected = it != paper.end() ? it->second : c.kind == SheetKind::TextBox ? 9 : 10.5;
        EXPECT_DOUBLE_EQ(control(c.name.toLatin1().constData())->font().pointSizeF(), expected) << c.name.toStdString();
        if (it != paper.end()) ++labels;
    }
    EXPECT_EQ(labels, static_cast<int>(paper.size())) << "every label of the table is on the sheet";
}

// Notes longer than their box: the preview says how many lines the page leaves out, the page shows whole lines
// only, and the notes stay whole in the main window and on the sheet.
TEST_F(Printing, LongNotesPrintWholeLinesAndThePreviewSaysHowManyAreLeftOut) {
    sheet()->close();
    QApplication::processEvents();
    QStringList lines;
    for (int i = 1; i <= 8; ++i) lines << QStringLiteral("Note line %1 of the stamp").arg(i);
    auto* notes = app.mainWindow().findChild<QTextEdit*>(QStringLiteral("txtNotes"));
    notes->setPlainText(lines.join(QLatin1Char('\n')));
    QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(sheet(), nullptr);

    auto* leftOut = static_cast<QLabel*>(control("lblNotesLeftOut"));
    ASSERT_NE(leftOut, nullptr);
    EXPECT_TRUE(leftOut->isVisible());
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("^Notes too long: (\\d+) lines will not be printed\\.$"))
            .match(leftOut->text());
    ASSERT_TRUE(said.hasMatch()) << leftOut->text().toStdString();
    const int left = said.captured(1).toInt();
    const int printed = 8 - left;
    // The box of the design holds five lines of 9 points.
    EXPECT_EQ(printed, 5);
    // Every zoom shows whole lines only.
    auto* box = static_cast<QPlainTextEdit*>(control("txtUserNotes"));
    EXPECT_EQ(box->toPlainText(), lines.join(QLatin1Char('\n')));

    clickPrint();
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    EXPECT_FALSE(leftOut->isVisible());
    const QString text = orv::testing::RunPoppler("pdftotext", {app.printers.jobs().front().file, QStringLiteral("-")});
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(text.contains(lines[i - 1]), i <= printed) << i << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("will not be printed")));
    EXPECT_EQ(notes->toPlainText(), lines.join(QLatin1Char('\n')));  // nothing the user typed is lost

    // Notes that fit: nothing to say.
    sheet()->close();
    QApplication::processEvents();
    notes->setPlainText(lines.mid(0, 3).join(QLatin1Char('\n')));
    QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(control("lblNotesLeftOut")->isVisible());
    // One line too many: said in the singular.
    static_cast<QPlainTextEdit*>(control("txtUserNotes"))->setPlainText(lines.mid(0, 6).join(QLatin1Char('\n')));
    EXPECT_TRUE(control("lblNotesLeftOut")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(control("lblNotesLeftOut"))->text(),
              "Notes too long: 1 line will not be printed.");
}

// Where each word of a PDF's first page stands, in points from the page's top left (pdftotext -bbox).
struct PdfWord {
    QString text;
    QRectF box;
};
std::vector<PdfWord> PdfWords(const QString& pdf) {
    std::vector<PdfWord> words;
    const QString html =
        orv::testing::RunPoppler("pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The longest unbroken vertical run of dark pixels in any column of `area`. No letter of a text without brackets
// reaches from the top of its line to the bottom (the tallest stems, of "L", "h" or "g", stay under 0.8 em); a text
// cursor does.
int TallestDarkColumn(const QImage& picture, const QRect& area) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect r = area.intersected(image.rect());
    int tallest = 0;
    for (int x = r.left(); x <= r.right(); ++x) {
        int run = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

// Activates `next` when `window` hides.
class ActivateOnHide : public QObject {
public:
    ActivateOnHide(QWidget* window, QWidget* next) : next_(next) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && next_) next_->activateWindow();
        return false;
    }

private:
    QPointer<QWidget> next_;
};

// The notes the user typed go on paper as text only: no text cursor before them (nor anywhere in the box), and
// the preview shows none after the print either.
TEST_F(Printing, NoTextCursorIsPrintedWithTheNotes) {
    sheet()->close();
    QApplication::processEvents();
    auto* notes = app.mainWindow().findChild<QTextEdit*>(QStringLiteral("txtNotes"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Light hinge remnant. Fresh colour."));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("Small thin at top."));
    QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(sheet(), nullptr);
    // The preview is the window the user works in.
    sheet()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet()));

    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    // As a desktop does, the window system gives the preview back the focus when the printer choice closes.
    ActivateOnHide giveBack(printerDialog(), sheet());
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    const QString pdf = app.printers.jobs().front().file;

    // The notes' words on the page, and the box around them one em wider each way.
    const double em = 9;  // points: the notes' size on paper
    QRectF notesBox;
    for (const PdfWord& w : PdfWords(pdf))
        if (QStringList({"Light", "hinge", "remnant.", "Fresh", "colour.", "Small", "thin", "at", "top."})
                .contains(w.text) &&
            w.box.left() > 250)  // the right half of the sheet, where the notes stand
            notesBox = notesBox.isNull() ? w.box : notesBox.united(w.box);
    ASSERT_FALSE(notesBox.isNull());
    ASSERT_GT(notesBox.height(), 1.5 * em) << "both lines of the notes are on the page";
    notesBox.adjust(-em, -em / 2, em, em / 2);

    const int dpi = 200;
    const QImage page = orv::testing::RenderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const double px = dpi / 72.0;
    const QRect area(QPoint(int(notesBox.left() * px), int(notesBox.top() * px)),
                     QPoint(int(notesBox.right() * px), int(notesBox.bottom() * px)));
    EXPECT_GT(TallestDarkColumn(page, area), int(0.4 * em * px)) << "the notes' letters are found";
    EXPECT_LT(TallestDarkColumn(page, area), int(0.85 * em * px)) << "a text cursor is printed with the notes";

    // The preview after the print: the notes box shows no cursor either, then or half a blink later.
    auto* box = static_cast<QPlainTextEdit*>(control("txtUserNotes"));
    const int lineHeight = box->fontMetrics().height();
    for (int look = 0; look < 2; ++look) {
        EXPECT_LT(TallestDarkColumn(box->grab().toImage(), box->rect()), lineHeight * 8 / 10) << look;
        QTest::qWait(QApplication::cursorFlashTime() / 2 + 50);
    }

    // Notes selected in the preview before the print: the page has them as plain black text on white.
    sheet()->close();
    QApplication::processEvents();
    QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(sheet(), nullptr);
    sheet()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet()));
    box = static_cast<QPlainTextEdit*>(control("txtUserNotes"));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(box->textCursor().hasSelection());
    clickPrint();
    ASSERT_NE(printerDialog(), nullptr);
    ActivateOnHide giveBackAgain(printerDialog(), sheet());
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 2);
    const QImage selected = orv::testing::RenderPdfPage(app.printers.jobs().back().file, dpi)
                                .convertToFormat(QImage::Format_RGB32)
                                .copy(area);
    int coloured = 0;
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x) coloured += QColor(selected.pixel(x, y)).hsvSaturation() > 60;
    EXPECT_EQ(coloured, 0) << "a selection's colour is printed with the notes";
    EXPECT_LT(TallestDarkColumn(selected, selected.rect()), int(0.85 * em * px));
}

// Notes made of numbered words ("k01 k02 ..."): `lines` gives, per line typed, how many words it holds.
QString NumberedNotes(const std::vector<int>& lines) {
    QStringList typed;
    int n = 0;
    for (int words : lines) {
        QStringList line;
        for (int i = 0; i < words; ++i) line << QStringLiteral("k%1").arg(++n, 2, 10, QLatin1Char('0'));
        typed << line.join(QLatin1Char(' '));
    }
    return typed.join(QLatin1Char('\n'));
}

// The numbered words of the notes on a printed page, line by line from the top.
std::vector<QStringList> PrintedNoteLines(const QString& pdf) {
    static const QRegularExpression numbered(QStringLiteral("^k\\d\\d$"));
    std::vector<PdfWord> words;
    for (const PdfWord& w : PdfWords(pdf))
        if (numbered.match(w.text).hasMatch()) words.push_back(w);
    // Words of one line share their top to a fraction of a point; lines lie a line's height apart.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.box.top() - b.box.top()) > 2 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    std::vector<QStringList> out;
    double top = -100;
    for (const PdfWord& w : words) {
        if (std::abs(w.box.top() - top) > 2) out.emplace_back();
        top = w.box.top();
        out.back() << w.text;
    }
    return out;
}

// The preview's "Notes too long" line counts the lines of the notes that the printed page leaves out: at the page's
// width and the notes' size on paper, whatever the zoom the preview shows. Each case is checked against the PDF: the
// page holds the notes' first lines, and the words it leaves out, printed on their own, take exactly the lines the
// preview said.
TEST_F(Printing, TheNotesLeftOutAreTheLinesThePrintedPageLeavesOut) {
    const struct {
        const char* what;
        std::vector<int> lines;  // words per typed line
    } cases[] = {
        {"eight short lines", {3, 3, 3, 3, 3, 3, 3, 3}},
        {"five short lines", {3, 3, 3, 3, 3}},
        {"one long paragraph", {100}},
        {"short lines, then a paragraph cut in its middle", {2, 2, 60}},
        {"a paragraph of five lines on paper, more in a narrow preview", {70}},
    };
    auto openWithNotes = [this](const QString& text) {
        if (sheet()) sheet()->close();
        QApplication::processEvents();
        app.mainWindow().findChild<QTextEdit*>(QStringLiteral("txtNotes"))->setPlainText(text);
        QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
        QApplication::processEvents();
    };
    auto linesSaid = [this]() -> int {
        auto* leftOut = static_cast<QLabel*>(control("lblNotesLeftOut"));
        if (!leftOut->isVisible()) return 0;
        const auto said = QRegularExpression(QStringLiteral("^Notes too long: (\\d+) lines? will not be printed\\.$"))
                              .match(leftOut->text());
        EXPECT_TRUE(said.hasMatch()) << leftOut->text().toStdString();
        return said.captured(1).toInt();
    };
    auto print = [this] {
        clickPrint();
        clickDialogButton("cmdOkButton");
        return app.printers.jobs().back().file;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString notes = NumberedNotes(c.lines);
        const QStringList words = notes.split(QRegularExpression(QStringLiteral("\\s+")));
        openWithNotes(notes);
        ASSERT_NE(sheet(), nullptr);
        // The same count at every zoom: the page's, not the preview's.
        int said = -1;
        for (const char* zoom : {"50 %", "100 %", "75 %"}) {
            auto* combo = static_cast<QComboBox*>(control("Combo1"));
            emit combo->activated(combo->findText(QString::fromLatin1(zoom)));
            if (said < 0) said = linesSaid();
            EXPECT_EQ(linesSaid(), said) << zoom;
        }

        const std::vector<QStringList> printed = PrintedNoteLines(print());
        QStringList printedWords;
        for (const QStringList& line : printed) printedWords << line;
        ASSERT_FALSE(printedWords.isEmpty());
        EXPECT_EQ(printedWords, words.mid(0, printedWords.size())) << "the page holds the notes' first words";
        if (said == 0) {
            EXPECT_EQ(printedWords, words) << "nothing said, nothing left out";
            continue;
        }
        ASSERT_LT(printedWords.size(), words.size()) << said << " lines said to be left out, none is";
        // The words left out, printed on their own, take the lines the preview said.
        openWithNotes(notes.mid(notes.indexOf(words[printedWords.size()])));
        EXPECT_EQ(linesSaid(), 0);
        const std::vector<QStringList> rest = PrintedNoteLines(print());
        EXPECT_EQ(static_cast<int>(rest.size()), said);
    }
}

// A close of the main window while the sheet is laid out for printing waits for the print's end: the page is
// printed, then the program shuts down.
TEST_F(Printing, ACloseOfTheMainWindowWaitsForThePrint) {
    clickPrint();
    bool visibleAfterClose = false;
    QTimer::singleShot(0, &app.mainWindow(), [this, &visibleAfterClose] {
        app.mainWindow().close();
        visibleAfterClose = app.mainWindow().isVisible();
    });
    clickDialogButton("cmdOkButton");
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(app.printers.jobs().size(), 1);
    QApplication::processEvents();
    EXPECT_FALSE(app.mainWindow().isVisible());
    EXPECT_EQ(sheet(), nullptr);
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
    EXPECT_NEAR(sheet()->sheetOuterSize().width(), sheet()->designSize().width(), 1.0);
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

// A picture's name longer than the certificate's line has room for: the sheet has the paper's size, so the name's
// font steps down until the whole name lies on the page, in the preview and on paper.
TEST_F(Printing, ALongPictureNameStepsItsFontDownToStayOnThePage) {
    sheet()->close();
    QApplication::processEvents();
    QString name;
    while (name.size() < 180) name += QStringLiteral("Penny_Black_plate_1a_");
    name += QStringLiteral(".bmp");
    ASSERT_TRUE(app.open(app.syntheticStampFile(name)));
    QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(sheet(), nullptr);
    auto* path = static_cast<QLabel*>(control("lblPath"));
    ASSERT_EQ(path->text(), name);
    const auto expectWholeOnThePage = [&](const char* when) {
        EXPECT_GE(path->x(), 0) << when;
        EXPECT_LT(path->geometry().right(), path->parentWidget()->width()) << when;
        EXPECT_LE(path->fontMetrics().horizontalAdvance(name), path->contentsRect().width()) << when;
        // Only the name gives way: its caption keeps the size the name had.
        EXPECT_LT(path->font().pointSizeF(), control("lblSource")->font().pointSizeF()) << when;
    };
    expectWholeOnThePage("at 75 %");

    clickPrint();
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    expectWholeOnThePage("on paper");
    EXPECT_DOUBLE_EQ(control("lblSource")->font().pointSizeF(), 9);
    const QString pdf = app.printers.jobs().front().file;
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x"))
                                             .match(orv::testing::RunPoppler("pdfinfo", {pdf}));
    ASSERT_TRUE(size.hasMatch());
    const double pageWidth = size.captured(1).toDouble();
    bool found = false;
    for (const PdfWord& w : PdfWords(pdf)) {
        if (!w.text.startsWith(QStringLiteral("Penny_Black"))) continue;
        found = true;
        EXPECT_EQ(w.text.toStdString(), name.toStdString());
        EXPECT_LE(w.box.right(), pageWidth);
    }
    EXPECT_TRUE(found);
}

// After the print the sheet stays at 100 % without its zoom box and print button. On a screen lower than the sheet
// (the offscreen screen is 800 x 600) the window fits the work area and the sheet scrolls in it: its bottom, cut off
// otherwise, comes into view.
TEST_F(Printing, AfterThePrintTheWholeSheetCanBeSeenOnAScreenLowerThanIt) {
    clickPrint();
    clickDialogButton("cmdOkButton");
    ASSERT_EQ(app.printers.jobs().size(), 1);
    ASSERT_EQ(app.session.adjustments.PreviewZoom, 1.0);
    EXPECT_FALSE(control("cmdPrint")->isVisible());
    EXPECT_FALSE(control("Combo1")->isVisible());
    const QRect area = sheet()->screen()->availableGeometry();
    ASSERT_GT(sheet()->sheetOuterSize().height(), area.height()) << "the screen is lower than the sheet";
    const QRect window = sheet()->frameGeometry();
    EXPECT_TRUE(area.contains(window)) << window.top() << " to " << window.bottom() << " on a work area to "
                                       << area.bottom();

    // What the user sees of a control: its part inside the window's client area and on the screen's work area, in
    // window coordinates.
    const auto shownPart = [this, area](const char* name) {
        QWidget* c = control(name);
        const QRect seen = sheet()->rect().intersected(QRect(sheet()->mapFromGlobal(area.topLeft()), area.size()));
        return QRect(c->mapTo(sheet(), QPoint(0, 0)), c->size()).intersected(seen);
    };
    // Dark pixels the window paints over a control: its text or its frame line.
    const auto inkShown = [this, &shownPart](const char* name) {
        const QRect part = shownPart(name);
        if (part.isEmpty()) return 0;
        const QImage shot = sheet()->grab(part).toImage();
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkShown("lblTitle"), 0);
    EXPECT_EQ(inkShown("lblVersion"), 0) << "the sheet's bottom lies below the window until it is scrolled";

    // The user scrolls to the end with the scroll bar.
    QScrollBar* vertical = nullptr;
    for (auto* b : sheet()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible()) vertical = b;
    ASSERT_NE(vertical, nullptr) << "no scroll bar to reach the rest of the sheet";
    QTest::keyClick(vertical, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_GT(inkShown("lblVersion"), 0);
    const QRect frame = shownPart("Shape1");
    EXPECT_EQ(frame.bottom(), control("Shape1")->mapTo(sheet(), QPoint(0, control("Shape1")->height() - 1)).y())
        << "the sheet's frame is seen to its bottom line";
}

// The same on a wide screen whose work area is lower than the sheet (1920 x 900): the offscreen platform presents
// the screen of a config file, read only when the application starts, so the test runs in a child process.
TEST(PrintingOnAWideLowScreen, AfterThePrintTheWholeSheetCanBeSeen) {
    if (testing::OnScreensOfAConfigFile()) GTEST_SKIP() << "already on a screen of its own";
    testing::RunOnScreens({{"wide", 0, 0, 1920, 900}},
                          QStringLiteral("Printing.AfterThePrintTheWholeSheetCanBeSeenOnAScreenLowerThanIt"));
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

// A name typed without ".pdf": the dialog asked about that name, but the file written is "<name>.pdf". An existing
// one is replaced only when the user says so; No asks for the file again.
TEST_F(Printing, APdfNameWithoutItsEndingAsksBeforeReplacingTheFile) {
    platform::QtPrinterProvider system;
    app.session.services.printers = &system;
    QDir(app.folder()).mkpath(QStringLiteral("saved"));
    const QString typed = QDir(app.folder()).filePath(QStringLiteral("saved/certificate"));
    const QString pdf = typed + QStringLiteral(".pdf");
    QFile earlier(pdf);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("%PDF-1.4 the certificate printed before");
    earlier.close();
    auto printToPdfFile = [this] {
        clickPrint();
        ASSERT_NE(printerDialog(), nullptr);
        printerList()->setCurrentRow(printerList()->count() - 1);
        clickDialogButton("cmdOkButton");
    };

    // No, then cancelled when asked again: nothing is written.
    app.prompter.clear();
    app.files.script({typed, QString()});
    app.prompter.script(platform::PromptAnswer::No);
    const int asked = app.files.calls().size();
    printToPdfFile();
    ASSERT_EQ(app.prompter.count(), 1);
    EXPECT_EQ(app.prompter.last().title, "Save Certificate");
    EXPECT_EQ(app.prompter.last().icon, platform::PromptIcon::Question);
    EXPECT_EQ(app.prompter.last().buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(app.prompter.last().lines,
              QStringList({"\"certificate.pdf\" already exists.", "Do you want to replace it?"}));
    ASSERT_EQ(app.files.calls().size(), asked + 2);
    EXPECT_EQ(app.files.last().request.fileName, "certificate.pdf");  // asked again with the full name
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "%PDF-1.4 the certificate printed before");
    earlier.close();
    expectPreviewAsBefore(0.75);

    // Yes: replaced by the certificate.
    app.files.script({typed});
    app.prompter.script(platform::PromptAnswer::Yes);
    printToPdfFile();
    const QString text = orv::testing::RunPoppler("pdftotext", {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Certificate of Measurement & Grading"))) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(typed));
    app.session.services.printers = &app.printers;
}

// The name typed in the PDF file dialog, table of cases: a name ending in ".pdf" in any case of letters is written as
// typed; any other gets ".pdf". A file of the name written that exists is replaced only after one question, the
// dialog's (for the name as typed, which it was told to ask about) or the program's (for the name with ".pdf"
// added, which the dialog never saw); nobody asks where no such file exists.
TEST_F(Printing, APdfNameIsWrittenAsTypedInAnyCaseAndAsksOnceBeforeReplacing) {
    platform::QtPrinterProvider system;
    app.session.services.printers = &system;
    const struct {
        const char* typed;
        const char* existing;  // a file there before, or none
        const char* written;
    } cases[] = {
        {"a", nullptr, "a.pdf"},
        {"a", "a.pdf", "a.pdf"},
        {"a.pdf", nullptr, "a.pdf"},
        {"a.pdf", "a.pdf", "a.pdf"},
        {"a.PDF", nullptr, "a.PDF"},
        {"a.PDF", "a.PDF", "a.PDF"},
        {"a.Pdf", nullptr, "a.Pdf"},
        {"a.Pdf", "a.Pdf", "a.Pdf"},
        {"a.PDF", "a.pdf", "a.PDF"},  // another file on this system: nothing to replace
        {"a.txt", "a.txt.pdf", "a.txt.pdf"},
    };
    const QByteArray earlier("%PDF-1.4 the certificate printed before");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "typed " << c.typed << ", there before " << (c.existing ? c.existing : "-"));
        const QDir dir(QDir(app.folder()).filePath(QStringLiteral("names%1").arg(++n)));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        if (c.existing) {
            QFile f(dir.filePath(QString::fromLatin1(c.existing)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        const QStringList before = dir.entryList(QDir::Files);
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        const bool replacing = QFileInfo::exists(written);

        if (!sheet() || !control("cmdPrint")->isVisible()) {
            if (sheet()) sheet()->close();
            QApplication::processEvents();
            QTest::mouseClick(app.mainWindow().picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
            QApplication::processEvents();
        }
        ASSERT_NE(sheet(), nullptr);
        app.prompter.clear();
        app.prompter.script(platform::PromptAnswer::Yes);
        const QString typed = dir.filePath(QString::fromLatin1(c.typed));
        app.files.script({typed});
        const int dialogs = app.files.calls().size();
        clickPrint();
        ASSERT_NE(printerDialog(), nullptr);
        printerList()->setCurrentRow(printerList()->count() - 1);
        clickDialogButton("cmdOkButton");
        ASSERT_EQ(app.files.calls().size(), dialogs + 1) << "the file is asked for once";

        // Who asked before replacing: the dialog, told to, about the name it returned; the program, in a box.
        const bool dialogAsked = app.files.last().request.confirmOverwrite && c.existing &&
                                 QFileInfo(typed).fileName() == QString::fromLatin1(c.existing);
        const int programAsked = app.prompter.count();
        EXPECT_EQ(int(dialogAsked) + programAsked, replacing ? 1 : 0);
        if (programAsked > 0) {
            EXPECT_EQ(app.prompter.last().lines.value(0),
                      QStringLiteral("\"%1\" already exists.").arg(QString::fromLatin1(c.written)));
        }

        // The certificate is in the file of that name, and no other file was made or changed.
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written << " is not written";
        EXPECT_NE(file.readAll(), earlier);
        const QString text = orv::testing::RunPoppler("pdftotext", {written, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Certificate of Measurement & Grading")));
        QStringList after = before;
        if (!after.contains(QString::fromLatin1(c.written))) after << QString::fromLatin1(c.written);
        after.sort();
        EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name), after);
        for (const QString& other : before) {
            if (other == QString::fromLatin1(c.written)) continue;
            QFile kept(dir.filePath(other));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), earlier) << other.toStdString();
        }
    }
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
