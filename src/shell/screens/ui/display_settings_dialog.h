#pragma once

#include <QDialog>
#include <QPixmap>

#include "shell/screens/ui/screen_windows.h"

class QLabel;
class QPushButton;

namespace orv::shell::screens::ui {

// "Display Settings": the two monitors as icons that the user exchanges (Switch) and marks as primary
// (double-click), then stores after comparing with the desk (Apply) or as shown (OK). Every closing runs the
// close check, which may keep the dialog open.
class DisplaySettingsDialog : public QDialog {
    Q_OBJECT
public:
    DisplaySettingsDialog(Session& session, MonitorSetupStore& store, MainWindowLocks locks, QWidget* parent = nullptr);

    // The buttons' actions, also reachable by clicking.
    void SwapMonitorIcons();
    void MarkPrimaryMonitor(int monitor);
    void ApplyMonitorSetup();
    void SaveMonitorSetup();
    // True when the dialog may close.
    bool ConfirmMonitorSetupClose();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMonitorSetup();
    QString chosenOrder() const;
    QString chosenPrimary() const;
    void writeSetup(const MonitorArrangement& a);
    void removeWindowPositionFile();
    int twipsX(int twips) const;
    int twipsY(int twips) const;

    Session& session_;
    MonitorSetupStore& store_;
    MainWindowLocks locks_;
    QLabel* picMon1_ = nullptr;
    QLabel* picMon2_ = nullptr;
    QLabel* lbl1Pri_ = nullptr;
    QLabel* lbl2Pri_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPixmap mon1N_, mon2N_, mon1Pri_, mon2Pri_;
    bool closeChecked_ = false;
};

}  // namespace orv::shell::screens::ui
