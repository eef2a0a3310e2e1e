#pragma once

#include <QDialog>
#include <functional>

#include "shell/screens/preferences_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orv::shell::screens::ui {

// "Orvalis Preferences" (QelPreferences): the six preferences, read from the files when the dialog is created.
// The opener sets PreferencesLoading around the creation so that filling the boxes asks nothing.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PreferencesDialog(Session& session, QWidget* parent = nullptr);

    // The reset moves the main window back to 480, 360 twips through this.
    std::function<void()> resetMainWindowPlace;

    PreferencesForm form() const;

private:
    struct Controls {
        QWidget* saveSource;
        QWidget* saveMarkUp;
        QWidget* clipboardOff;
        QWidget* differentMonitors;
        QWidget* note;
        QWidget* label3;
        QWidget* folder;
        QWidget* browse;
        QWidget* reset;
        QWidget* save;
        QWidget* close;
    };
    void fitToText(const Controls& controls);
    void setForm(const PreferencesForm& form);
    void askDiskSpace(QCheckBox* box, bool ticked);
    void save();
    void reset();
    void browse();

    Session& session_;
    QCheckBox* saveSource_;
    QCheckBox* saveMarkUp_;
    QCheckBox* clipboardOff_;
    QCheckBox* differentMonitors_;
    QCheckBox* wholeScreen_;
    QLineEdit* folder_;
};

}  // namespace orv::shell::screens::ui
