// Every text the program shows fits its box at the font the platform gives: each window and dialog is opened the way
// the user opens it (the started program, its menus, toolbar and services), and every visible label, button caption
// and frame title is measured against the room its control gives it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "adjustments/ui/adjustments_window.h"
#include "adjustments/ui/certificate_sheet.h"
#include "adjustments/ui/printer_dialog.h"
#include "markup/ui/source_window.h"
#include "shell/ui/toolbar_picture.h"
#include "support/combo_choice.h"
#include "support/graded_main_window.h"
#include "support/screens_child.h"

namespace orv::testing {
namespace {

// One text shown in a window: the control, where its text is drawn (window coordinates) and what is wrong with it.
struct ShownText {
    const QWidget* control = nullptr;
    QString text;
    QRect drawn;
    QString fault;  // empty: the text fits
};

QString Describe(const QString& window, const ShownText& t) {
    return QStringLiteral("%1: %2 (%3) \"%4\": %5")
        .arg(window, t.control->objectName(), QString::fromLatin1(t.control->metaObject()->className()), t.text,
             t.fault);
}

QString RectText(const QRect& r) {
    return QStringLiteral("%1 x %2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Where a label lays out its text: its contents less the indent on the sides its alignment names.
QRect LabelTextArea(const QLabel* label) {
    QRect area = label->contentsRect();
    int indent = label->indent();
    if (indent < 0) indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    if (indent > 0) {
        if (a & Qt::AlignLeft) area.setLeft(area.left() + indent);
        if (a & Qt::AlignRight) area.setRight(area.right() - indent);
        if (a & Qt::AlignTop) area.setTop(area.top() + indent);
        if (a & Qt::AlignBottom) area.setBottom(area.bottom() - indent);
    }
    return area;
}

// The rectangle the label's text takes when laid out in `area` as the label lays it out.
QRect LabelTextNeeds(const QLabel* label, const QRect& area) {
    const QString text = label->text();
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap()) doc.setTextWidth(area.width());
        const QSize size(static_cast<int>(std::ceil(doc.idealWidth())),
                         static_cast<int>(std::ceil(doc.size().height())));
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, area);
    }
    int flags = static_cast<int>(label->alignment());
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    return label->fontMetrics().boundingRect(area, flags, text);
}

// The contents rectangle a style gives a button's caption, and the caption's size (text and icon).
std::pair<QRect, QSize> ButtonRoom(const QAbstractButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    const QFontMetrics fm = button->fontMetrics();
    QSize caption(fm.horizontalAdvance(button->text()), fm.height());
    if (!button->icon().isNull()) {
        caption.rwidth() += button->iconSize().width() + 4;
        caption.setHeight(std::max(caption.height(), button->iconSize().height()));
    }
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        element = QStyle::SE_RadioButtonContents;
    } else if (auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    }
    return {button->style()->subElementRect(element, &opt, button), caption};
}

// Where a frame's title is drawn in the frame.
QRect GroupTitleRect(const QGroupBox* box) {
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// The part of `r` (in `control`'s coordinates) that its containers leave visible, in `window`'s coordinates. A page
// in a scrolling view counts whole: the view scrolls to every part of it.
QRect VisiblePart(const QWidget* control, const QRect& r, const QWidget* window) {
    QRect visible(control->mapTo(window, r.topLeft()), r.size());
    for (const QWidget* w = control; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) break;  // a viewport's page
        visible &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return visible;
}

// Every visible text of `window`, measured.
std::vector<ShownText> MeasureTexts(const QWidget* window) {
    std::vector<ShownText> shown;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        ShownText t;
        t.control = w;
        QRect area, needs;
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
            t.text = label->text();
            area = LabelTextArea(label);
            needs = LabelTextNeeds(label, area);
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            t.text = button->text();
            const auto [room, caption] = ButtonRoom(button);
            area = room;
            needs = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, caption, room);
            if (!qobject_cast<const QPushButton*>(button))  // a box's caption stands left in its contents
                needs = QStyle::alignedRect(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, caption, room);
        } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            if (group->title().isEmpty()) continue;
            t.text = group->title();
            needs = GroupTitleRect(group);
            needs.setWidth(std::max(needs.width(), group->fontMetrics().horizontalAdvance(group->title())));
            area = group->rect();
        } else {
            continue;
        }
        t.drawn = QRect(w->mapTo(window, needs.topLeft()), needs.size());
        if (!area.contains(needs)) {
            t.fault = QStringLiteral("needs %1, has %2").arg(RectText(needs), RectText(area));
        } else if (const QRect visible = VisiblePart(w, needs, window); visible != t.drawn) {
            t.fault = QStringLiteral("cut by its container: %1 of %2 shows").arg(RectText(visible), RectText(t.drawn));
        }
        shown.push_back(t);
    }
    return shown;
}

// The controls whose frame lines the window paints: list and text boxes, status bar panels and framed labels.
std::vector<const QFrame*> FramedControls(const QWidget* window) {
    std::vector<const QFrame*> framed;
    for (const QFrame* f : window->findChildren<QFrame*>())
        if (f->isVisibleTo(window) && f->window() == window && f->frameWidth() > 0 && f->width() > 4 &&
            f->height() > 4 && (qobject_cast<const QAbstractScrollArea*>(f) || qobject_cast<const QLabel*>(f)))
            framed.push_back(f);
    return framed;
}

// The colour a framed control shows inside its frame, and the one around it.
QColor InsideColour(const QFrame* f) {
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(f))
        return area->viewport()->palette().color(area->viewport()->backgroundRole());
    return f->palette().color(f->backgroundRole());
}
QColor OutsideColour(const QFrame* f) {
    const QWidget* parent = f->parentWidget();
    return parent->palette().color(parent->backgroundRole());
}

// Every frame line of `window`'s list and text boxes, status bar panels and framed labels as painted: at each of three
// points along each side, one of the three device pixels at that edge of the control shows neither the control's
// inside nor what is around it. A line lost to a fractional scale (a scale of 1.25 puts a control's edge inside a
// device pixel) leaves only those there.
void ExpectFramesPainted(const QWidget* window, const QString& windowName) {
    const QImage painted = const_cast<QWidget*>(window)->grab().toImage();
    const double dpr = painted.devicePixelRatio();
    for (const QFrame* f : FramedControls(window)) {
        const QRect whole(f->mapTo(window, QPoint(0, 0)), f->size());
        if (VisiblePart(f, f->rect(), window) != whole) continue;  // partly scrolled out of its view: no whole frame
        const QRectF at(QPointF(whole.topLeft()) * dpr, QSizeF(whole.size()) * dpr);
        const QRgb inside = InsideColour(f).rgb() & 0xFFFFFF, outside = OutsideColour(f).rgb() & 0xFFFFFF;
        const auto line = [&](int x, int y) {
            if (!painted.rect().contains(x, y)) return false;
            const QRgb c = painted.pixel(x, y) & 0xFFFFFF;
            return c != inside && c != outside;
        };
        struct Side {
            const char* name;
            bool horizontal;
            int first, inward;  // device coordinate of the pixel at the edge, and the step inward
        };
        const Side sides[] = {{"top", true, static_cast<int>(std::floor(at.top())), 1},
                              {"bottom", true, static_cast<int>(std::ceil(at.bottom())) - 1, -1},
                              {"left", false, static_cast<int>(std::floor(at.left())), 1},
                              {"right", false, static_cast<int>(std::ceil(at.right())) - 1, -1}};
        for (const Side& side : sides)
            for (double along : {0.3, 0.5, 0.7}) {
                const int a =
                    static_cast<int>(side.horizontal ? at.left() + along * at.width() : at.top() + along * at.height());
                bool shown = false;
                for (int step = 0; step < 3; ++step) {
                    const int o = side.first + step * side.inward;
                    shown = shown || (side.horizontal ? line(a, o) : line(o, a));
                }
                EXPECT_TRUE(shown) << windowName.toStdString() << ": " << f->objectName().toStdString() << " ("
                                   << f->metaObject()->className() << "): no " << side.name << " frame line at "
                                   << along << " of its length (scale " << dpr << ")";
            }
    }
}

// The texts of `window`'s list boxes: each row's text within the room the box gives it, or the box scrolls sideways.
void ExpectListRowsFit(const QWidget* window, const QString& windowName) {
    for (const QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!list->isVisibleTo(window) || list->window() != window) continue;
        const QRect room = list->viewport()->rect();
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            const QRect rect = list->visualItemRect(item);
            const int needs = list->fontMetrics().horizontalAdvance(item->text());
            const bool whole = rect.height() >= list->fontMetrics().height() &&
                               (needs <= room.width() - 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) ||
                                list->horizontalScrollBar()->isVisible());
            EXPECT_TRUE(whole) << windowName.toStdString() << ": " << list->objectName().toStdString() << " row " << row
                               << " \"" << item->text().toStdString() << "\" needs " << needs << " x "
                               << list->fontMetrics().height() << ", has " << room.width() << " x " << rect.height();
        }
    }
}

// A main window's status bar stands whole inside the window, below every control of the window's surface.
void ExpectStatusBarWhole(const QWidget* window, const QString& windowName) {
    auto* main = qobject_cast<const QMainWindow*>(window);
    if (!main || !main->statusBar() || !main->statusBar()->isVisible()) return;
    const QStatusBar* bar = main->statusBar();
    EXPECT_TRUE(window->rect().contains(bar->geometry()))
        << windowName.toStdString() << ": the status bar, " << RectText(bar->geometry()).toStdString() << ", is cut";
    EXPECT_GE(bar->height(), bar->sizeHint().height()) << windowName.toStdString();
    int lowest = 0;
    for (const QWidget* w : main->centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(window)) lowest = std::max(lowest, w->mapTo(window, QPoint(0, w->height())).y());
    EXPECT_LE(lowest, bar->y()) << windowName.toStdString() << ": the status bar covers the window's surface";
}

// Every text of `window` that does not fit its box, or whose text runs into another's, every frame line lost, a list
// row cut, a status bar cut; `windowName` names it in the report. `hasTexts`: the window shows some text (the markup
// and source-picture windows show pictures only).
void ExpectTextsFit(const QWidget* window, const QString& windowName, bool hasTexts = true) {
    ASSERT_NE(window, nullptr) << windowName.toStdString();
    ASSERT_TRUE(window->isVisible()) << windowName.toStdString();
    ExpectFramesPainted(window, windowName);
    ExpectListRowsFit(window, windowName);
    ExpectStatusBarWhole(window, windowName);
    const std::vector<ShownText> shown = MeasureTexts(window);
    EXPECT_EQ(!shown.empty(), hasTexts) << windowName.toStdString();
    for (const ShownText& t : shown) EXPECT_TRUE(t.fault.isEmpty()) << Describe(windowName, t).toStdString();
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const ShownText& a = shown[i];
            const ShownText& b = shown[j];
            // A caption drawn inside its own frame or control is no collision.
            if (a.control->isAncestorOf(b.control) || b.control->isAncestorOf(a.control)) continue;
            EXPECT_FALSE(a.drawn.intersects(b.drawn))
                << windowName.toStdString() << ": \"" << a.text.toStdString() << "\" ("
                << RectText(a.drawn).toStdString() << ") runs into \"" << b.text.toStdString() << "\" ("
                << RectText(b.drawn).toStdString() << ")";
        }
}

class TextFits : public ::testing::Test {
protected:
    shell::ui::MainWindow* window() { return run.window; }
    template <typename T>
    T* find(const char* name) {
        return run.find<T>(name);
    }

    GradedMainWindow run;
};

// The windows of the started program with no picture: the main window, Preferences, About and Display Settings.
TEST_F(TextFits, MainWindowAndItsDialogs) {
    ExpectTextsFit(window(), QStringLiteral("Main"));

    run.act("mnuPreferences")->trigger();
    auto* preferences = find<QDialog>("QelPreferences");
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
    ExpectTextsFit(preferences, QStringLiteral("Preferences"));
    preferences->close();

    run.act("mnuAboutOrvalis")->trigger();
    auto* about = find<QDialog>("OrvalisAbout");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    ExpectTextsFit(about, QStringLiteral("About"));
    about->close();

    // Display Settings is modal: it is measured while it is up, then closed (the close check's question is
    // answered Yes).
    bool measured = false;
    QTimer::singleShot(0, window(), [&] {
        auto* dialog = find<QDialog>("DisplaySettings");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        ExpectTextsFit(dialog, QStringLiteral("Display Settings"));
        measured = true;
        dialog->reject();
    });
    ASSERT_TRUE(window()->handlers().ShowDisplaySettings);
    window()->handlers().ShowDisplaySettings();
    EXPECT_TRUE(measured);
}

// The main window keeps the design's size: a caption that needs more room in the desktop's font takes it beside it
// in its frame, where there is room, and keeps its font (the frame's).
TEST_F(TextFits, MainWindowCaptionsWidenBeforeTheirFontStepsDown) {
    for (const QLabel* label : window()->centralWidget()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
        EXPECT_EQ(label->font().pointSizeF(), label->parentWidget()->font().pointSizeF())
            << label->objectName().toStdString();
    }
    // "Balance V/H" and "% of Stamp" need more than their designed 1020 and 1035 twips.
    for (const auto& [name, designed] : {std::pair{"lblBalance", 1020}, std::pair{"Label8", 1035}}) {
        const QLabel* label = window()->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_GT(label->width(), designed / 15) << name;
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << name;
    }
}

// The windows of a graded stamp: the main window with its results, the markup and source-picture windows, the tool
// box, Adjust Image, the grade adjustments, the zoom menu, the certificate sheet at each scale and its printer choice.
TEST_F(TextFits, GradedStampWindows) {
    ASSERT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    auto& services = run.services();
    ExpectTextsFit(window(), QStringLiteral("Main, graded"));
    ExpectTextsFit(services.markupWindow(), QStringLiteral("MarkUp"), false);

    run.act("mnuShowSourceImage")->trigger();
    ExpectTextsFit(services.markupWindow()->sourceWindow(false), QStringLiteral("Source picture"), false);

    run.act("mnuShowToolBox")->trigger();
    ExpectTextsFit(services.ToolBoxWindow(), QStringLiteral("Tool Box"));

    ASSERT_TRUE(window()->handlers().AdjustImage);
    window()->handlers().AdjustImage();
    auto* adjust = find<QWidget>("AdjustImage");
    ASSERT_NE(adjust, nullptr);
    ASSERT_TRUE(adjust->isVisible());
    // Adjust Image shows its slider only: no text, nothing to cut.
    EXPECT_TRUE(MeasureTexts(adjust).empty());
    adjust->close();

    bool zoomMeasured = false;
    QTimer::singleShot(0, window(), [&] {
        auto* menu = find<QDialog>("ZoomPopUp");
        ASSERT_NE(menu, nullptr);
        ExpectTextsFit(menu, QStringLiteral("Zoom menu"));
        // The entry under the pointer turns bold: it still fits.
        QTest::mouseMove(menu->findChild<QLabel*>(QStringLiteral("Label4")), QPoint(3, 3));
        ExpectTextsFit(menu, QStringLiteral("Zoom menu, entry bold"));
        zoomMeasured = true;
        menu->reject();
    });
    shell::ui::ToolbarPicture* zoom = window()->picture(QStringLiteral("imgZoom"));
    QTest::mousePress(zoom, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(zoomMeasured);

    run.act("mnuOpenGradeAdjustemts")->trigger();
    adjustments::ui::NewGradeAdjustments* adjustments = services.adjustments().adjustmentsWindow();
    ASSERT_NE(adjustments, nullptr);
    ExpectTextsFit(adjustments, QStringLiteral("Grade Adjustments"));
    // Two adjustments chosen: the main window shows the adjusted grade, the sheet the adjustment lines.
    auto* categories = adjustments->findChild<QListWidget*>(QStringLiteral("lstGradeCatagory"));
    auto* offered = adjustments->findChild<QListWidget*>(QStringLiteral("lstGradeAdjustment"));
    for (int category : {0, 5}) {
        categories->setCurrentRow(category);
        offered->setCurrentRow(1);
        adjustments->AddAdjustment();
    }
    ExpectTextsFit(adjustments, QStringLiteral("Grade Adjustments, two chosen"));
    adjustments->imgExit_Click();
    QApplication::processEvents();
    ExpectTextsFit(window(), QStringLiteral("Main, adjusted"));

    // Notes longer than the sheet's box: the preview says how many lines the page leaves out.
    QStringList notes;
    for (int i = 1; i <= 12; ++i) notes << QStringLiteral("Line %1 of the notes about this stamp.").arg(i);
    window()->findChild<QTextEdit*>(QStringLiteral("txtNotes"))->setPlainText(notes.join(QLatin1Char('\n')));

    QTest::mouseClick(window()->picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
    QApplication::processEvents();
    adjustments::ui::PrintHolding* sheet = services.adjustments().certificateWindow();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("lblAdjusted1Value"))->isVisible());
    ASSERT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("lblNotesLeftOut"))->isVisible());
    ExpectTextsFit(sheet, QStringLiteral("Certificate at 75 %"));
    auto* combo = sheet->findChild<QComboBox*>(QStringLiteral("Combo1"));
    for (const char* entry : {"50 %", "100 %"}) {
        orv::testing::ChooseComboEntry(combo, QString::fromLatin1(entry));
        ExpectTextsFit(sheet, QStringLiteral("Certificate at ") + QString::fromLatin1(entry));
    }

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    QApplication::processEvents();
    auto* printer = sheet->findChild<adjustments::ui::PrinterDialog*>();
    ASSERT_NE(printer, nullptr);
    ExpectTextsFit(printer, QStringLiteral("Select Printer"));
    QTest::mouseClick(printer->findChild<QPushButton*>(QStringLiteral("cmdCancelButton")), Qt::LeftButton);
    QApplication::processEvents();
    sheet->close();
    QApplication::processEvents();
}

// At a larger font (a desktop set for larger text: 120 dots per inch, which Qt takes as a scale of 1.25 of every
// window), every window holds its texts and shows every frame line: the same tests, in a child on such a desktop.
TEST(TextFitsAtALargerFont, EveryWindow) {
    if (OnScreensOfAConfigFile()) GTEST_SKIP() << "already on a screen of its own";
    QProcessEnvironment larger;
    larger.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("120"));
    RunOnScreens({{"desk", 0, 0, 1920, 1080}}, QStringLiteral("TextFits.*"), larger);
}

// The main window holds its status bar at the status bar's height here, whatever it is: the design's height, frame
// included, leaves room for the desktop's menu bar and status bar only as long as they, and the frame, are not much
// taller than the design allowed for. On a screen whose fonts are two and a half times as large as usual the status
// bar is that much taller; before, the window kept the design's height and the status bar lost its lower part.
TEST(StatusBarAtItsHeight, TheMainWindowGrowsToHoldIt) {
    if (!OnScreensOfAConfigFile()) {
        RunOnScreens({{"large", 0, 0, 3840, 2160, 240}}, QStringLiteral("StatusBarAtItsHeight.*"));
        return;
    }
    GradedMainWindow run;
    ASSERT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
    QMainWindow* main = run.window;
    ASSERT_GE(main->statusBar()->sizeHint().height(), 2 * 21) << "the fonts are not larger";
    ExpectStatusBarWhole(main, QStringLiteral("Main"));
    ExpectFramesPainted(main, QStringLiteral("Main"));
    // Its panels show their texts whole: the picture's name, and the hint with the indicator.
    run.window->statusPanel(3)->show();
    run.window->statusPanel(4)->setText(QStringLiteral("Open Image File"));
    run.window->statusPanel(4)->show();
    QApplication::processEvents();
    ExpectStatusBarWhole(main, QStringLiteral("Main, with a hint"));
    for (int panel : {2, 3, 4}) {
        const QLabel* label = run.window->statusPanel(panel);
        const QRect text(label->mapTo(main, label->contentsRect().topLeft()), label->contentsRect().size());
        EXPECT_GE(text.height(), label->fontMetrics().height()) << panel;
        EXPECT_TRUE(main->rect().contains(text)) << panel;
    }
    // Only the height grows: the width stays the design's.
    EXPECT_EQ(main->frameGeometry().width(), 385);
}

}  // namespace
}  // namespace orv::testing
