#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "shell/command_state.h"
#include "shell/grading_services.h"
#include "shell/session.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QTimer;

namespace orv::shell::ui {

class ToolbarPicture;

// What the main window's commands call in other parts of the program. A command whose handler is not set does
// nothing.
struct MainWindowHandlers {
    // Picture sources.
    std::function<void()> OpenImageFile;
    std::function<void()> ReloadImage;  // imgReload_Click
    std::function<void()> PasteImage;
    std::function<void(const QStringList& paths)> DropImageFiles;
    std::function<void()> NextRapidProcessImage;
    std::function<void()> PreviousRapidProcessImage;
    std::function<void()> CancelRapidProcess;
    std::function<void()> LoadCoverImage;
    std::function<void()> AdjustImage;
    // File menu.
    std::function<void()> SaveSourceImageFromMenu;
    std::function<void()> SaveMarkUpImageFromMenu;
    std::function<void()> ShowDisplaySettings;
    // View > Switch Monitors > Switch Main Window.
    std::function<void()> SwitchMainWindowMonitor;
    // The window follower tick (every 500 ms once start-up has started the timer) and the Activate event.
    std::function<void()> TrackMainWindow;
    std::function<void()> RefreshDisplay;
    // Help > Email Us; by default "mailto:" + the support address + the subject.
    std::function<void()> EmailSupport;
    // The window's Unload: shutdown. Runs once, when the window closes.
    std::function<void()> ShutDown;
    // The never-shown panel "Things That Are Used But Hidden": the magic buttons (the tool box's wands reach three
    // of them) and "Count Pxls"; the never-shown panel "Un-used Things but have code attached": the older open and
    // paste commands.
    std::function<void()> MagicButton1;
    std::function<void()> MagicButton2;
    std::function<void()> MagicButton3;
    std::function<void()> MagicCancel;
    std::function<void()> CountPixelColours;
    std::function<void()> OpenFileOld;
    std::function<void()> PasteImageOld;
};

// The program's main window "Main": the menus, the toolbar of pictures with the resolution box, the result panel
// "Stamp Metrics" with the Image Drop Box and the grade scale, the notes box and the status bar; and, hidden, the
// settings controls of the measuring steps. Every control carries its name as objectName.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session& session, GradingServices& grading, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return session_; }
    GradingServices& grading() { return grading_; }
    MainWindowHandlers& handlers() { return handlers_; }

    // The command-state routines, applied to this window (and to the tool box while it is loaded).
    void EnableMainCommands();
    void DisableAllCommands();
    void DisableImageCommands();
    void EnableMainTools();
    void LockMainWindow();
    void DisableMenusExceptHelp();
    void apply(const CommandChanges& changes);
    CommandContext commandContext() const;

    // A menu entry or top menu ("mnuFile") as its action; a toolbar picture; any control by name.
    QAction* action(const QString& name) const;
    ToolbarPicture* picture(const QString& name) const;
    // Enabled state of any named element: a menu entry, top menu or control.
    bool isElementEnabled(const QString& name) const;
    // The menu entry whose shortcut is `key`, when the menus offer it (it and every menu it stands in are enabled);
    // else null.
    QAction* offeredMenuEntry(QKeyCombination key) const;

    // Status panels 1 to 5.
    QLabel* statusPanel(int panel) const;
    // Shows "Processing...Please Wait" in panel 5 with panels 3 and 5 visible, or empties and hides them.
    void ShowProcessing(bool on);
    // Panel 2: the picture name, shortened to 28 characters.
    void ShowPictureName(const QString& name);
    // The step a grading run is at ("Straightening"), in the panel "StatusBar1Step" beside panel 5;
    // empty hides it. ShowProcessing(false) empties it too.
    void ShowStep(const QString& step);
    QLabel* stepPanel() const { return stepPanel_; }

    // Result panel: the text of a result label ("lblVorantPlus", "lblVH", ...) and the notes box.
    QString resultText(const QString& label) const;
    void setResultText(const QString& label, const QString& text);
    // Start-up's reset: the twelve value labels and the notes box emptied.
    void ResetResultPanel();
    // Shows the measurement's result labels; "Balance V/H" keeps its caption while the panel has none. The boxes of
    // the sides whose outer line lies on the picture's edge turn red, and panel 5 names those sides while no work is
    // under way.
    void ShowResultPanel(const grading::ResultPanel& panel);
    // The hidden settings controls take the values the measuring steps left in the MeasurementSettings.
    void RefreshSettingsControls();
    static const QStringList& ResultValueLabels();

    // Outer place and size in twips.
    TwipsPosition positionTwips() const;
    void moveToTwips(int32_t left, int32_t top);
    // The outer size, frame and caption included: 5880 x 10110 twips on Windows 10 (FlatWindows), else
    // 5775 x 10005, or taller where the desktop's frame, menu bar and status bar need it; fixed, the user cannot
    // resize it.
    void sizeForEdition(bool flatWindows);

    // Edit > Preferences: opens "Orvalis Preferences" (modal; returns at once).
    void OpenPreferences();
    // Help > About Orvalis.
    void OpenAboutBox();
    // Help > User Manual and the help picture (shell::OpenUserManual).
    void OpenUserManual();
    // Edit > Edit Resolution.
    void EditResolution();
    // Edit > Open Grade Adjustments and the small picture Image2.
    void OpenGradeAdjustments();

    // The 500 ms window follower timer; start-up starts it last.
    QTimer* Timer2() const { return timer2_; }
    // The grade-scale container, where the grade scale is drawn.
    QWidget* gradeScaleContainer() const { return scaleContainer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildMenus();
    void buildToolbar(QWidget* central);
    void buildResultPanel(QWidget* central);
    void buildNotesAndStatus(QWidget* central);
    void buildHiddenControls(QWidget* central);
    void wirePictures();
    void showHint(const QString& hint);
    void hideHint(bool keepPanel4);
    // Panel 5: the processing text while work is under way; after it, the sides whose outer line lies on the
    // picture's edge, if any (hidden when there are none).
    void showPanel5();
    QRect twips(int left, int top, int width, int height) const;
    void run(const std::function<void()>& handler);
    void handleKeyPress(QKeyEvent* event);
    void applyOuterSize();
    // The height (frame excluded) that holds the menu bar, the surface's controls and the status bar at their heights
    // here.
    int neededHeight() const;

    Session& session_;
    GradingServices& grading_;
    MainWindowHandlers handlers_;
    QTimer* timer2_ = nullptr;
    QWidget* scaleContainer_ = nullptr;
    QList<QLabel*> panels_;
    QLabel* stepPanel_ = nullptr;
    bool hintHiddenByStep_ = false;  // the hint panel gave its place to a run's step
    bool processing_ = false;
    QString edgeWarning_;     // the status words for outer lines on the picture's edge
    QString edgeWarningTip_;  // and what they say in full: the margins not measured, what to do
    bool previousKeyWasCtrl_ = false;
    bool shutDownDone_ = false;
    QSize outerSize_;  // pixels, frame included
};

}  // namespace orv::shell::ui
