/*
 * Builds the preferences dialog, loads the stored preferences into its check boxes and folder
 * field, and pushes them into the shell's globals. Controls are placed at twip coordinates divided
 * by the screen's twips per pixel, then widened to their captions by fitToText. Loading, saving
 * and resetting all take the same path: a PreferencesForm filled by ReadPreferences, shown by
 * setForm, read back by form() and handed to ApplyPreferences. Ticking a save-image box asks about
 * disk space, Save stores and closes, Reset deletes the stored files after a confirmation, and
 * Browse sets the default folder at once, before any Save.
 */
#include "shell/screens/ui/preferences_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/file_chooser.h"
#include "platform/prompter.h"
#include "platform/screens.h"
#include "shell/data_files.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/session.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::screens::ui {

namespace {

// Falls back to 15 when the stored value is not positive, so the pixel divisions below never
// divide by zero.
int TwipsPerPixel(const Session& s, bool horizontal) {
    const int v = horizontal ? s.shell.ScreenTwipsPerPixelX : s.shell.ScreenTwipsPerPixelY;
    return v > 0 ? v : 15;
}

}  // namespace

PreferencesDialog::PreferencesDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("QelPreferences"));
    setWindowTitle(QStringLiteral("Orvalis Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const int tx = TwipsPerPixel(session, true);
    const int ty = TwipsPerPixel(session, false);
    // Integer division truncates: at 15 twips per pixel, a left of 225 twips gives 15 px and a
    // width of 2190 gives 146 px.
    auto place = [tx, ty](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(left / tx, top / ty, width / tx, height / ty);
    };
    // The designed size is also the smallest; fitToText may only enlarge it. At 15 twips per pixel
    // it is 514 x 185 px.
    setFixedSize(7710 / tx, 2775 / ty);

    auto box = [&](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, l, t, w, h);
        return b;
    };
    saveSource_ = box("cbSaveThumbNail", QStringLiteral("Save Source Image"), 225, 405, 2190, 255);
    saveMarkUp_ = box("cbSaveMeasured", QStringLiteral("Save MarkUp Image"), 225, 720, 2025, 255);
    clipboardOff_ =
        box("cbTurnOffclipboardWarning", QStringLiteral("Disable Clipboard Warning Message"), 2775, 405, 3195, 255);
    differentMonitors_ =
        box("cbPutMainAndMarkUpOnDiffMon", QStringLiteral("Always Put Main and MarkUp Windows on Different Monitors"),
            2775, 720, 4710, 255);
    // Never shown. It carries its preference and follows the different-monitors box through the
    // toggled connection below.
    wholeScreen_ = box("cbUseWholeScreen", QStringLiteral("Have Markup Window Use Entire Screen"), 0, 0, 2500, 255);
    wholeScreen_->hide();

    auto* note = new QLabel(QStringLiteral("For  use on systems with Dual  Monitors only"), this);
    note->setObjectName(QStringLiteral("Label8"));
    place(note, 3045, 975, 3360, 195);
    QFont small = note->font();
    // The note is drawn at 85% of the label font's point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    auto* label3 = new QLabel(QStringLiteral("Default Image Directory"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    place(label3, 225, 1470, 1890, 240);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("txtDefaultDir"));
    place(folder_, 2475, 1485, 4290, 315);
    auto* browseButton = new QPushButton(this);
    browseButton->setObjectName(QStringLiteral("cmdBrowseImageDir"));
    place(browseButton, 6870, 1425, 600, 405);
    browseButton->setIcon(QIcon(shell::ui::ResourcePicture(QStringLiteral("folder.svg"), QSize(24, 24))));
    browseButton->setIconSize(QSize(20, 20));

    auto button = [&](const char* name, const QString& caption, int l, int t) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, no button becomes the default when it takes focus, so Enter in
        // the folder field does not press one.
        b->setAutoDefault(false);
        place(b, l, t, 1575, 390);
        return b;
    };
    QPushButton* resetButton = button("cmdReset", QStringLiteral("Reset Preferences"), 1185, 2070);
    QPushButton* saveButton = button("cmdSave", QStringLiteral("Save Preferences"), 3060, 2085);
    QPushButton* closeButton = button("cmdCancel", QStringLiteral("Close"), 4935, 2085);

    // The different-monitors box only means something with two monitors; its state is kept either way.
    const std::size_t monitors = session.services.screens ? session.services.screens->monitors().size() : 1;
    // Any count other than one enables the box and its note, zero included.
    differentMonitors_->setEnabled(monitors != 1);
    note->setEnabled(monitors != 1);

    // clicked fires only on user interaction, never on setChecked, so filling the boxes from a
    // form cannot bring up the disk-space question.
    connect(saveSource_, &QCheckBox::clicked, this, [this](bool on) { askDiskSpace(saveSource_, on); });
    connect(saveMarkUp_, &QCheckBox::clicked, this, [this](bool on) { askDiskSpace(saveMarkUp_, on); });
    // toggled also fires on setChecked, so setForm must set the whole-screen box after this one.
    connect(differentMonitors_, &QCheckBox::toggled, wholeScreen_, &QCheckBox::setChecked);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });

    // Load: the boxes from the files, then the globals from the boxes.
    PreferencesForm f = form();
    ReadPreferences(session_, f);
    setForm(f);
    // form() is read after setForm, so the globals get exactly what the boxes now show.
    ApplyPreferences(session_.shell, form());

    // The folder field and the browse button are not grown, only moved.
    fitToText({saveSource_, saveMarkUp_, clipboardOff_, differentMonitors_, note, label3, folder_, browseButton,
               resetButton, saveButton, closeButton});
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::GrowWindow);
    // Placing comes last because the dialog is centred using its final size.
    PlaceDialogOnOwnersMonitor(session_, this, parent);
}

// The designed places hold the captions in the designed font; in the desktop's font a caption may need more
// room. Every caption grows to its text, whatever stands to its right on the same row moves along, a row that grew
// taller pushes the rows below it down, and the dialog grows to hold it all. The designed sizes are the least.
void PreferencesDialog::fitToText(const Controls& c) {
    const int tx = TwipsPerPixel(session_, true);
    // At 15 twips per pixel the gap is 8 px and the margin 15 px; at very high resolutions both
    // stay at least 1 px.
    const int gap = std::max(1, 120 / tx);     // between two controls of a row
    const int margin = std::max(1, 225 / tx);  // the designed margin at the dialog's left edge
    // Takes the larger of the current size and the size hint in each direction, so a control never
    // shrinks.
    const auto grow = [](QWidget* w) {
        const QSize hint = w->sizeHint();
        w->resize(std::max(w->width(), hint.width()), std::max(w->height(), hint.height()));
    };
    for (QWidget* w :
         {c.saveSource, c.saveMarkUp, c.clipboardOff, c.differentMonitors, c.note, c.label3, c.reset, c.save, c.close})
        grow(w);
    // Gives one past the lowest pixel row of the given controls, which is where the next row may
    // begin.
    const auto bottom = [](std::initializer_list<QWidget*> row) {
        int b = 0;
        for (QWidget* w : row) b = std::max(b, w->geometry().bottom() + 1);
        return b;
    };
    // Moves a control down to y if it sits higher; it never moves a control up.
    const auto top = [](QWidget* w, int y) { w->move(w->x(), std::max(w->y(), y)); };

    // Rows: the four boxes in two columns, the note under the second column, the folder, the buttons.
    const int column2 =
        std::max(c.clipboardOff->x(),
                 std::max(c.saveSource->geometry().right(), c.saveMarkUp->geometry().right()) + 1 + 2 * gap);
    // Keeps the note's designed offset from the second column, 270 twips (18 px at 15 tpp), when
    // the column moves.
    const int noteIndent = c.note->x() - c.clipboardOff->x();
    c.clipboardOff->move(column2, c.clipboardOff->y());
    c.differentMonitors->move(column2, c.differentMonitors->y());
    c.note->move(column2 + noteIndent, c.note->y());
    const int rowB = bottom({c.saveSource, c.clipboardOff});
    top(c.saveMarkUp, rowB);
    top(c.differentMonitors, rowB);
    top(c.note, bottom({c.saveMarkUp, c.differentMonitors}));
    const int rowC = bottom({c.saveMarkUp, c.differentMonitors, c.note}) + gap;
    for (QWidget* w : {c.label3, c.folder, c.browse}) top(w, rowC);
    // The folder field starts a gap after the label, and the browse button half a gap after the
    // field.
    c.folder->move(std::max(c.folder->x(), c.label3->geometry().right() + 1 + gap), c.folder->y());
    c.browse->move(std::max(c.browse->x(), c.folder->geometry().right() + 1 + gap / 2), c.browse->y());
    const int rowD = bottom({c.label3, c.folder, c.browse}) + 2 * gap;
    for (QWidget* w : {c.reset, c.save, c.close}) top(w, rowD);
    c.save->move(std::max(c.save->x(), c.reset->geometry().right() + 1 + gap), c.save->y());
    c.close->move(std::max(c.close->x(), c.save->geometry().right() + 1 + gap), c.close->y());

    int right = 0, lowest = 0;
    // Hidden children (the whole-screen box) do not count toward the needed size; the note counts
    // even if hidden.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() && w != c.note) continue;
        right = std::max(right, w->geometry().right() + 1);
        lowest = std::max(lowest, w->geometry().bottom() + 1);
    }
    // The dialog only grows: the right edge gets the left margin again, and the bottom gets two
    // gaps.
    setFixedSize(std::max(width(), right + margin), std::max(height(), lowest + 2 * gap));
}

PreferencesForm PreferencesDialog::form() const {
    PreferencesForm f;
    f.cbSaveThumbNail = saveSource_->isChecked();
    f.cbSaveMeasured = saveMarkUp_->isChecked();
    f.cbTurnOffclipboardWarning = clipboardOff_->isChecked();
    f.txtDefaultDir = folder_->text();
    // The hidden box is read like the others, so its state is saved as well.
    f.cbUseWholeScreen = wholeScreen_->isChecked();
    f.cbPutMainAndMarkUpOnDiffMon = differentMonitors_->isChecked();
    return f;
}

void PreferencesDialog::setForm(const PreferencesForm& f) {
    saveSource_->setChecked(f.cbSaveThumbNail);
    saveMarkUp_->setChecked(f.cbSaveMeasured);
    clipboardOff_->setChecked(f.cbTurnOffclipboardWarning);
    folder_->setText(f.txtDefaultDir);
    // The whole-screen box follows the different-monitors box when that changes; set it last from the form.
    differentMonitors_->setChecked(f.cbPutMainAndMarkUpOnDiffMon);
    wholeScreen_->setChecked(f.cbUseWholeScreen);
}

void PreferencesDialog::askDiskSpace(QCheckBox* box, bool ticked) {
    // Unticking never asks. While PreferencesLoading is set, ticking does not ask either.
    if (session_.shell.PreferencesLoading || !ticked) return;
    platform::Prompter* prompter = session_.services.prompter;
    // With no prompter the answer counts as No, and the box is unticked again; setChecked emits no
    // clicked signal, so this does not ask a second time.
    const bool yes = prompter && prompter->plain(kDiskSpaceTitle, DiskSpaceQuestionLines(),
                                                 platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
    if (!yes) box->setChecked(false);
}

void PreferencesDialog::save() {
    const platform::FileWriteResult written = SavePreferences(session_, form());
    if (!written) {
        // The old file is kept; the dialog stays open with the user's choices, so that Save can be tried again.
        ShowFileNotSaved(session_, session_.paths.file(kPreferencesFileName), written.reason);
        return;
    }
    // After a successful write the form goes through ReadPreferences again, as at creation, before
    // the boxes and globals are refreshed.
    PreferencesForm f = form();
    ReadPreferences(session_, f);
    setForm(f);
    ApplyPreferences(session_.shell, form());
    close();
}

void PreferencesDialog::reset() {
    platform::Prompter* prompter = session_.services.prompter;
    // With no prompter, or any answer but Yes, nothing changes.
    if (!prompter || prompter->plain(kResetTitle, ResetQuestionLines(), platform::PromptButtons::YesNo) !=
                         platform::PromptAnswer::Yes)
        return;
    // A failed or needless removal is ignored; save() writes a fresh preferences file from the
    // defaults right after.
    QFile::remove(session_.paths.file(kPreferencesFileName));
    QFile::remove(session_.paths.file(kWindowPositionFileName));
    setForm(PreferencesForm{});
    // save() closes the dialog when it succeeds and leaves it open when it fails; the main window
    // is moved back in either case.
    save();
    if (resetMainWindowPlace) resetMainWindowPlace();
}

void PreferencesDialog::browse() {
    platform::FileChooser* chooser = session_.services.fileChooser;
    if (!chooser) return;
    const std::optional<QString> chosen =
        chooser->chooseFolder(QStringLiteral("Select New Image Path"), session_.paths.programFolder);
    // A cancelled choice (no value) or an empty path changes nothing.
    if (!chosen || chosen->isEmpty()) return;
    // A browsed folder ends with a separator, so a file name can be appended directly.
    QString folder = QDir::cleanPath(*chosen);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // The global takes effect at once, without Save; the field shows the same text so that a later
    // Save stores it.
    session_.shell.prefs.DefaultImageFolder = folder;
    folder_->setText(folder);
}

}  // namespace orv::shell::screens::ui
