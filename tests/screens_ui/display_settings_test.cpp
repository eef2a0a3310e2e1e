#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "screens_fixture.h"
#include "shell/data_files.h"
#include "shell/screens/monitor_setup_store.h"
#include "shell/screens/ui/display_settings_dialog.h"

namespace orv::shell::screens::ui {
namespace {

using platform::FakeScreenProvider;
using platform::PromptAnswer;

class DisplaySettingsTest : public testing::ScreensFixture {
protected:
    DisplaySettingsTest() {
        useTwoMonitors();
        locks.lockMainWindow = [this] { ++locked; };
        locks.disableMenusExceptHelp = [this] { ++menusDisabled; };
        locks.disableDisplaySettings = [this] { ++displaySettingsDisabled; };
    }

    std::unique_ptr<DisplaySettingsDialog> open() {
        auto d = std::make_unique<DisplaySettingsDialog>(*session, store, locks);
        d->show();
        return d;
    }
    template <typename T>
    static T* child(QWidget* d, const char* name) {
        T* w = d->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* d, const char* name) { QTest::mouseClick(child<QPushButton>(d, name), Qt::LeftButton); }
    QString storedFirstLine() {
        const auto plain = DecodeDataFile(*session, QStringLiteral("RaVez.dat"));
        return plain ? SplitDataLines(*plain).value(0) : QString();
    }
    void writeWindowPositionFile() {
        QFile f(session->paths.file(QStringLiteral("QelWPos.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("480\r\n360\r\n");
    }
    bool windowPositionFileExists() { return QFile::exists(session->paths.file(QStringLiteral("QelWPos.txt"))); }

    CodecMonitorSetupStore store{*session};
    MainWindowLocks locks;
    int locked = 0;
    int menusDisabled = 0;
    int displaySettingsDisabled = 0;
};

TEST_F(DisplaySettingsTest, OpensWithTheProbedArrangement) {
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Display Settings");
    auto* mon1 = child<QLabel>(d.get(), "picMon1");
    auto* mon2 = child<QLabel>(d.get(), "picMon2");
    EXPECT_LT(mon1->x(), mon2->x());
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "P");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl2Pri")->text(), "");
    EXPECT_EQ(d->size(), QSize(5940 / 15, 5310 / 15));

    const int left1 = mon1->x();
    click(d.get(), "cmdSwitch");
    EXPECT_GT(mon1->x(), mon2->x());
    click(d.get(), "cmdSwitch");
    EXPECT_EQ(mon1->x(), left1);
}

TEST_F(DisplaySettingsTest, MonitorTwoOnTheLeftShowsTheIconsExchanged) {
    screens.setMonitors({FakeScreenProvider::Monitor(0, 0, 1920, 1080, true),
                         FakeScreenProvider::Monitor(-1280, 0, 1280, 1024, false)});
    auto d = open();
    EXPECT_GT(child<QLabel>(d.get(), "picMon1")->x(), child<QLabel>(d.get(), "picMon2")->x());
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "P");
}

TEST_F(DisplaySettingsTest, OkStoresTheShownArrangementAndClosesWhenItMatches) {
    writeWindowPositionFile();
    auto d = open();
    click(d.get(), "cmdOk");
    EXPECT_TRUE(storedFirstLine().startsWith("1-2^1~Now is the time")) << storedFirstLine().toStdString();
    EXPECT_FALSE(windowPositionFileExists());
    EXPECT_TRUE(prompter.empty()) << prompter.last().text().toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(locked, 0);
    EXPECT_FALSE(session->shell.RestartRequired);
}

TEST_F(DisplaySettingsTest, ApplyWithMatchingIconsStoresLocksAndRequiresARestart) {
    writeWindowPositionFile();
    auto d = open();
    click(d.get(), "cmdApply");
    EXPECT_TRUE(storedFirstLine().startsWith("1-2^1~"));
    EXPECT_FALSE(windowPositionFileExists());
    EXPECT_TRUE(prompter.empty());
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(menusDisabled, 1);
    EXPECT_TRUE(session->shell.RestartRequired);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(DisplaySettingsTest, ApplyWithMismatchedIconsWarnsAndNoKeepsTheDialogOpen) {
    auto d = open();
    click(d.get(), "cmdSwitch");
    prompter.script(PromptAnswer::No);
    click(d.get(), "cmdApply");
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().title, "CRITICAL WARNING!");
    EXPECT_EQ(prompter.last().icon, platform::PromptIcon::None);
    EXPECT_EQ(prompter.last().buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompter.last().lines,
              (QStringList{"WARNING!", "The Orvalis Monitor's Settings do NOT match the Window's Monitor's Settings.",
                           "If the Orvalis Monitor's Settings are not the same as the Window's Monitor's Settings",
                           "Orvalis's Screen controls will NOT behave properly.",
                           "Do you wish to exit Orvalis's Monitor's setup without correcting the mismatch (Yes/No)?"}));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(locked, 0);
}

TEST_F(DisplaySettingsTest, OkWithMismatchedIconsStoresThemThenTheCloseCheckWarns) {
    auto d = open();
    click(d.get(), "cmdSwitch");
    prompter.script({PromptAnswer::No});
    click(d.get(), "cmdOk");
    EXPECT_TRUE(storedFirstLine().startsWith("2-1^1~"));
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines.size(), 6);
    EXPECT_EQ(prompter.last().lines.value(4), "Do you wish to exit Orvalis's Monitor's setup without correcting");
    EXPECT_EQ(prompter.last().lines.value(5), "the mismatch (Yes/No)?");
    EXPECT_TRUE(d->isVisible());

    prompter.script(PromptAnswer::Yes);
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(storedFirstLine().startsWith("2-1^1~"));
}

TEST_F(DisplaySettingsTest, ClosingBeforeAnythingIsStoredWarnsOfAnUnverifiedSetup) {
    auto d = open();
    prompter.script(PromptAnswer::No);
    d->close();
    ASSERT_EQ(prompter.count(), 1);
    EXPECT_EQ(prompter.last().lines.value(1), "You have not verified your Monitor's Setup!");
    EXPECT_EQ(prompter.last().lines.value(4), "Do you wish exit Monitor's setup (Yes/No)?");
    EXPECT_TRUE(d->isVisible());

    prompter.script(PromptAnswer::Yes);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(prompter.count(), 2);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(DisplaySettingsTest, DoubleClickMarksThePrimaryAtOnce) {
    auto d = open();
    QTest::mouseDClick(child<QLabel>(d.get(), "picMon2"), Qt::LeftButton);
    EXPECT_EQ(session->screens.PrimaryMonitor, "2");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl2Pri")->text(), "P");
    EXPECT_EQ(child<QLabel>(d.get(), "lbl1Pri")->text(), "");
    prompter.script(PromptAnswer::Yes);
    d->close();
    EXPECT_EQ(session->screens.PrimaryMonitor, "2");
}

TEST_F(DisplaySettingsTest, StoreThatCannotBeWrittenLocksTheMainWindow) {
    platform::FakeDataCodec failing;
    failing.failEncode = true;
    session->services.codec = &failing;
    auto d = open();
    prompter.script({PromptAnswer::OK, PromptAnswer::Yes});
    click(d.get(), "cmdOk");
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(displaySettingsDisabled, 1);
}

}  // namespace
}  // namespace orv::shell::screens::ui
