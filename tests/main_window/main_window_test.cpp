// The main window for real, offscreen: start-up on it, its commands, looks, hints, preferences and about box.
#include "shell/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <functional>

#include "grading/automatic_branch.h"
#include "platform/clock.h"
#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/file_chooser.h"
#include "platform/screens.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "shell/data_files.h"
#include "shell/decimal_symbol.h"
#include "shell/screens/preferences_dialog.h"
#include "shell/shipped_data.h"
#include "app/startup.h"
#include "shell/support_contact.h"
#include "app/program.h"
#include "shell/ui/splash_window.h"
#include "app/startup_host.h"
#include "shell/ui/toolbar_picture.h"
#include "shell/ui/widget_prompter.h"
#include "support/recording_grading_services.h"
#include "support/session_fixture.h"
#include "support/test_program.h"

namespace orv::shell::ui {
namespace {

using app::MainWindowStartupHost;
using app::StartUp;
using app::StartupOutcome;
using app::WireMainWindow;
using platform::PromptAnswer;

class RecordingGrading : public orv::testing::RecordingGradingServices {
public:
    bool markupLoaded = false;
    bool IsMarkupLoaded() const override { return markupLoaded; }
};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The program as main builds it, on a program folder of the test's own.
using ProgramRun = orv::testing::TestProgram;

// The main window alone with recording grading services: which command each menu entry, shortcut and picture
// reaches.
class RoutingRun {
public:
    explicit RoutingRun(Session& session) : session_(session) {
        session.services.prompter = &prompter;
        session.services.urlOpener = &urls;
        session.services.clock = &clock;
        session.services.screens = &screens;
        session.services.settings = &settings;
        session.services.codec = &codec;
        InstallShippedData(session.paths);
        window = std::make_unique<MainWindow>(session, grading);
        host = std::make_unique<MainWindowStartupHost>(*window);
        WireMainWindow(*window, *host);
    }
    ~RoutingRun() {
        window.reset();
        session_.services = {};
    }

    void start() {
        StartUp(session_, *host);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ToolbarPicture* pic(const char* name) const { return window->picture(QString::fromLatin1(name)); }
    QAction* act(const char* name) const { return window->action(QString::fromLatin1(name)); }
    QDialog* find(const char* name) const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name)) return qobject_cast<QDialog*>(top);
        return nullptr;
    }

    Session& session_;
    platform::FakePrompter prompter;
    platform::FakeUrlOpener urls;
    platform::FakeClock clock;
    platform::FakeScreenProvider screens{{platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true)}};
    platform::MemorySettingsStore settings;
    platform::DataCodec codec;
    RecordingGrading grading;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowStartupHost> host;
};

TEST(MainWindow, StartsWithNoPictureCommandsGreyAndTheResultPanelEmpty) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    // What the user copied in another program survives the start.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    EXPECT_EQ(run.start(), StartupOutcome::Ready);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied elsewhere");
    MainWindow& w = *run.window;
    EXPECT_EQ(w.windowTitle(), "Orvalis v3.0");
    // 5775 x 10005 twips is the outer size: the frame and caption are inside it.
    EXPECT_EQ(w.frameGeometry().size(), QSize(385, 667));
    EXPECT_LT(w.height(), 667);
    for (const char* name : {"imgReload", "imgPrintCertificate", "imgReCalculate", "imgZoom", "imgTools"}) {
        EXPECT_FALSE(run.pic(name)->isEnabled()) << name;
        EXPECT_EQ(run.pic(name)->look(), QLatin1Char('G')) << name;
    }
    for (const char* name : {"imgOpen", "imgPaste", "imgHelp"}) {
        EXPECT_TRUE(run.pic(name)->isEnabled()) << name;
        EXPECT_EQ(run.pic(name)->look(), QLatin1Char('N')) << name;
    }
    EXPECT_FALSE(run.act("mnuSwitchScreens")->isEnabled());
    EXPECT_FALSE(run.act("mnuReloadImage")->isEnabled());
    EXPECT_FALSE(run.act("mnuDisplaySettings")->isEnabled());
    EXPECT_TRUE(run.act("mnuOpenImageFile")->isEnabled());
    EXPECT_TRUE(run.act("mnuPasteImageFromClipboard")->isEnabled());
    for (const QString& l : MainWindow::ResultValueLabels()) EXPECT_TRUE(w.resultText(l).isEmpty()) << l.toStdString();
    EXPECT_EQ(w.resultText("lblBalance"), "Balance V/H");
    EXPECT_EQ(w.findChild<QWidget*>("Frame4")->property("title").toString(), "Stamp Metrics");
    EXPECT_FALSE(w.statusPanel(3)->isVisible());
    EXPECT_TRUE(w.gradeScaleContainer()->isVisible());
    EXPECT_EQ(run.clock.waitedMs(), 1500);
    EXPECT_EQ(s->grading.gradeTable.size() > 0, true);
    EXPECT_TRUE(w.Timer2()->isActive());
    EXPECT_TRUE(run.prompter.empty());
}

// The toolbar strip at its places (15 twips to the pixel): the frame reaches above the window's top, so the pictures
// sit close under the menu bar; the help picture is wider and lower than the others.
TEST(MainWindow, TheToolbarStripSitsAtItsPlaces) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    ASSERT_EQ(run.start(), StartupOutcome::Ready);
    MainWindow& w = *run.window;
    const auto place = [&w](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name))->geometry(); };
    EXPECT_EQ(place("Frame5"), QRect(4, -5, 451, 40));
    EXPECT_EQ(place("imgOpen"), QRect(8, 8, 24, 23));
    EXPECT_EQ(place("imgHelp"), QRect(251, 8, 31, 15));
    EXPECT_EQ(place("Label17").topLeft(), QPoint(298, 13));
    EXPECT_EQ(place("txtResolution"), QRect(333, 13, 36, 16));
    // Seen in the window: the strip's pictures begin 3 pixels below the top of the window's own area.
    EXPECT_EQ(w.picture(QStringLiteral("imgOpen"))->mapTo(w.centralWidget(), QPoint(0, 0)), QPoint(12, 3));
}

// A first start on an empty program folder shows the main window and nothing else: the decimal symbol starts as the
// user's locale decimal point, so the check finds a value and no coded error appears.
TEST(Program, FirstStartShowsOnlyTheMainWindow) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    EXPECT_EQ(run.start(), StartupOutcome::Ready);
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.titles().join(", ").toStdString();
    EXPECT_EQ(run.window->windowTitle(), "Orvalis v3.0");
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) shown << top->objectName();
    EXPECT_EQ(shown, QStringList{"Main"});
    // The value is stored in the program's own settings file from then on.
    auto* store = run.session.services.settings;
    EXPECT_EQ(store->read(kInternationalKey, kDecimalValueName), LocaleDecimalSymbol());
    EXPECT_TRUE(QFile::exists(run.session.paths.file("OrvalisSettings.json")));
    EXPECT_TRUE(QFile::exists(run.session.paths.file("OvlLines.dat")));
}

// A settings file that no longer reads (here the user's own support lines with a comma left out) is kept whole
// beside a new one, and the user is told once where; the program starts as usual and the next start asks nothing.
TEST(Program, DamagedSettingsFileIsKeptAndTheUserToldWhere) {
    QTemporaryDir folder;
    const QByteArray damaged =
        "{ \"Software\\\\Orvalis3\\\\Support\\\\\": { \"Company\": \"Valley Stamp Club\" "
        "\"Email\": \"club@example.org\" } }";
    {
        ProgramRun run(folder.path());
        const QString settingsFile = run.session.paths.file("OrvalisSettings.json");
        {
            QFile f(settingsFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        EXPECT_EQ(run.start(), StartupOutcome::Ready);
        EXPECT_EQ(run.prompter.titles(), QStringList{kSettingsFileReplacedTitle});
        EXPECT_EQ(run.prompter.boxes().front().lines,
                  SettingsFileSetAsideLines("OrvalisSettings.json", "OrvalisSettings-damaged.json"));
        QFile kept(run.session.paths.file("OrvalisSettings-damaged.json"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        // The new file holds what start-up stored.
        EXPECT_EQ(platform::FileSettingsStore(settingsFile).read(kInternationalKey, kDecimalValueName), ".");
        run.act("mnuExit")->trigger();
    }
    ProgramRun again(folder.path());
    EXPECT_EQ(again.start(), StartupOutcome::Ready);
    EXPECT_TRUE(again.prompter.empty()) << again.prompter.titles().join(", ").toStdString();
}

// With the stored symbol at "," the ten-line question comes before the main window.
TEST(Program, CommaDecimalSymbolAsksBeforeTheMainWindow) {
    struct Case {
        PromptAnswer answer;
        StartupOutcome outcome;
        QStringList titles;
    };
    const Case cases[] = {
        {PromptAnswer::No, StartupOutcome::ProgramEnded, {"Regional Decimal Symbol", "Exiting Orvalis 3"}},
        {PromptAnswer::Cancel, StartupOutcome::ProgramEnded, {"Regional Decimal Symbol", "Exiting Orvalis 3"}},
        {PromptAnswer::Yes, StartupOutcome::Ready, {"Regional Decimal Symbol"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ProgramRun run(folder.path());
        auto* store = run.session.services.settings;
        ASSERT_TRUE(store->write(kInternationalKey, kDecimalValueName, ","));
        run.prompter.script(c.answer);
        EXPECT_EQ(run.start(), c.outcome);
        EXPECT_EQ(run.prompter.titles(), c.titles);
        EXPECT_EQ(run.prompter.boxes().front().lines, DecimalSymbolQuestionLines());
        EXPECT_EQ(run.window->isVisible(), c.outcome == StartupOutcome::Ready);
        if (c.outcome != StartupOutcome::Ready) {
            EXPECT_EQ(store->read(kInternationalKey, kDecimalValueName), ",");
            continue;
        }
        // A period while the program runs; the user's comma again after it has ended.
        EXPECT_EQ(store->read(kInternationalKey, kDecimalValueName), ".");
        run.act("mnuExit")->trigger();
        EXPECT_EQ(store->read(kInternationalKey, kDecimalValueName), ",");
    }
}

// Every caption of a window can be read whole: its text fits the control that shows it, the control lies inside its
// container, and the texts of two controls never overlap.
void ExpectCaptionsReadable(QWidget* window) {
    struct Shown {
        QString name;
        QRect text;  // where the text is drawn, in the window's coordinates
    };
    std::vector<Shown> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->pixmap().isNull() || label->text().isEmpty()) continue;
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text);
            EXPECT_LE(needed, label->contentsRect().width()) << text.toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            text = button->text();
            needed = button->fontMetrics().horizontalAdvance(text);
            EXPECT_GE(button->width(), button->sizeHint().width()) << text.toStdString();
        } else {
            continue;
        }
        const QWidget* parent = w->parentWidget();
        EXPECT_TRUE(parent->rect().contains(w->geometry())) << text.toStdString() << " leaves its container";
        const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
        const bool centred = qobject_cast<QLabel*>(w) && (qobject_cast<QLabel*>(w)->alignment() & Qt::AlignHCenter);
        const int left = centred ? box.center().x() - needed / 2 : box.left();
        const int height = w->fontMetrics().height();  // the text sits in the middle of its control's height
        shown.push_back({text, QRect(left, box.center().y() - height / 2, needed, height)});
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i].text.intersects(shown[j].text))
                << shown[i].name.toStdString() << " overlaps " << shown[j].name.toStdString();
}

TEST(MainWindow, EveryCaptionCanBeRead) {
    ProgramRun run;
    run.start();
    ExpectCaptionsReadable(run.window);
    EXPECT_EQ(run.window->findChild<QLabel*>("lblBalance")->text(), "Balance V/H");
}

// Edit > Preferences at the main window's default place on a 1920 x 1080 screen: the dialog lies wholly on the
// screen, every caption whole.
TEST(MainWindow, PreferencesLieOnTheScreenWithEveryCaptionReadable) {
    ProgramRun run;
    run.start();
    ASSERT_EQ(run.window->frameGeometry().topLeft(), QPoint(32, 24));
    run.act("mnuPreferences")->trigger();
    auto* dialog = run.find<QDialog>("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(dialog->frameGeometry())) << dialog->frameGeometry().x();
    EXPECT_GE(dialog->width(), 514);  // 7710 twips at least
    ExpectCaptionsReadable(dialog);
    dialog->close();
}

// The splash picture's lines are whole in the desktop's fonts: each fits its box, inside the picture, apart from
// the others.
TEST(SplashWindow, TextLinesFitThePicture) {
    SplashWindow splash(15, 15);
    EXPECT_EQ(splash.size(), QSize(500, 301));
    const auto lines = SplashWindow::TextLines(splash.size());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "Stamp Centering and Grading");
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        EXPECT_LE(QFontMetrics(l.font).horizontalAdvance(l.text), l.box.width()) << l.text.toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), splash.size()).contains(l.box)) << l.text.toStdString();
        if (i > 0) {
            EXPECT_FALSE(lines[i - 1].box.intersects(l.box)) << l.text.toStdString();
        }
    }
}

// The program's message boxes keep each of their lines on one line where the screen allows: the ten-line question
// about the decimal symbol is read as ten lines.
TEST(WidgetPrompter, EachLineOfABoxStaysOneLine) {
    WidgetPrompter prompter;
    int widest = 0, labelWidth = 0, room = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        for (const QString& line : DecimalSymbolQuestionLines())
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        labelWidth = label->width();
        room = box->screen()->availableGeometry().width() * 4 / 5;
        box->button(QMessageBox::Yes)->click();
    });
    const platform::PromptAnswer answer =
        prompter.plain(kDecimalQuestionTitle, DecimalSymbolQuestionLines(), platform::PromptButtons::YesNoCancel);
    EXPECT_EQ(answer, PromptAnswer::Yes);
    EXPECT_EQ(title, "Regional Decimal Symbol");
    EXPECT_GT(widest, 0);
    EXPECT_GE(labelWidth, std::min(widest, room));
}

TEST(MainWindow, HiddenSettingsControlsHoldTheirStartingValues) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    MainWindow& w = *run.window;
    struct Slider {
        const char* name;
        int min, max, value;
    };
    for (const Slider& c :
         {Slider{"hsBackToll", 10, 200, 80}, Slider{"HScroll1", 1, 125, 50}, Slider{"hsBorderControlH", 1, 50, 2},
          Slider{"hsBorderControlV", 1, 50, 2}, Slider{"hsGama1", 1, 500, 90}}) {
        auto* bar = w.findChild<QScrollBar*>(c.name);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->minimum(), c.min) << c.name;
        EXPECT_EQ(bar->maximum(), c.max) << c.name;
        EXPECT_EQ(bar->value(), c.value) << c.name;
        EXPECT_FALSE(bar->isVisibleTo(&w)) << c.name;
    }
    EXPECT_EQ(w.findChild<QLineEdit*>("txtWhiteSetting")->text(), "185");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtBaAdjust")->text(), "25");
    EXPECT_EQ(w.findChild<QLineEdit*>("txtIAdjust")->text(), "3");
    auto* heavy = w.findChild<QCheckBox*>("cbHeavyCancle");
    EXPECT_EQ(heavy->text(), "Heavy Cancle");
    EXPECT_FALSE(heavy->isChecked());

    // Moving the gamma slider makes picM1 from picTemp at that gamma: larger values are lighter.
    QImage grey(4, 3, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    s->workspace.picTemp.setPicture(grey);
    w.findChild<QScrollBar*>("hsGama1")->setValue(200);
    EXPECT_EQ(s->settings.hsGama1, 200);
    ASSERT_TRUE(s->workspace.picM1.hasPicture());
    EXPECT_GT(qRed(s->workspace.picM1.picture().pixel(0, 0)), 100);
    EXPECT_THROW(SetGama1(s->settings, s->workspace, 501), StepFailure);
}

TEST(MainWindow, PreferencesCreateTheDefaultFileAskAboutDiskSpaceAndSave) {
    QTemporaryDir folder;
    const ProgramPaths paths = ProgramPaths::At(folder.path(), testing::BuiltDataFolder());
    {
        ProgramRun run(folder.path());
        run.start();
        QFile::remove(paths.file("OrvalisPreferencesDefault.txt"));
        run.act("mnuPreferences")->trigger();
        auto* dialog = run.find<QDialog>("QelPreferences");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Orvalis Preferences");
        EXPECT_EQ(ReadFile(paths.file("OrvalisPreferencesDefault.txt")), QByteArray("0\r\n0\r\n0\r\n\r\n0\r\n0\r\n"));
        EXPECT_FALSE(QFile::exists(paths.file("OrvalisPreferences.txt")));
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("cbPutMainAndMarkUpOnDiffMon")->isEnabled());

        auto* source = dialog->findChild<QCheckBox*>("cbSaveThumbNail");
        run.prompter.script(PromptAnswer::No);
        QTest::mouseClick(source, Qt::LeftButton);
        EXPECT_FALSE(source->isChecked());
        ASSERT_EQ(run.prompter.count(), 1);
        EXPECT_EQ(run.prompter.last().title, "Caution: Monitor Your Disk Space");
        EXPECT_EQ(run.prompter.last().lines, screens::DiskSpaceQuestionLines());
        EXPECT_EQ(run.prompter.last().buttons, platform::PromptButtons::YesNo);

        auto* markUp = dialog->findChild<QCheckBox*>("cbSaveMeasured");
        run.prompter.script(PromptAnswer::Yes);
        QTest::mouseClick(markUp, Qt::LeftButton);
        EXPECT_TRUE(markUp->isChecked());
        // Unticking asks nothing.
        QTest::mouseClick(markUp, Qt::LeftButton);
        QTest::mouseClick(markUp, Qt::LeftButton);
        EXPECT_EQ(run.prompter.count(), 3);
        dialog->findChild<QLineEdit*>("txtDefaultDir")->setText("/home/me/stamps/");
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(run.session.shell.prefs.AutoSaveMarkUpImage);
        EXPECT_FALSE(run.session.shell.prefs.AutoSaveSourceImage);
        EXPECT_EQ(run.session.shell.prefs.DefaultImageFolder, "/home/me/stamps/");
    }
    EXPECT_EQ(ReadFile(paths.file("OrvalisPreferences.txt")),
              QByteArray("0\r\n1\r\n0\r\n/home/me/stamps/\r\n0\r\n0\r\n"));

    // The next start reads the user's file.
    ProgramRun again(folder.path());
    Session& next = again.session;
    again.start();
    EXPECT_TRUE(next.shell.prefs.AutoSaveMarkUpImage);
    EXPECT_EQ(next.shell.prefs.DefaultImageFolder, "/home/me/stamps/");
}

TEST(MainWindow, PreferencesLoadingAsksNothingAndMirrorsTheMonitorBox) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    run.start();
    WriteFile(s->paths.file("OrvalisPreferences.txt"), "1\r\n1\r\n1\r\nC\r\n0\r\n1\r\n");
    run.window->OpenPreferences();
    auto* dialog = run.find<QDialog>("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(run.prompter.empty());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbSaveThumbNail")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("cbUseWholeScreen")->isChecked());
    EXPECT_TRUE(s->shell.prefs.MarkUpUsesEntireScreen);
    EXPECT_FALSE(s->shell.ShowClipboardWarning);
    dialog->close();
}

TEST(MainWindow, ResetPreferencesRemovesThePositionAndPutsTheWindowBack) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    run.start();
    WriteFile(s->paths.file("OrvalisPreferences.txt"), "1\r\n1\r\n1\r\nC\r\n1\r\n1\r\n");
    WriteFile(s->paths.file("QelWPos.txt"), "3000\r\n3000\r\n");
    run.window->move(200, 200);
    run.window->OpenPreferences();
    auto* dialog = run.find<QDialog>("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    run.prompter.script(PromptAnswer::Yes);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdReset"), Qt::LeftButton);
    EXPECT_EQ(run.prompter.last().title, "Reset to Default Settings");
    EXPECT_FALSE(QFile::exists(s->paths.file("QelWPos.txt")));
    EXPECT_EQ(ReadFile(s->paths.file("OrvalisPreferences.txt")), QByteArray("0\r\n0\r\n0\r\n\r\n0\r\n0\r\n"));
    EXPECT_EQ(run.window->positionTwips(), (TwipsPosition{480, 360}));
    EXPECT_FALSE(s->shell.prefs.AutoSaveSourceImage);
}

TEST(MainWindow, ExitStoresThePositionThatTheNextStartUses) {
    QTemporaryDir folder;
    const ProgramPaths paths = ProgramPaths::At(folder.path(), testing::BuiltDataFolder());
    {
        ProgramRun run(folder.path());
        run.start();
        run.window->move(100, 50);
        run.act("mnuExit")->trigger();
        EXPECT_FALSE(run.window->isVisible());
        EXPECT_FALSE(run.window->Timer2()->isActive());
    }
    EXPECT_EQ(ReadFile(paths.file("QelWPos.txt")), QByteArray("1500\r\n750\r\n"));

    ProgramRun again(folder.path());
    Session& next = again.session;
    again.start();
    EXPECT_EQ(again.window->pos(), QPoint(100, 50));

    // With a restart pending after a monitor change, nothing is stored.
    QFile::remove(paths.file("QelWPos.txt"));
    next.shell.RestartRequired = true;
    again.window->close();
    EXPECT_FALSE(QFile::exists(paths.file("QelWPos.txt")));
}

TEST(MainWindow, LockedWindowStaysLockedWithOnlyExitAndHelp) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    run.start();
    MainWindow& w = *run.window;
    w.LockMainWindow();
    w.DisableMenusExceptHelp();
    w.EnableMainCommands();
    w.EnableMainTools();

    EXPECT_TRUE(run.act("mnuFile")->isEnabled());
    EXPECT_TRUE(run.act("mnuExit")->isEnabled());
    EXPECT_TRUE(run.act("mnuHelp")->isEnabled());
    for (const char* menu : {"mnuEdit", "mnuView", "mnuCoversAndSheets", "mnuOpenImageFile", "mnuDisplaySettings"})
        EXPECT_FALSE(run.act(menu)->isEnabled()) << menu;
    for (const char* name : {"imgOpen", "imgPaste", "imgReload", "imgZoom"}) {
        EXPECT_FALSE(run.pic(name)->isEnabled()) << name;
        EXPECT_EQ(run.pic(name)->look(), QLatin1Char('G')) << name;
    }
    EXPECT_TRUE(run.pic("imgHelp")->isEnabled());
    for (const QString& f : ResultFrames()) EXPECT_FALSE(w.isElementEnabled(f)) << f.toStdString();
    EXPECT_FALSE(w.isElementEnabled("txtResolution"));
    EXPECT_FALSE(w.isElementEnabled("txtNotes"));

    // Commands of a switched-off menu do not run, even through their shortcut.
    run.act("mnuPreferences")->trigger();
    EXPECT_EQ(run.find<QDialog>("QelPreferences"), nullptr);
    w.EditResolution();
    EXPECT_FALSE(w.isElementEnabled("txtResolution"));

    // The help picture opens the manual from the resource folder.
    QTest::mouseClick(run.pic("imgHelp"), Qt::LeftButton);
    ASSERT_EQ(run.urls.urls().size(), 1);
    EXPECT_EQ(run.urls.urls().back().toLocalFile(), s->paths.resource("UserManual/Ovlv3manual.pdf"));
    EXPECT_EQ(run.pic("imgHelp")->look(), QLatin1Char('N'));
}

// Where the desktop has no file opener to hand the manual to, it cannot be opened: a box says so, names the file and
// what to do, from the menu and from the help picture alike. Opened, the manual shows no box.
TEST(MainWindow, AManualThatCannotBeOpenedIsNamedInABox) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    run.prompter.clear();
    const QString manual = run.session.paths.resource("UserManual/Ovlv3manual.pdf");
    ASSERT_TRUE(QFile::exists(manual));
    run.urls.result = false;
    const std::function<void()> ways[] = {[&] { run.act("mnuUserManual")->trigger(); },
                                          [&] { QTest::mouseClick(run.pic("imgHelp"), Qt::LeftButton); }};
    for (const auto& way : ways) {
        run.prompter.clear();
        way();
        ASSERT_EQ(run.prompter.count(), 1);
        EXPECT_EQ(run.prompter.last().title, "User Manual");
        EXPECT_EQ(run.prompter.last().icon, platform::PromptIcon::Information);
        EXPECT_EQ(run.prompter.last().lines,
                  QStringList({"The User Manual could not be opened: the desktop has no program set up to open "
                               "files.",
                               "", "The manual is the file", manual, "",
                               "Open it with a PDF viewer, or install xdg-utils (the desktop's file opener) and a PDF "
                               "viewer."}));
    }
    ASSERT_EQ(run.urls.urls().size(), 2);
    EXPECT_EQ(run.urls.urls().back().toLocalFile(), manual);

    run.urls.result = true;
    run.prompter.clear();
    run.act("mnuUserManual")->trigger();
    EXPECT_TRUE(run.prompter.empty());
    EXPECT_EQ(run.urls.urls().size(), 3);
}

TEST(MainWindow, EmailUsHandsAnEncodedMailLink) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    run.act("mnuEmailUs")->trigger();
    ASSERT_EQ(run.urls.urls().size(), 1);
    const QUrl mail = run.urls.urls().back();
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "support@example.invalid");
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Orvalis Questions/Support");
    // Blanks are encoded for a mail program, never as "+".
    EXPECT_TRUE(mail.toString(QUrl::FullyEncoded).contains("subject=Orvalis%20Questions"));
}

// Where the desktop has no mail program to take the link, nothing happens: no box, as the manual says.
TEST(MainWindow, EmailUsWithoutAMailProgramShowsNothing) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    run.prompter.clear();
    run.urls.result = false;
    run.act("mnuEmailUs")->trigger();
    ASSERT_EQ(run.urls.urls().size(), 1);
    EXPECT_EQ(run.urls.urls().back().scheme(), "mailto");
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.last().text().toStdString();
}

// The address is a setting of the deployment: whatever it holds, the mail goes to it alone, with only the subject.
// Before, a "?", "&" or "," in it added headers (copies to others, a body) or addresses to the mail.
TEST(MainWindow, EmailUsWritesToTheSupportAddressAsOneAddress) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    const QString addresses[] = {
        "help@example.org?cc=thief@evil.example&body=Send%20your%20files",
        "help@example.org&subject=Free stamps",
        "help@example.org,thief@evil.example",
        "help@example.org\r\nBcc: thief@evil.example",
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        ASSERT_TRUE(run.session.services.settings->write(kSupportKey, "Email", address));
        run.act("mnuEmailUs")->trigger();
        const QUrl mail = run.urls.urls().back();
        EXPECT_EQ(mail.scheme(), "mailto");
        EXPECT_EQ(mail.path(QUrl::FullyDecoded), address);
        const auto items = QUrlQuery(mail).queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0], qMakePair(QString("subject"), QString("Orvalis Questions/Support")));
        const QString encoded = mail.toString(QUrl::FullyEncoded);
        const QString to = encoded.section('?', 0, 0);
        for (const char* raw : {"&", ",", "=", "\r", "\n", " "}) EXPECT_FALSE(to.contains(raw)) << raw;
    }
}

TEST(MainWindow, CtrlThenRPutsTheWindowBackWhileReCalculateIsOff) {
    testing::TempSession s;
    RoutingRun run(*s);
    run.start();
    run.activate();
    MainWindow& w = *run.window;
    w.move(300, 300);
    QTest::keyClick(w.windowHandle(), Qt::Key_Control);
    QTest::keyClick(w.windowHandle(), Qt::Key_X);
    QTest::keyClick(w.windowHandle(), Qt::Key_R);
    EXPECT_EQ(w.pos(), QPoint(300, 300));
    QTest::keyClick(w.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w.positionTwips(), (TwipsPosition{600, 1320}));
    EXPECT_FALSE(run.grading.calls.contains("ReCalculateMeasurement"));

    // While ReCalculate is offered, Ctrl+R is its shortcut.
    w.move(300, 300);
    w.EnableMainCommands();
    QTest::keyClick(w.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(run.grading.calls.contains("ReCalculateMeasurement"));
    EXPECT_EQ(w.pos(), QPoint(300, 300));
}

TEST(MainWindow, EveryMenuShortcutTriggersItsCommand) {
    testing::TempSession s;
    RoutingRun run(*s);
    run.start();
    MainWindow& w = *run.window;
    QStringList ran;
    MainWindowHandlers& h = w.handlers();
    h.OpenImageFile = [&] { ran << "Open"; };
    h.ReloadImage = [&] { ran << "Reload"; };
    h.SaveSourceImageFromMenu = [&] { ran << "SaveSource"; };
    h.SaveMarkUpImageFromMenu = [&] { ran << "SaveMarkUp"; };
    h.PasteImage = [&] { ran << "Paste"; };
    h.SwitchMainWindowMonitor = [&] { ran << "SwitchMain"; };
    run.grading.markupLoaded = true;
    w.EnableMainCommands();
    w.apply({{"mnuSwitchScreens", true, {}, Look::Keep}});
    run.activate();

    struct Shortcut {
        Qt::Key key;
        const char* expected;
    };
    const Shortcut table[] = {{Qt::Key_O, "Open"},       {Qt::Key_I, "Reload"}, {Qt::Key_S, "SaveSource"},
                              {Qt::Key_M, "SaveMarkUp"}, {Qt::Key_V, "Paste"},  {Qt::Key_W, "SwitchMain"}};
    for (const Shortcut& c : table) {
        ran.clear();
        QTest::keyClick(w.windowHandle(), c.key, Qt::ControlModifier);
        EXPECT_EQ(ran, QStringList{c.expected}) << c.expected;
    }
    QTest::keyClick(w.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(run.grading.calls.contains("ReCalculateMeasurement"));
    QTest::keyClick(w.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(run.grading.calls.contains("NewGradeAdjustments"));
    QTest::keyClick(w.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(run.grading.calls.contains("SwitchMarkupWindowMonitor"));
    QTest::keyClick(w.windowHandle(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(w.isElementEnabled("txtResolution"));
    EXPECT_TRUE(s->shell.ResolutionEdited);
    run.activate();
    QTest::keyClick(w.windowHandle(), Qt::Key_P, Qt::ControlModifier);
    auto* dialog = run.find("QelPreferences");
    ASSERT_NE(dialog, nullptr);
    dialog->close();
}

// The entries of a submenu that is off run nothing, by their keys or by a call: with one monitor Switch Monitors is
// off, and Ctrl+W and Ctrl+Q do nothing, also while the markup window is loaded.
TEST(MainWindow, EntriesOfASubmenuThatIsOffRunNothing) {
    testing::TempSession s;
    RoutingRun run(*s);
    run.start();
    MainWindow& w = *run.window;
    int switched = 0;
    w.handlers().SwitchMainWindowMonitor = [&] { ++switched; };
    run.grading.markupLoaded = true;
    w.EnableMainCommands();
    ASSERT_FALSE(run.act("mnuSwitchScreens")->isEnabled());
    ASSERT_TRUE(run.act("mnuSwitchMainWindow")->isEnabled());
    run.activate();
    QTest::keyClick(w.windowHandle(), Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(w.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    run.act("mnuSwitchMainWindow")->trigger();
    run.act("mnuSwitchMarkupWindow")->trigger();
    EXPECT_EQ(switched, 0);
    EXPECT_FALSE(run.grading.calls.contains("SwitchMarkupWindowMonitor"));
}

TEST(MainWindow, ToolbarHintsAndPressedLooks) {
    testing::TempSession s;
    RoutingRun run(*s);
    run.start();
    MainWindow& w = *run.window;
    QLabel* panel3 = w.statusPanel(3);
    QLabel* panel4 = w.statusPanel(4);

    QTest::mouseMove(run.pic("imgOpen"), QPoint(5, 5));
    EXPECT_TRUE(panel3->isVisible());
    EXPECT_TRUE(panel4->isVisible());
    EXPECT_EQ(panel4->text(), "Open Image File");
    // A label inside a frame has no handler: the hint stays.
    QTest::mouseMove(w.findChild<QWidget*>("Label17"), QPoint(2, 2));
    EXPECT_TRUE(panel4->isVisible());
    // A disabled picture counts as its frame, which hides the hint.
    QTest::mouseMove(run.pic("imgReload"), QPoint(5, 5));
    EXPECT_FALSE(panel4->isVisible());
    EXPECT_FALSE(panel3->isVisible());
    EXPECT_EQ(panel4->text(), "Open Image File");

    // Over the grade scale only the indicator goes.
    QTest::mouseMove(run.pic("imgPaste"), QPoint(5, 5));
    EXPECT_EQ(panel4->text(), "Paste Image From Clipboard");
    w.gradeScaleContainer()->show();
    QTest::mouseMove(w.gradeScaleContainer(), QPoint(5, 5));
    EXPECT_FALSE(panel3->isVisible());
    EXPECT_TRUE(panel4->isVisible());

    w.EnableMainCommands();
    ToolbarPicture* reload = run.pic("imgReload");
    QTest::mousePress(reload, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(reload->look(), QLatin1Char('D'));
    QTest::mouseRelease(reload, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(reload->look(), QLatin1Char('N'));

    // The certificate picture keeps its pressed look until its command gives the normal one back.
    ToolbarPicture* certificate = run.pic("imgPrintCertificate");
    QTest::mousePress(certificate, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(certificate, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(certificate->look(), QLatin1Char('D'));
    EXPECT_FALSE(run.grading.calls.contains("FillCertificate"));

    // Zoom: the right button shows the pressed look and opens nothing; the left button opens the zoom menu.
    ToolbarPicture* zoom = run.pic("imgZoom");
    QTest::mousePress(zoom, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(zoom->look(), QLatin1Char('D'));
    QTest::mouseRelease(zoom, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(zoom->look(), QLatin1Char('N'));
    EXPECT_FALSE(run.grading.calls.contains("ShowZoomMenu"));
    QTest::mouseClick(zoom, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(run.grading.calls.contains("ShowZoomMenu"));

    // Open has no pressed look.
    QTest::mousePress(run.pic("imgOpen"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(run.pic("imgOpen")->look(), QLatin1Char('N'));
    QTest::mouseRelease(run.pic("imgOpen"), Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(MainWindow, ProcessingTextAndPictureName) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    MainWindow& w = *run.window;
    w.ShowProcessing(true);
    EXPECT_EQ(w.statusPanel(5)->text(), "Processing...Please Wait");
    EXPECT_TRUE(w.statusPanel(3)->isVisible());
    w.ShowProcessing(false);
    EXPECT_FALSE(w.statusPanel(5)->isVisible());
    w.ShowPictureName("  a very long picture file name of a stamp.bmp ");
    EXPECT_EQ(w.statusPanel(2)->text(), MiddleEllipsis("a very long picture file name of a stamp.bmp", 28));
}

// While a wand runs, its hint is up (the click), the run's step and the processing text show: the step and the
// processing text are shown whole, in the hint's place, and the name gives way in its middle; at the end the hint
// is back.
TEST(MainWindow, WhileAWandRunsTheStatusBarShowsItsTextsWhole) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    MainWindow& w = *run.window;
    w.ShowPictureName(QStringLiteral("199221001.jpg"));
    QTest::mouseMove(w.findChild<ToolbarPicture*>(QStringLiteral("imgOpen")), QPoint(5, 5));
    ASSERT_TRUE(w.statusPanel(4)->isVisible());
    auto whole = [](const QLabel* panel) {
        return panel->isVisible() &&
               panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width();
    };
    w.ShowProcessing(true);
    for (const QString& step :
         {grading::steps::kPreparing, grading::steps::kStraightening, grading::steps::kLayingOut,
          grading::steps::kBrightness, grading::steps::kOutline, grading::steps::kLeftEdge, grading::steps::kRightEdge,
          grading::steps::kBottomEdge, grading::steps::kMargins, grading::steps::kDesignEdges,
          grading::steps::kDesignLines, grading::steps::kGrading, grading::steps::kFiltering}) {
        w.ShowStep(step);
        QApplication::processEvents();
        EXPECT_TRUE(whole(w.stepPanel())) << step.toStdString();
        EXPECT_TRUE(whole(w.statusPanel(5))) << step.toStdString();
        EXPECT_FALSE(w.statusPanel(4)->isVisible());
        EXPECT_TRUE(w.statusPanel(2)->isVisible());
        EXPECT_GT(w.statusPanel(2)->width(), 20);
        EXPECT_LE(w.statusPanel(5)->geometry().right(), w.statusBar()->contentsRect().right());
    }
    // A long name gives way too.
    w.ShowPictureName(QStringLiteral("a very long picture file name of a stamp.bmp"));
    QApplication::processEvents();
    EXPECT_TRUE(whole(w.stepPanel()));
    EXPECT_TRUE(whole(w.statusPanel(5)));
    w.ShowPictureName(QStringLiteral("199221001.jpg"));
    w.ShowProcessing(false);
    QApplication::processEvents();
    EXPECT_FALSE(w.stepPanel()->isVisible());
    EXPECT_TRUE(w.statusPanel(4)->isVisible());
    EXPECT_EQ(w.statusPanel(4)->text(), "Open Image File");
    EXPECT_TRUE(whole(w.statusPanel(2)));
    EXPECT_TRUE(whole(w.statusPanel(4)));
}

TEST(MainWindow, ShowsTheMeasurementAndTheSettingsTheStepsLeft) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    Session* s = &run.session;
    run.start();
    MainWindow& w = *run.window;
    grading::ResultPanel panel;
    panel.lblVorantPlus = "VF  82";
    panel.lblVH = "89";
    panel.lblCenteringV = "87.5";
    w.ShowResultPanel(panel);
    EXPECT_EQ(w.resultText("lblVorantPlus"), "VF  82");
    EXPECT_EQ(w.resultText("lblVH"), "89");
    EXPECT_EQ(w.resultText("lblCenteringV"), "87.5");
    EXPECT_EQ(w.resultText("lblBalance"), "Balance V/H");
    panel.lblBalance = "Balance H/V";
    w.ShowResultPanel(panel);
    EXPECT_EQ(w.resultText("lblBalance"), "Balance H/V");

    s->settings.HScroll1 = 80;
    s->settings.HeavyCancle = true;
    w.RefreshSettingsControls();
    EXPECT_EQ(w.findChild<QScrollBar*>("HScroll1")->value(), 80);
    EXPECT_TRUE(w.findChild<QCheckBox*>("cbHeavyCancle")->isChecked());
}

// Three hidden sliders have a hidden caption that follows their value, whoever changes it; a value outside a
// slider's range is refused and the old value stays.
TEST(MainWindow, HiddenSliderCaptionsFollowTheirValues) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    MainWindow& w = *run.window;
    Session* s = &run.session;
    const auto caption = [&w](const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(caption("lblBToll"), "Border Toll   (50)");
    EXPECT_EQ(caption("lblBorderControlH"), "Get 2");
    EXPECT_EQ(caption("lblBorderControlV"), "Get 2");
    // Moved in the window.
    w.findChild<QScrollBar*>("hsBorderControlH")->setValue(8);
    EXPECT_EQ(s->settings.hsBorderControlH, 8);
    EXPECT_EQ(caption("lblBorderControlH"), "Get 8");
    // Set by the program.
    s->settings.HScroll1 = 80;
    s->settings.hsBorderControlV = 15;
    EXPECT_EQ(s->settings.HScroll1.caption(), "Border Toll   (80)");
    EXPECT_EQ(s->settings.hsBorderControlV.caption(), "Get 15");
    w.RefreshSettingsControls();
    EXPECT_EQ(caption("lblBToll"), "Border Toll   (80)");
    EXPECT_EQ(caption("lblBorderControlV"), "Get 15");
    // Out of range: a step failure, the value and its caption as they were.
    EXPECT_THROW(s->settings.hsBorderControlV = 51, StepFailure);
    EXPECT_THROW(s->settings.hsBorderControlV = 0, StepFailure);
    EXPECT_THROW(s->settings.HScroll1 = 126, StepFailure);
    EXPECT_EQ(s->settings.hsBorderControlV, 15);
    EXPECT_EQ(s->settings.hsBorderControlV.caption(), "Get 15");
    EXPECT_EQ(s->settings.hsGama1.caption(), "");
}

TEST(AboutBox, LinksAreGreenWhilePressedAndOpenTheirTargets) {
    QTemporaryDir folder;
    ProgramRun run(folder.path());
    run.start();
    run.act("mnuAboutOrvalis")->trigger();
    auto* box = run.find<QDialog>("OrvalisAbout");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "About Orvalis");
    EXPECT_EQ(box->findChild<QLabel*>("Label1")->text(), "Orvalis         v3.0.9");
    // The two small pictures at their places (15 twips to the pixel), each showing its picture.
    const std::pair<const char*, QRect> pictures[] = {{"Image4", QRect(93, 42, 16, 19)},
                                                      {"Image5", QRect(148, 20, 16, 10)}};
    for (const auto& [name, place] : pictures) {
        auto* pic = box->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(pic, nullptr) << name;
        EXPECT_EQ(pic->geometry(), place) << name;
        EXPECT_TRUE(pic->isVisible()) << name;
        EXPECT_FALSE(pic->pixmap().isNull()) << name;
        const QImage shown = pic->pixmap().toImage();
        EXPECT_GT(shown.pixelColor(shown.width() / 2, shown.height() / 2).alpha(), 0) << name << " shows nothing";
    }

    auto* mail = box->findChild<QLabel*>("Label5");
    QTest::mousePress(mail, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(mail->property("linkColour").toString(), "#00ff00");
    QTest::mouseRelease(mail, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(mail->property("linkColour").toString(), "#0000ff");
    ASSERT_EQ(run.urls.urls().size(), 1);
    EXPECT_EQ(run.urls.urls().back().scheme(), "mailto");
    EXPECT_EQ(QUrlQuery(run.urls.urls().back()).queryItemValue("subject", QUrl::FullyDecoded),
              "Orvalis Questions/Support");

    QTest::mouseClick(box->findChild<QLabel*>("Label8"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(run.urls.urls().back().scheme(), "https");
    // The telephone line is no link.
    QTest::mouseClick(box->findChild<QLabel*>("Label7"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(run.urls.urls().size(), 2);
    run.urls.result = false;
    QTest::mouseClick(box->findChild<QLabel*>("Label9"), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(run.prompter.empty());
    box->close();
}

}  // namespace
}  // namespace orv::shell::ui
