// Where the open and save dialogs start, as the user meets them through the menus, the tool box and the certificate:
// the Default Image Folder when it is set and there, else the folder of the picture on show, else the home folder,
// never the folder the program was started from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "adjustments/ui/certificate_sheet.h"
#include "adjustments/ui/printer_dialog.h"
#include "finder/ui/tool_box.h"
#include "platform/printers.h"
#include "shell/ui/toolbar_picture.h"
#include "support/graded_main_window.h"
#include "support/synthetic_stamp.h"

namespace orv::testing::dialog_folders {
namespace {

// The seven ways the user reaches a file dialog: two open dialogs, two save dialogs from the menu,
// two from the tool box, and the certificate's print-to-file.
enum class Dialog { Open, LoadCover, MenuSaveSource, MenuSaveMarkUp, ToolBoxSaveSource, ToolBoxSaveMarkUp, Certificate };

// The menu path or place named in a failure message; the final return covers a value outside the
// enumeration.
const char* NameOf(Dialog d) {
    switch (d) {
        case Dialog::Open: return "File > Open Image File";
        case Dialog::LoadCover: return "Covers/Sheets > Load Image";
        case Dialog::MenuSaveSource: return "File > Save Source Image";
        case Dialog::MenuSaveMarkUp: return "File > Save MarkUp Image";
        case Dialog::ToolBoxSaveSource: return "tool box, save source";
        case Dialog::ToolBoxSaveMarkUp: return "tool box, save marked-up";
        case Dialog::Certificate: return "Print Certificate, Print to PDF File";
    }
    return "";
}

// The dialog opened as the user opens it, and cancelled: the folder it started in.
QString StartFolderOf(GradedMainWindow& p, Dialog d) {
    // The number of chooser calls before this step, so that only a dialog opened by this step is
    // counted.
    const auto before = p.files.calls().size();
    switch (d) {
        case Dialog::Open: p.act("mnuOpenImageFile")->trigger(); break;
        case Dialog::LoadCover: p.act("mnuLoadImage")->trigger(); break;
        case Dialog::MenuSaveSource: p.act("mnuSaveSourceImage")->trigger(); break;
        case Dialog::MenuSaveMarkUp: p.act("mnuSaveMeasuredImage")->trigger(); break;
        case Dialog::ToolBoxSaveSource:
        case Dialog::ToolBoxSaveMarkUp: {
            // The tool box opens from its picture; without it, a marker string is returned, which
            // no expected folder matches.
            QTest::mouseClick(p.pic("imgTools"), Qt::LeftButton);
            finder::ui::ToolBox* tools = p.services().toolBox();
            if (!tools) return QStringLiteral("(no tool box)");
            QTest::mouseClick(tools->tool(d == Dialog::ToolBoxSaveSource ? QStringLiteral("imgSaveSource")
                                                                          : QStringLiteral("imgSaveMeasured")),
                              Qt::LeftButton);
            break;
        }
        // For this step only, the session's printers are pointed at the system provider, and
        // p.printers is put back at the end so later steps see the test's printers again.
        case Dialog::Certificate: {
            // The system's printers, whose last is the PDF-file printer.
            platform::QtPrinterProvider system;
            p.session.services.printers = &system;
            QTest::mouseClick(p.pic("imgPrintCertificate"), Qt::LeftButton);
            // Lets the certificate sheet appear before it is looked up.
            QApplication::processEvents();
            adjustments::ui::PrintHolding* sheet = p.services().adjustments().certificateWindow();
            if (sheet) {
                QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
                QApplication::processEvents();
                for (auto* dialog : sheet->findChildren<adjustments::ui::PrinterDialog*>()) {
                    if (!dialog->isVisible()) continue;
                    auto* printers = dialog->findChild<QListWidget*>(QStringLiteral("lstPrinters"));
                    // Picking the last row chooses the PDF-file printer, whose OK opens the save
                    // dialog.
                    printers->setCurrentRow(printers->count() - 1);
                    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOkButton")), Qt::LeftButton);
                    QApplication::processEvents();
                }
                // Closes the sheet so the next dialog starts without it on screen.
                sheet->close();
                QApplication::processEvents();
            }
            p.session.services.printers = &p.printers;
            break;
        }
    }
    // Exactly one new chooser call must have been made; no call, or more than one, gives a marker
    // that fails the comparison.
    if (p.files.calls().size() != before + 1) return QStringLiteral("(no dialog)");
    // The folder the last request asked the dialog to start in.
    return p.files.last().request.initialFolder;
}

// Every dialog, checked in this order once a picture is on show.
const std::vector<Dialog> kEveryDialog = {Dialog::Open,           Dialog::LoadCover,         Dialog::MenuSaveSource,
                                          Dialog::MenuSaveMarkUp, Dialog::ToolBoxSaveSource, Dialog::ToolBoxSaveMarkUp,
                                          Dialog::Certificate};

// The picture on show and the Default Image Folder; the folder every dialog should start in.
enum class Picture { None, InItsFolder, Pasted };
// Unset leaves DefaultImageFolder as the session holds it, Set names a folder that exists, and
// Gone names one that is never created.
enum class Preferred { Unset, Set, Gone };
// Home is the user's home folder, PicturesFolder is the folder of the opened picture, and
// PreferredFolder is the Default Image Folder as stored.
enum class Expected { Home, PicturesFolder, PreferredFolder };

// A parameter row; its name becomes the test's suffix.
struct Case {
    const char* name;
    Picture picture;
    Preferred preferred;
    Expected expected;
};

class DialogFolders : public ::testing::TestWithParam<Case> {};

// Lets failure output show the case's name rather than raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(DialogFolders, StartWhereTheUserLooks) {
    const Case& c = GetParam();
    // The folder the program was started from is none of these.
    ASSERT_NE(QDir::cleanPath(QDir::homePath()), QDir::cleanPath(QDir::currentPath()));
    // A temporary folder holding "pictures" and "chosen"; "gone" is never made.
    QTemporaryDir outside;
    const QDir base(outside.path());
    base.mkpath(QStringLiteral("pictures"));
    base.mkpath(QStringLiteral("chosen"));

    GradedMainWindow p;
    // Stored with a trailing slash, which the PreferredFolder expectation keeps.
    if (c.preferred == Preferred::Set) p.session.shell.prefs.DefaultImageFolder = base.filePath("chosen") + "/";
    if (c.preferred == Preferred::Gone) p.session.shell.prefs.DefaultImageFolder = base.filePath("gone") + "/";
    // The same synthetic stamp is either saved and opened from a file or placed on the clipboard
    // and pasted.
    const SyntheticStamp stamp = MakeSyntheticStamp(EndToEndStampSpec());
    if (c.picture == Picture::InItsFolder) {
        const QString file = base.filePath(QStringLiteral("pictures/stamp.bmp"));
        ASSERT_TRUE(SaveSyntheticStamp(stamp, file));
        ASSERT_TRUE(p.open(file));
    } else if (c.picture == Picture::Pasted) {
        // A pasted picture has no folder, so the dialogs fall back to the home folder.
        QApplication::clipboard()->setImage(stamp.image);
        p.act("mnuPasteImageFromClipboard")->trigger();
        // On failure, the titles of any boxes shown explain why the paste did not load.
        ASSERT_TRUE(p.services().IsMarkupLoaded()) << p.prompter.titles().join(", ").toStdString();
    }

    QString expected;
    switch (c.expected) {
        case Expected::Home: expected = QDir::homePath(); break;
        // Without a trailing slash, unlike the preferred folder.
        case Expected::PicturesFolder: expected = base.filePath(QStringLiteral("pictures")); break;
        case Expected::PreferredFolder: expected = base.filePath(QStringLiteral("chosen")) + "/"; break;
    }
    // Without a picture only the open dialogs are offered.
    const std::vector<Dialog> dialogs =
        c.picture == Picture::None ? std::vector<Dialog>{Dialog::Open, Dialog::LoadCover} : kEveryDialog;
    // All dialogs are opened in turn on the same window, and each failure names the dialog.
    for (Dialog d : dialogs) EXPECT_EQ(StartFolderOf(p, d), expected) << NameOf(d);
}

// Six combinations of picture and Default Image Folder; the lambda turns each row's name into the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogFolders,
    ::testing::Values(Case{"noPicture", Picture::None, Preferred::Unset, Expected::Home},
                      Case{"noPictureDefaultFolderGone", Picture::None, Preferred::Gone, Expected::Home},
                      Case{"pictureFromAFolder", Picture::InItsFolder, Preferred::Unset, Expected::PicturesFolder},
                      Case{"defaultFolderSet", Picture::InItsFolder, Preferred::Set, Expected::PreferredFolder},
                      Case{"defaultFolderGone", Picture::InItsFolder, Preferred::Gone, Expected::PicturesFolder},
                      Case{"pastedPicture", Picture::Pasted, Preferred::Unset, Expected::Home}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::testing::dialog_folders
