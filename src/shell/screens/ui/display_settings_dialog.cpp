/*
 * Shows the user's two-monitor arrangement as two icons: their left-to-right order encodes
 * MonitorOrder, and a red "P" marks the primary monitor. Switch swaps the icons' x positions, and
 * double-clicking an icon marks it as primary. Apply re-probes the monitors and stores the set-up
 * only when the probe agrees with the icons; after a successful Apply the main window is locked,
 * the menus are limited and a restart is required. OK stores what the icons show without comparing
 * it against the probe. Every way of closing runs ConfirmMonitorSetupClose, and closeChecked_
 * stops the prompt from appearing twice.
 */
#include "shell/screens/ui/display_settings_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "platform/prompter.h"
#include "shell/session.h"
#include "shell/ui/text_fit.h"

namespace orv::shell::screens::ui {

namespace {

const QString kWarningTitle = QStringLiteral("CRITICAL WARNING!");

// A monitor icon: a screen with its number, blue when it is the primary monitor.
QPixmap MonitorIcon(int number, bool primary, QSize size) {
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    // The bottom sixth of the pixmap is the stand. For example, a 103 x 55 icon has a 9-pixel
    // stand, a 102 x 45 screen rectangle, a stand 25 pixels wide starting at x 39, and digits 22
    // pixels tall.
    const int standH = size.height() / 6;
    const QRect screen(0, 0, size.width() - 1, size.height() - standH - 1);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(primary ? QColor(70, 110, 200) : QColor(150, 150, 150));
    p.drawRect(screen.adjusted(1, 1, -1, -1));
    p.fillRect(QRect(size.width() / 2 - size.width() / 8, screen.bottom(), size.width() / 4, standH), Qt::black);
    QFont f = p.font();
    f.setBold(true);
    // The font never drops below 8 pixels, even for very small icons.
    f.setPixelSize(std::max(8, screen.height() / 2));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(screen, Qt::AlignCenter, QString::number(number));
    return pix;
}

QStringList MismatchLines() {
    return {QStringLiteral("WARNING!"),
            QStringLiteral("The Orvalis Monitor's Settings do NOT match the Window's Monitor's Settings."),
            QStringLiteral("If the Orvalis Monitor's Settings are not the same as the Window's Monitor's Settings"),
            QStringLiteral("Orvalis's Screen controls will NOT behave properly.")};
}

}  // namespace

DisplaySettingsDialog::DisplaySettingsDialog(Session& session, MonitorSetupStore& store, MainWindowLocks locks,
                                             QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      session_(session),
      store_(store),
      locks_(std::move(locks)) {
    setObjectName(QStringLiteral("DisplaySettings"));
    setWindowTitle(QStringLiteral("Display Settings"));
    // While the dialog is open, the other windows take no input, so the arrangement cannot change
    // under it.
    setModal(true);

    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(twipsX(left), twipsY(top), twipsX(width), twipsY(height));
    };
    const auto label = [&](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* lbl = new QLabel(text, this);
        lbl->setObjectName(QLatin1String(name));
        lbl->setWordWrap(true);
        place(lbl, l, t, w, h);
        return lbl;
    };
    label("Label1",
          QStringLiteral("If the Orvalis Monitor icons don't match the Monitor icons in your desktop's display "
                         "settings then: 1. Click the Switch button. 2. If the Primary monitor displayed is not "
                         "correct then double click on the one it should be. 3. Click the Apply button."),
          240, 105, 5355, 840);
    label("Label2",
          QStringLiteral("If the Orvalis Display matches your desktop's display settings then click the Ok button."),
          240, 1020, 5355, 510);
    // The teal panel behind the icons is a label with no text; it gets its colour from the style
    // sheet.
    QLabel* background = label("Image1", QString(), 240, 1650, 5355, 1980);
    background->setAutoFillBackground(true);
    background->setStyleSheet(QStringLiteral("background-color: rgb(0, 128, 128);"));
    QLabel* restart =
        label("Label5", QStringLiteral("If you made changes you MUST restart Orvalis for the changes to take effect."),
              255, 3750, 5340, 495);
    restart->setAlignment(Qt::AlignCenter);
    QFont bold = restart->font();
    bold.setBold(true);
    restart->setFont(bold);

    // The icon pixmaps are drawn at the converted size, for example 103 x 55 pixels at 15 twips
    // per pixel, and they are never redrawn if the ratio changes later.
    const QSize iconSize(twipsX(1545), twipsY(825));
    mon1N_ = MonitorIcon(1, false, iconSize);
    mon2N_ = MonitorIcon(2, false, iconSize);
    mon1Pri_ = MonitorIcon(1, true, iconSize);
    mon2Pri_ = MonitorIcon(2, true, iconSize);
    const auto icon = [&](const char* name, const char* priName, const QPixmap& pix, int left) {
        auto* pic = new QLabel(this);
        pic->setObjectName(QLatin1String(name));
        pic->setPixmap(pix);
        place(pic, left, 2190, 1545, 825);
        // Lets eventFilter catch double-clicks on the icon without subclassing QLabel.
        pic->installEventFilter(this);
        auto* pri = new QLabel(pic);
        pri->setObjectName(QLatin1String(priName));
        // The "P" sits near the lower-left corner of its icon and is a child of it, so it moves
        // when Switch moves the icon.
        pri->move(twipsX(90), twipsY(480));
        QFont f = pri->font();
        f.setBold(true);
        f.setPointSize(12);
        pri->setFont(f);
        pri->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        // A double-click on the "P" passes through to the icon underneath, so it still marks the
        // primary monitor.
        pri->setAttribute(Qt::WA_TransparentForMouseEvents);
        return std::pair{pic, pri};
    };
    std::tie(picMon1_, lbl1Pri_) = icon("picMon1", "lbl1Pri", mon1N_, 1185);
    // Icon 1 starts on the left and icon 2 on the right, which is the "1-2" layout that
    // ShowMonitorSetup may swap.
    std::tie(picMon2_, lbl2Pri_) = icon("picMon2", "lbl2Pri", mon2N_, 3075);

    const auto button = [&](const char* name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // None of the three buttons becomes the default button that Enter would press.
        b->setAutoDefault(false);
        place(b, left, 4455, 1095, 285);
        return b;
    };
    connect(button("cmdSwitch", QStringLiteral("Switch"), 750), &QPushButton::clicked, this,
            &DisplaySettingsDialog::SwapMonitorIcons);
    connect(button("cmdApply", QStringLiteral("Apply"), 2325), &QPushButton::clicked, this,
            &DisplaySettingsDialog::ApplyMonitorSetup);
    cmdOk_ = button("cmdOk", QStringLiteral("OK"), 3930);
    connect(cmdOk_, &QPushButton::clicked, this, &DisplaySettingsDialog::SaveMonitorSetup);

    ShowMonitorSetup();
    // The instruction takes as many lines as the desktop's font needs: its box grows and the dialog with it.
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::GrowWindow);
}

int DisplaySettingsDialog::twipsX(int twips) const {
    // Clamping to at least 1 prevents division by zero; for example, 5940 twips at 15 twips per
    // pixel gives 396 pixels.
    return twips / std::max<int>(session_.shell.ScreenTwipsPerPixelX, 1);
}

int DisplaySettingsDialog::twipsY(int twips) const {
    return twips / std::max<int>(session_.shell.ScreenTwipsPerPixelY, 1);
}

void DisplaySettingsDialog::ShowMonitorSetup() {
    // The probe writes the detected order and primary monitor into session_.screens, and the lines
    // below read them.
    ProbeMonitorArrangement(session_.screens, RefreshMonitorList(session_));
    const QString order = session_.screens.MonitorOrder;
    const QString primary = session_.screens.PrimaryMonitor;
    // Both values must be recognised; otherwise neither icon gets a "P" and both keep the plain
    // pixmaps.
    const bool known = (order == QLatin1String("1-2") || order == QLatin1String("2-1")) &&
                       (primary == QLatin1String("1") || primary == QLatin1String("2"));
    lbl1Pri_->clear();
    lbl2Pri_->clear();
    if (known) {
        // A single swap away from the constructor's "1-2" layout, which is correct only because
        // this runs once, right after the icons are placed.
        if (order == QLatin1String("2-1")) SwapMonitorIcons();
        if (primary == QLatin1String("1")) {
            lbl1Pri_->setText(QStringLiteral("P"));
            picMon1_->setPixmap(mon1Pri_);
        } else {
            lbl2Pri_->setText(QStringLiteral("P"));
            picMon2_->setPixmap(mon2Pri_);
        }
    }
    lbl1Pri_->adjustSize();
    lbl2Pri_->adjustSize();
    // The size set here is the baseline; FitTextsToBoxes, called after this in the constructor,
    // may enlarge it.
    setFixedSize(twipsX(5940), twipsY(5310));
}

void DisplaySettingsDialog::SwapMonitorIcons() {
    const int left1 = picMon1_->x();
    picMon1_->move(picMon2_->x(), picMon1_->y());
    picMon2_->move(left1, picMon2_->y());
}

// Any value other than 1 is treated as monitor 2. The choice is written into
// session_.screens.PrimaryMonitor immediately, before OK or Apply.
void DisplaySettingsDialog::MarkPrimaryMonitor(int monitor) {
    const bool one = monitor == 1;
    picMon1_->setPixmap(one ? mon1Pri_ : mon1N_);
    picMon2_->setPixmap(one ? mon2N_ : mon2Pri_);
    session_.screens.PrimaryMonitor = one ? QStringLiteral("1") : QStringLiteral("2");
    lbl1Pri_->setText(one ? QStringLiteral("P") : QString());
    lbl2Pri_->setText(one ? QString() : QStringLiteral("P"));
    lbl1Pri_->adjustSize();
    lbl2Pri_->adjustSize();
}

QString DisplaySettingsDialog::chosenOrder() const {
    // Ties count as "1-2". For example, after one swap, picMon1 is at x 205 and picMon2 at x 79,
    // which gives "2-1".
    return picMon2_->x() >= picMon1_->x() ? QStringLiteral("1-2") : QStringLiteral("2-1");
}

QString DisplaySettingsDialog::chosenPrimary() const {
    if (lbl1Pri_->text() == QLatin1String("P")) return QStringLiteral("1");
    if (lbl2Pri_->text() == QLatin1String("P")) return QStringLiteral("2");
    // Empty when no "P" is shown, that is, when the probe was unrecognised and the user has not
    // double-clicked an icon.
    return {};
}

void DisplaySettingsDialog::writeSetup(const MonitorArrangement& a) {
    // If the store cannot be written, the main window is locked and Display Settings is disabled;
    // the store's failure is not reported from here. Each callback is optional.
    if (!store_.write(a)) {
        if (locks_.lockMainWindow) locks_.lockMainWindow();
        if (locks_.disableDisplaySettings) locks_.disableDisplaySettings();
    }
}

void DisplaySettingsDialog::removeWindowPositionFile() {
    const QString path = session_.paths.file(QStringLiteral("QelWPos.txt"));
    // Removes the saved main-window position, so the next read finds no file.
    if (QFile::exists(path)) QFile::remove(path);
}

void DisplaySettingsDialog::ApplyMonitorSetup() {
    const QString order = chosenOrder();
    const QString primary = chosenPrimary();
    // The probe overwrites PrimaryMonitor, including any value MarkPrimaryMonitor set, so the
    // comparison is against what the system reports.
    ProbeMonitorArrangement(session_.screens, RefreshMonitorList(session_));
    if (session_.screens.PrimaryMonitor != primary || session_.screens.MonitorOrder != order) {
        QStringList lines = MismatchLines();
        lines << QStringLiteral(
            "Do you wish to exit Orvalis's Monitor's setup without correcting the mismatch (Yes/No)?");
        const auto answer = session_.services.prompter->plain(kWarningTitle, lines, platform::PromptButtons::YesNo);
        // Yes closes the dialog, and closing runs ConfirmMonitorSetupClose again; No leaves the
        // dialog open for corrections.
        if (answer == platform::PromptAnswer::Yes) close();
        return;
    }
    // At this point the probed values equal the chosen ones, so either pair could be stored.
    writeSetup(MonitorArrangement{session_.screens.MonitorOrder, session_.screens.PrimaryMonitor});
    removeWindowPositionFile();
    if (locks_.lockMainWindow) locks_.lockMainWindow();
    if (locks_.disableMenusExceptHelp) locks_.disableMenusExceptHelp();
    // RestartRequired is set even if writeSetup failed above.
    session_.shell.RestartRequired = true;
    close();
}

void DisplaySettingsDialog::SaveMonitorSetup() {
    session_.screens.MonitorOrder = chosenOrder();
    const QString primary = chosenPrimary();
    // With no "P" shown, the primary monitor already held in the session is stored unchanged.
    if (!primary.isEmpty()) session_.screens.PrimaryMonitor = primary;
    writeSetup(MonitorArrangement{session_.screens.MonitorOrder, session_.screens.PrimaryMonitor});
    removeWindowPositionFile();
    // Closing then checks the set-up just written against a fresh probe and asks if they differ.
    close();
}

bool DisplaySettingsDialog::ConfirmMonitorSetupClose() {
    platform::Prompter* prompter = session_.services.prompter;
    // A stored set-up that cannot be read verifies nothing: it is the user's own file, asked for again (start-up has
    // said it is damaged), so closing without storing one is asked about as when none was ever stored. Nothing is
    // locked for it.
    const std::optional<MonitorArrangement> stored =
        store_.exists() ? store_.read() : std::optional<MonitorArrangement>();
    if (!stored) {
        const auto answer =
            prompter->plain(kWarningTitle,
                            {QStringLiteral("WARNING!"), QStringLiteral("You have not verified your Monitor's Setup!"),
                             QStringLiteral("If the Monitor's Setup is not verified then many of"),
                             QStringLiteral("Orvalis's Screen controls will NOT behave properly."),
                             QStringLiteral("Do you wish exit Monitor's setup (Yes/No)?")},
                            platform::PromptButtons::YesNo);
        return answer == platform::PromptAnswer::Yes;
    }
    // The stored values are copied into the session before the probe, so they remain available
    // after the dialog closes.
    session_.screens.StoredMonitorOrder = stored->MonitorOrder;
    session_.screens.StoredPrimaryMonitor = stored->PrimaryMonitor;
    ProbeMonitorArrangement(session_.screens, RefreshMonitorList(session_));
    if (session_.screens.MonitorOrder == stored->MonitorOrder &&
        session_.screens.PrimaryMonitor == stored->PrimaryMonitor) {
        // Closing is allowed without a prompt only when the file's pair matches the probe exactly.
        return true;
    }
    QStringList lines = MismatchLines();
    lines << QStringLiteral("Do you wish to exit Orvalis's Monitor's setup without correcting")
          << QStringLiteral("the mismatch (Yes/No)?");
    return prompter->plain(kWarningTitle, lines, platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
}

void DisplaySettingsDialog::done(int result) {
    // Escape and other reject paths arrive here directly and get the confirmation; a No answer
    // keeps the dialog open.
    if (!closeChecked_ && !ConfirmMonitorSetupClose()) return;
    // Resetting the flag lets the next close ask again.
    closeChecked_ = false;
    QDialog::done(result);
}

void DisplaySettingsDialog::closeEvent(QCloseEvent* event) {
    if (!ConfirmMonitorSetupClose()) {
        event->ignore();
        return;
    }
    // QDialog's close runs done(), which must not ask a second time.
    closeChecked_ = true;
    QDialog::closeEvent(event);
    // Resets the flag in case the base closeEvent did not reach done().
    closeChecked_ = false;
}

bool DisplaySettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only double-clicks on the two icons are consumed; every other event goes to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == picMon1_) {
            MarkPrimaryMonitor(1);
            return true;
        }
        if (watched == picMon2_) {
            MarkPrimaryMonitor(2);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orv::shell::screens::ui
