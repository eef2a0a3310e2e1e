// The notes boxes (the main window's "Enter Notes Here" and the certificate sheet's) take text by every way a paste
// reaches them, and take nothing, without a crash, from a clipboard, selection or drop that holds no text: Qt 6.4's
// text control ends the program on data of no format at all.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "adjustments/ui/certificate_sheet.h"
#include "support/graded_main_window.h"
#include "support/screens_child.h"
#include "support/window_system_drop.h"

namespace orv::testing {
namespace {

enum class Box { MainNotes, CertificateNotes };
enum class Way { CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop };
enum class Content { Nothing, NoFormats, Text, PictureOnly };

// The names the cases go by, in the order of each enumeration.
const char* Name(Box b) {
    static const char* const names[] = {"mainNotes", "certificateNotes"};
    return names[static_cast<int>(b)];
}
const char* Name(Way w) {
    static const char* const names[] = {"ctrlV", "shiftInsert", "contextMenu", "middleClick", "drop"};
    return names[static_cast<int>(w)];
}
const char* Name(Content c) {
    static const char* const names[] = {"nothing", "noFormats", "text", "pictureOnly"};
    return names[static_cast<int>(c)];
}

constexpr char kTyped[] = "Typed before the paste. ";
constexpr char kPasted[] = "Pasted words";

// Data of the kind `c`: null for nothing at all.
QMimeData* DataOf(Content c) {
    if (c == Content::Nothing) return nullptr;
    auto* data = new QMimeData;
    if (c == Content::Text) data->setText(QString::fromLatin1(kPasted));
    if (c == Content::PictureOnly) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        data->setImageData(picture);
    }
    return data;
}

// What the clipboard, or the window system's selection, holds: `c`.
void Offer(Content c, QClipboard::Mode mode) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (c == Content::Nothing)
        clipboard->clear(mode);
    else
        clipboard->setMimeData(DataOf(c), mode);
    QApplication::processEvents();
}

// The started program with a graded stamp, and the notes box `box` holding typed words, the text cursor after them.
class NotesBoxes {
public:
    explicit NotesBoxes(Box box) {
        EXPECT_TRUE(run.open(run.syntheticStampFile(QStringLiteral("stamp.bmp"))));
        if (box == Box::MainNotes) {
            notes = run.window->findChild<QTextEdit*>(QStringLiteral("txtNotes"));
        } else {
            QTest::mouseClick(run.window->picture(QStringLiteral("imgPrintCertificate")), Qt::LeftButton);
            QApplication::processEvents();
            sheet = run.services().adjustments().certificateWindow();
            if (sheet) notes = sheet->findChild<QPlainTextEdit*>(QStringLiteral("txtUserNotes"));
        }
        if (!notes) return;
        run.activate(notes->window());
        notes->setFocus();
        QTest::keyClicks(notes, QString::fromLatin1(kTyped));
    }

    QString text() const {
        if (auto* edit = qobject_cast<QTextEdit*>(notes)) return edit->toPlainText();
        return static_cast<QPlainTextEdit*>(notes)->toPlainText();
    }
    QWidget* viewport() const { return static_cast<QAbstractScrollArea*>(notes)->viewport(); }
    std::unique_ptr<QMenu> contextMenu() const {
        if (auto* edit = qobject_cast<QTextEdit*>(notes))
            return std::unique_ptr<QMenu>(edit->createStandardContextMenu());
        return std::unique_ptr<QMenu>(static_cast<QPlainTextEdit*>(notes)->createStandardContextMenu());
    }
    // A middle click after the typed words, where the text cursor stands.
    QPoint afterTheText() const {
        const QRect cursor = qobject_cast<QTextEdit*>(notes) ? static_cast<QTextEdit*>(notes)->cursorRect()
                                                             : static_cast<QPlainTextEdit*>(notes)->cursorRect();
        return cursor.center() + QPoint(2, 0);
    }

    GradedMainWindow run;
    adjustments::ui::PrintHolding* sheet = nullptr;
    QWidget* notes = nullptr;
};

// Pastes `c` into the box by `way`.
void Paste(NotesBoxes& p, Way way, Content c) {
    switch (way) {
        case Way::CtrlV:
            Offer(c, QClipboard::Clipboard);
            QTest::keyClick(p.notes, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            Offer(c, QClipboard::Clipboard);
            QTest::keyClick(p.notes, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::ContextMenu: {
            Offer(c, QClipboard::Clipboard);
            std::unique_ptr<QMenu> menu = p.contextMenu();
            QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(paste, nullptr);
            // The menu offers Paste exactly when the clipboard holds text.
            EXPECT_EQ(paste->isEnabled(), c == Content::Text);
            paste->trigger();
            break;
        }
        case Way::MiddleClick:
            Offer(c, QClipboard::Selection);
            QTest::mouseClick(p.viewport(), Qt::MiddleButton, {}, p.afterTheText());
            break;
        case Way::Drop: {
            // Dropped as the window system drops: the drop only where the drag was taken.
            std::unique_ptr<QMimeData> data(c == Content::Nothing ? new QMimeData : DataOf(c));
            const QPoint at = p.afterTheText();
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(p.viewport(), &enter);
            EXPECT_EQ(enter.isAccepted(), c == Content::Text);
            if (!enter.isAccepted()) break;
            QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(p.viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(p.viewport(), &drop);
            break;
        }
    }
    QApplication::processEvents();
}

struct PasteCase {
    Box box;
    Way way;
    Content content;
};

std::string Name(const PasteCase& c) {
    return std::string(Name(c.box)) + "_" + Name(c.way) + "_" + Name(c.content);
}
void PrintTo(const PasteCase& c, std::ostream* os) {
    *os << Name(c);
}

void ExpectPasted(NotesBoxes& p, const PasteCase& c) {
    ASSERT_NE(p.notes, nullptr);
    const QString typed = QString::fromLatin1(kTyped);
    ASSERT_EQ(p.text(), typed);
    Paste(p, c.way, c.content);
    // The program is still here, and the notes hold the text pasted after the typed words, or just the typed words.
    EXPECT_EQ(p.text(), c.content == Content::Text ? typed + QString::fromLatin1(kPasted) : typed);
    // Nothing else changed: the grade on show stays.
    EXPECT_FALSE(p.run.session.grading.panel.lblVorantPlus.isEmpty());
}

class NotesBoxPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(NotesBoxPaste, TakesTextAndNothingElse) {
    NotesBoxes p(GetParam().box);
    ExpectPasted(p, GetParam());
}

std::vector<PasteCase> OffscreenCases() {
    std::vector<PasteCase> cases;
    for (Box box : {Box::MainNotes, Box::CertificateNotes})
        for (Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::Drop})
            for (Content content : {Content::Nothing, Content::NoFormats, Content::Text, Content::PictureOnly})
                // In the main window Ctrl+V is Paste Image From Clipboard, whatever has the focus.
                if (!(box == Box::MainNotes && way == Way::CtrlV)) cases.push_back({box, way, content});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, NotesBoxPaste, ::testing::ValuesIn(OffscreenCases()),
                         [](const auto& info) { return Name(info.param); });

// A middle click pastes the window system's primary selection, which only a real window system has: the cases run
// on an X server of their own.
TEST(NotesBoxMiddleClick, PastesTheSelectionsTextAndNothingElse) {
    if (!OnAnXServer()) {
        RunOnAnXServer(QStringLiteral("NotesBoxMiddleClick.*"));
        return;
    }
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    for (Box box : {Box::MainNotes, Box::CertificateNotes})
        for (Content content : {Content::Nothing, Content::NoFormats, Content::Text, Content::PictureOnly}) {
            const PasteCase c{box, Way::MiddleClick, content};
            SCOPED_TRACE(::testing::PrintToString(c));
            NotesBoxes p(box);
            ExpectPasted(p, c);
        }
}

}  // namespace
}  // namespace orv::testing
