// The main window's hidden settings controls, which hold the measurement settings the menus and dialogs change.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "shell/ui/main_window.h"

namespace orv::shell::ui {

// ---- Hidden settings controls -----------------------------------------------------------------------------------

void MainWindow::buildHiddenControls(QWidget* central) {
    // The settings of the measuring steps: never shown, their values are the MeasurementSettings.
    auto* settingsFrame = new QFrame(central);
    settingsFrame->setObjectName(QStringLiteral("fraMeasurementSettings"));
    settingsFrame->setGeometry(0, 0, 300, 400);
    settingsFrame->hide();
    // s is the session's settings itself, so each control starts from the current value.
    MeasurementSettings& s = session_.settings;

    // The y offset of the next control. Sliders and text fields add 24, check boxes and result
    // labels 22, so the controls stack in the order they are created.
    int row = 0;
    // A slider with a caption of its own (Slider::caption) shows it in the label named `captionName`.
    auto slider = [&](const char* name, const char* caption, Slider MeasurementSettings::*field,
                      const char* captionName = nullptr) {
        // With a captionName, the label starts from the slider's own caption and the caption
        // argument is ignored. HScroll1 passes "" and "lblBToll", so its label shows HScroll1's
        // caption.
        auto* label = new QLabel(captionName ? (s.*field).caption() : QString::fromLatin1(caption), settingsFrame);
        label->setGeometry(0, row, 100, 20);
        auto* bar = new QScrollBar(Qt::Horizontal, settingsFrame);
        bar->setObjectName(QString::fromLatin1(name));
        // The range is set before the value; otherwise the value would be clamped to the scroll
        // bar's default range of 0 to 99.
        bar->setRange((s.*field).min(), (s.*field).max());
        bar->setValue(s.*field);
        bar->setGeometry(100, row, 150, 20);
        row += 24;
        // Captures this and the member pointer by value, because s, row and the other builder
        // locals are gone when the signal fires.
        connect(bar, &QScrollBar::valueChanged, this, [this, field](int v) { session_.settings.*field = v; });
        if (captionName) {
            label->setObjectName(QString::fromLatin1(captionName));
            // Connected after the store above; Qt calls slots in connection order, so the caption
            // is read after the new value is stored.
            connect(bar, &QScrollBar::valueChanged, label,
                    [this, field, label] { label->setText((session_.settings.*field).caption()); });
        }
        // Returned so callers can attach further slots to the same scroll bar.
        return bar;
    };
    slider("hsBackToll", "Bk Grd Toll", &MeasurementSettings::hsBackToll);
    slider("HScroll1", "", &MeasurementSettings::HScroll1, "lblBToll");
    slider("hsBorderControlH", "", &MeasurementSettings::hsBorderControlH, "lblBorderControlH");
    slider("hsBorderControlV", "", &MeasurementSettings::hsBorderControlV, "lblBorderControlV");
    // The gamma slot below is connected after the slider's store, so RecomputeGammaPicture runs
    // once hsGama1 already holds the new value.
    QScrollBar* gama = slider("hsGama1", "Gama", &MeasurementSettings::hsGama1);
    // Each change of the gamma recomputes picM1 from picTemp.
    connect(gama, &QScrollBar::valueChanged, this,
            [this](int v) { RecomputeGammaPicture(session_.workspace, static_cast<int16_t>(v)); });

    // Unlike slider, this makes no connection; each caller connects its own store. An empty
    // caption leaves an empty label beside the field.
    auto text = [&](const char* name, const char* caption, const QString& value) {
        auto* label = new QLabel(QString::fromLatin1(caption), settingsFrame);
        label->setGeometry(0, row, 100, 20);
        auto* edit = new QLineEdit(value, settingsFrame);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(100, row, 60, 20);
        row += 24;
        return edit;
    };
    QLineEdit* white = text("txtWhiteSetting", "White Setting", s.txtWhiteSetting);
    // textChanged fires on every keystroke and on programmatic setText. The raw string is stored
    // as typed, without checking.
    connect(white, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtWhiteSetting = t; });
    QLineEdit* ba = text("txtBaAdjust", "", s.txtBaAdjust);
    connect(ba, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtBaAdjust = t; });
    QLineEdit* ia = text("txtIAdjust", "", s.txtIAdjust);
    connect(ia, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtIAdjust = t; });

    // toggled fires for user clicks and for setChecked alike, which is why RefreshSettingsControls
    // blocks signals when it sets the boxes.
    auto check = [&](const char* name, const char* caption, bool value, std::function<void(bool)> store) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), settingsFrame);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(value);
        box->setGeometry(0, row, 250, 20);
        row += 22;
        connect(box, &QCheckBox::toggled, this, std::move(store));
    };
    // SkipErrorTrap is kept in session_.status rather than in the settings, yet is edited and
    // refreshed alongside them.
    check("cbSkipError", "Skip Error Trap", session_.status.SkipErrorTrap,
          [this](bool on) { session_.status.SkipErrorTrap = on; });
    check("cbTime", "Time Check", s.TimeCheck, [this](bool on) { session_.settings.TimeCheck = on; });
    check("cbDebug", "Debug", s.Debug, [this](bool on) { session_.settings.Debug = on; });
    check("cbHeavyCancle", "Heavy Cancle", s.HeavyCancle, [this](bool on) { session_.settings.HeavyCancle = on; });
    check("cbContrast", "Change Contrast", s.ChangeContrast,
          [this](bool on) { session_.settings.ChangeContrast = on; });
    check("cbChangeToBlack", "Change to Black", s.ChangeToBlack,
          [this](bool on) { session_.settings.ChangeToBlack = on; });
    check("cbUseAutoBT", "Use Auto Border Toll", s.UseAutoBorderToll,
          [this](bool on) { session_.settings.UseAutoBorderToll = on; });
    check("cbUseOriginal", "Use Original Image", s.UseOriginalImage,
          [this](bool on) { session_.settings.UseOriginalImage = on; });

    // Hidden result labels that the measurement fills and reads back.
    for (const char* name :
         {"lblCenteringH", "lblCenteringV", "lblCenteringOffsetH", "lblCenteringOffsetV", "lblVorant"}) {
        // These labels get no text and no connection; only their object names tell them apart.
        auto* hidden = new QLabel(settingsFrame);
        hidden->setObjectName(QString::fromLatin1(name));
        hidden->setGeometry(0, row, 200, 20);
        row += 22;
    }

    // Hidden buttons and the zoom list that other commands click.
    auto* scale = new QPushButton(QStringLiteral("Create Scale 2"), settingsFrame);
    scale->setObjectName(QStringLiteral("cmdCreateScale2"));
    connect(scale, &QPushButton::clicked, this, [this] { grading_.cmdCreateScale2(); });
    auto* switchMain = new QPushButton(settingsFrame);
    switchMain->setObjectName(QStringLiteral("cmdMainSwitchMonitors"));
    connect(switchMain, &QPushButton::clicked, this, [this] { run(handlers_.SwitchMainWindowMonitor); });
    auto* zoom = new QComboBox(settingsFrame);
    zoom->setObjectName(QStringLiteral("ddlZoom"));
    zoom->addItems({QStringLiteral("100 %"), QStringLiteral("200 %"), QStringLiteral("300 %")});
    // activated fires only on a user choice, not when the index is set from code. ApplyZoom
    // receives the item's text, such as "200 %", not its index.
    connect(zoom, &QComboBox::activated, this, [this, zoom](int) { grading_.ApplyZoom(zoom->currentText()); });

    // The two developer panels: never shown, and nothing but their own buttons calls these commands.
    auto* used = new QGroupBox(QStringLiteral("Things That Are Used But Hidden"), central);
    used->setObjectName(QStringLiteral("fraUsedButHidden"));
    // Both panels are children of central, not of the settings frame, so each is hidden on its
    // own.
    used->hide();
    auto* unused = new QGroupBox(QStringLiteral("Un-used Things but have code attached"), central);
    unused->setObjectName(QStringLiteral("fraUnusedWithCode"));
    unused->hide();
    // Each panel's buttons stack 28 pixels apart from y 20.
    int buttonRow = 20;
    // handler is taken and captured by reference, so a click runs whatever the handlers_ member
    // holds at click time, not a copy taken when the button was built.
    auto button = [&](QWidget* panel, const char* name, const char* caption, std::function<void()>& handler,
                      const char* tooltip = nullptr) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(10, buttonRow, 200, 24);
        buttonRow += 28;
        if (tooltip) b->setToolTip(QString::fromLatin1(tooltip));
        connect(b, &QPushButton::clicked, this, [this, &handler] { run(handler); });
        return b;
    };
    button(used, "cmdMagic", "Magic Button 1", handlers_.MagicButton1,
           "Use this if the image is very light and the inner lines are well past the design edge");
    button(used, "cmdMagic3", "Magic Button 3", handlers_.MagicButton3);
    button(used, "cmdMBCancel", "Magic Cancel", handlers_.MagicCancel);
    button(used, "cmdMagic2", "Magic Button 2", handlers_.MagicButton2,
           "Use this if there are words that define the starting of the design or the border color is same as "
           "design and design is separated by a light line");
    button(used, "cmdCountPxls", "Count Pxls", handlers_.CountPixelColours);
    // Reset so the second panel's buttons also start from its top.
    buttonRow = 20;
    // These buttons are hidden as well as their panel.
    button(unused, "cmdOpenFile", "Open File From Disk", handlers_.OpenFileOld)->hide();
    button(unused, "cmdPasteImage", "Paste From Clipboard", handlers_.PasteImageOld)->hide();
}

// Pushes the current session values back into the controls after something else has changed them.
// Controls are found by the object names given in buildHiddenControls, so it must run after that,
// and the names must match. The three text fields are not refreshed here.
void MainWindow::RefreshSettingsControls() {
    const MeasurementSettings& s = session_.settings;
    const std::pair<const char*, int16_t> sliders[] = {{"hsBackToll", s.hsBackToll},
                                                       {"HScroll1", s.HScroll1},
                                                       {"hsBorderControlH", s.hsBorderControlH},
                                                       {"hsBorderControlV", s.hsBorderControlV},
                                                       {"hsGama1", s.hsGama1}};
    for (const auto& [name, value] : sliders) {
        auto* bar = findChild<QScrollBar*>(QString::fromLatin1(name));
        // While blocked, setValue emits nothing, so the value is not written back and the gamma
        // picture is not recomputed. The caption slots do not run either.
        const QSignalBlocker quiet(bar);
        bar->setValue(value);
    }
    const std::pair<const char*, const Slider*> captions[] = {{"lblBToll", &s.HScroll1},
                                                              {"lblBorderControlH", &s.hsBorderControlH},
                                                              {"lblBorderControlV", &s.hsBorderControlV}};
    // The captions are set by hand because the blocked signals skipped their slots.
    for (const auto& [name, field] : captions) findChild<QLabel*>(QString::fromLatin1(name))->setText(field->caption());
    const std::pair<const char*, bool> switches[] = {{"cbSkipError", session_.status.SkipErrorTrap},
                                                     {"cbTime", s.TimeCheck},
                                                     {"cbDebug", s.Debug},
                                                     {"cbHeavyCancle", s.HeavyCancle},
                                                     {"cbContrast", s.ChangeContrast},
                                                     {"cbChangeToBlack", s.ChangeToBlack},
                                                     {"cbUseAutoBT", s.UseAutoBorderToll},
                                                     {"cbUseOriginal", s.UseOriginalImage}};
    for (const auto& [name, on] : switches) {
        auto* box = findChild<QCheckBox*>(QString::fromLatin1(name));
        // Blocked so that setChecked does not run the store slots and write the same values back.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

}  // namespace orv::shell::ui
