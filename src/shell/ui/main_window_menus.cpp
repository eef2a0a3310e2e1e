// The main window's menus and toolbar pictures: built, found by name, and their hints.
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include "platform/url_opener.h"
#include "shell/screens/about_box.h"
#include "shell/support_contact.h"
#include "shell/ui/main_window.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

namespace {

// Whether the menus offer `entry`: it and every menu it stands in are enabled. Only an offered entry runs its
// command, by its menu, its shortcut or a call, so that nothing reaches a command whose menu is switched off.
bool Offered(const QAction* entry) {
    // An entry counts as offered only when its own action is enabled and so is the menu action of
    // every QMenu above it. The walk climbs parents until one is not a QMenu, which is the menu
    // bar for the top menus. For mnuSwitchMainWindow it checks the entry, mnuSwitchScreens and
    // mnuView, in that order.
    if (!entry->isEnabled()) return false;
    for (auto* menu = qobject_cast<const QMenu*>(entry->parent()); menu;
         menu = qobject_cast<const QMenu*>(menu->parent()))
        if (!menu->menuAction()->isEnabled()) return false;
    return true;
}

// One toolbar picture. The name and the twins letters go to ToolbarPicture as they are. left,
// width and height are twips inside Frame5, and every picture's top is 120 twips there.
struct PictureSpec {
    const char* name;
    const char* twins;
    int left;  // twips in Frame5
    int width;
    int height;
    const char* hint;
};

// The toolbar, left to right.
const PictureSpec kToolbar[] = {
    {"imgOpen", "NG", 120, 360, 345, "Open Image File"},
    {"imgReload", "NDG", 622, 360, 345, "ReLoad Image"},
    {"imgPaste", "NDG", 1155, 360, 345, "Paste Image From Clipboard"},
    {"imgPrintCertificate", "NDG", 1710, 360, 345, "Print Certificate"},
    {"imgReCalculate", "NDG", 2221, 360, 345, "ReCalculate Measurement"},
    {"imgTools", "NDG", 2717, 360, 345, "Open The Tool Box"},
    {"imgZoom", "NDG", 3195, 360, 345, "Zoom Image"},
    {"imgHelp", "ND", 3765, 465, 225, "Open User Manual"},
};

// Pictures that take their pressed look on any button, and those that take their normal look back on release.
const QStringList kPressShowsD = {"imgReload",      "imgPaste", "imgPrintCertificate",
                                  "imgReCalculate", "imgTools", "imgZoom",
                                  "imgHelp",        "imgRP",    "imgRPPrevious"};
// imgZoom is left out because its own release handler in wirePictures gives it the N look back.
// imgPrintCertificate gets no release connection here, so it keeps the D look after a press.
const QStringList kReleaseShowsN = {"imgReload", "imgPaste", "imgReCalculate", "imgTools",
                                    "imgHelp",   "imgRP",    "imgRPPrevious"};

}  // namespace

// ---- Menus ------------------------------------------------------------------------------------------------------

void MainWindow::buildMenus() {
    // The menus are looked up by name from this bar: offeredMenuEntry searches the bar's children.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // A non-native bar stays inside the window, so neededHeight counts its height in the window's
    // size.
    bar->setNativeMenuBar(false);

    // The menu and its menu action share one object name. findChild<QMenu*> in apply and
    // isElementEnabled finds the menu, and action() finds the same name as an action.
    auto topMenu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // WindowShortcut lets a shortcut fire while any control of this window has the focus. The slot
    // checks Offered again, so an entry whose parent menu is off does nothing even when it is
    // triggered by a call.
    auto item = [&](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut, bool enabled,
                    std::function<void()> command) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [a, command = std::move(command)] {
            if (Offered(a) && command) command();
        });
        return a;
    };
    // The handler is read from handlers_ when the entry fires, not when the menu is built.
    // Handlers set after construction therefore take effect, and an unset one does nothing through
    // run().
    auto handler = [this](std::function<void()> MainWindowHandlers::*member) {
        return [this, member] { run(handlers_.*member); };
    };

    // Entries built disabled here are switched on later by the command-state routines through
    // apply(), which finds them by these names.
    QMenu* file = topMenu("mnuFile", QStringLiteral("File"));
    item(file, "mnuOpenImageFile", QStringLiteral("Open Image File"), QKeySequence(QStringLiteral("Ctrl+O")), true,
         handler(&MainWindowHandlers::OpenImageFile));
    item(file, "mnuReloadImage", QStringLiteral("Reload Image"), QKeySequence(QStringLiteral("Ctrl+I")), false,
         handler(&MainWindowHandlers::ReloadImage));
    file->addSeparator();
    item(file, "mnuSaveSourceImage", QStringLiteral("Save Source Image"), QKeySequence(QStringLiteral("Ctrl+S")), false,
         handler(&MainWindowHandlers::SaveSourceImageFromMenu));
    item(file, "mnuSaveMeasuredImage", QStringLiteral("Save MarkUp Image"), QKeySequence(QStringLiteral("Ctrl+M")),
         false, handler(&MainWindowHandlers::SaveMarkUpImageFromMenu));
    file->addSeparator();
    item(file, "mnuDisplaySettings", QStringLiteral("Display Settings"), {}, false,
         handler(&MainWindowHandlers::ShowDisplaySettings));
    file->addSeparator();
    // Exit goes through close(), so closeEvent runs the ShutDown handler, once, as any other close
    // does.
    item(file, "mnuExit", QStringLiteral("Exit"), {}, true, [this] { close(); });

    QMenu* edit = topMenu("mnuEdit", QStringLiteral("Edit"));
    item(edit, "mnuPreferences", QStringLiteral("Preferences"), QKeySequence(QStringLiteral("Ctrl+P")), true,
         [this] { OpenPreferences(); });
    edit->addSeparator();
    // Ctrl+R is also the window's "put back" key in handleKeyPress. That move happens only while
    // this entry is not offered.
    item(edit, "mnuReCalculateMeasurement", QStringLiteral("ReCalculate Measurement"),
         QKeySequence(QStringLiteral("Ctrl+R")), false, [this] { grading_.ReCalculateMeasurement(); });
    // While they are offered, eventFilter keeps Ctrl+V here and Ctrl+A below from the focused
    // control, which would otherwise paste text or select all.
    item(edit, "mnuPasteImageFromClipboard", QStringLiteral("Paste Image From Clipboard"),
         QKeySequence(QStringLiteral("Ctrl+V")), true, handler(&MainWindowHandlers::PasteImage));
    item(edit, "mnuEditResolution", QStringLiteral("Edit Resolution"), QKeySequence(QStringLiteral("Ctrl+E")), true,
         [this] { EditResolution(); });
    edit->addSeparator();
    item(edit, "mnuCancelRapidProcess", QStringLiteral("Cancel Rapid Process"), {}, false,
         handler(&MainWindowHandlers::CancelRapidProcess));
    edit->addSeparator();
    // apply(), action() and isElementEnabled() reach this entry only by this exact object name.
    item(edit, "mnuOpenGradeAdjustemts", QStringLiteral("Open Grade Adjustments"),
         QKeySequence(QStringLiteral("Ctrl+A")), true, [this] { OpenGradeAdjustments(); });

    QMenu* view = topMenu("mnuView", QStringLiteral("View"));
    item(view, "mnuShowToolBox", QStringLiteral("Show Tool Box"), {}, true, [this] { grading_.ShowToolBox(); });
    view->addSeparator();
    item(view, "mnuShowSourceImage", QStringLiteral("Show Source Image"), {}, false,
         [this] { grading_.ShowSourceWindow(); });
    item(view, "mnuHideSourceImage", QStringLiteral("Hide Source Image"), {}, false,
         [this] { grading_.HideSourceWindow(); });
    view->addSeparator();
    // view->addMenu makes View the submenu's parent. Offered therefore checks both the submenu's
    // action and View's before its entries run.
    QMenu* screens = view->addMenu(QStringLiteral("Switch Monitors"));
    screens->setObjectName(QStringLiteral("mnuSwitchScreens"));
    screens->menuAction()->setObjectName(QStringLiteral("mnuSwitchScreens"));
    item(screens, "mnuSwitchMainWindow", QStringLiteral("Switch Main Window"), QKeySequence(QStringLiteral("Ctrl+W")),
         true, handler(&MainWindowHandlers::SwitchMainWindowMonitor));
    item(screens, "mnuSwitchMarkupWindow", QStringLiteral("Switch MarkUp Window"),
         QKeySequence(QStringLiteral("Ctrl+Q")), true, [this] { grading_.SwitchMarkupWindowMonitor(); });

    QMenu* covers = topMenu("mnuCoversAndSheets", QStringLiteral("Covers/Sheets"));
    item(covers, "mnuLoadImage", QStringLiteral("Load Image"), {}, true, handler(&MainWindowHandlers::LoadCoverImage));
    covers->addSeparator();
    item(covers, "mnuAdjustImage", QStringLiteral("Adjust Image"), {}, false,
         handler(&MainWindowHandlers::AdjustImage));

    QMenu* help = topMenu("mnuHelp", QStringLiteral("Help"));
    item(help, "mnuUserManual", QStringLiteral("User Manual"), {}, true, [this] { OpenUserManual(); });
    item(help, "mnuAboutOrvalis", QStringLiteral("About Orvalis"), {}, true, [this] { OpenAboutBox(); });
    help->addSeparator();
    // A set EmailSupport handler replaces the default completely. Without one, the contact is read
    // from the settings on every click, and nothing happens when no URL opener is present.
    item(help, "mnuEmailUs", QStringLiteral("Email Us"), {}, true, [this] {
        if (handlers_.EmailSupport) {
            handlers_.EmailSupport();
            return;
        }
        if (!session_.services.urlOpener) return;
        const SupportContact contact = ReadSupportContact(session_.services.settings);
        session_.services.urlOpener->open(screens::SupportMailUrl(contact.email));
    });
}

// The search is recursive over all of the window's descendants, and the first action with exactly
// this name is returned. An unknown name gives null.
QAction* MainWindow::action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>(name))
        if (a->objectName() == name) return a;
    // Top menus and the submenu: their menu action, found through the menu.
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction();
    return nullptr;
}

// The pressed key is compared as a one-key sequence with each entry's whole shortcut. Only entries
// under the menu bar are searched, and the first offered match in child order wins.
QAction* MainWindow::offeredMenuEntry(QKeyCombination key) const {
    // The key as the shortcut names it: a key of the keypad is the same key.
    const QKeySequence pressed(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    for (QAction* entry : menuBar()->findChildren<QAction*>())
        if (!entry->shortcut().isEmpty() && entry->shortcut() == pressed && Offered(entry)) return entry;
    return nullptr;
}

// Null when no ToolbarPicture has the name. onClick in wirePictures connects to what this returns,
// so the names used there must have been built already.
ToolbarPicture* MainWindow::picture(const QString& name) const {
    return findChild<ToolbarPicture*>(name);
}

// A name is tried first as a menu, so a top menu reports its menu action's state, then as a
// control, then as an action. A name that matches none of them reads as disabled.
bool MainWindow::isElementEnabled(const QString& name) const {
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction()->isEnabled();
    if (auto* w = findChild<QWidget*>(name)) return w->isEnabled();
    if (QAction* a = action(name)) return a->isEnabled();
    return false;
}

// ---- Toolbar ----------------------------------------------------------------------------------------------------

void MainWindow::buildToolbar(QWidget* central) {
    // The toolbar must be built before wirePictures, which finds its pictures and their hints by
    // name.
    auto* frame5 = new QFrame(central);
    frame5->setObjectName(QStringLiteral("Frame5"));
    // Its top lies above the window's top: the strip sits close under the menu bar.
    frame5->setGeometry(twips(60, -75, 6765, 600));
    // Worked example at 15 twips per pixel: imgOpen at left 120, top 120, 360 x 345 twips becomes
    // x 8, y 8, 24 x 23 pixels, with lround on each value.
    for (const PictureSpec& p : kToolbar) {
        const QRect r = twips(p.left, 120, p.width, p.height);
        auto* pic = new ToolbarPicture(QString::fromLatin1(p.name), QString::fromLatin1(p.twins), r.size(), frame5);
        pic->move(r.topLeft());
        // The hint is not shown as a tooltip. It is kept in the "hint" property, and wirePictures
        // shows it in status panel 4 on hover.
        pic->setToolTip({});
        pic->setProperty("hint", QString::fromLatin1(p.hint));
    }
    // Two fixed separator pictures, each 135 x 345 twips, stand between the picture groups.
    for (auto [name, left] : {std::pair{"Image14", 1515}, std::pair{"Image15", 3570}}) {
        auto* sep = new QLabel(frame5);
        sep->setObjectName(QString::fromLatin1(name));
        const QRect r = twips(left, 120, 135, 345);
        sep->setGeometry(r);
        sep->setPixmap(ResourcePicture(QStringLiteral("separator.svg"), r.size()));
    }
    auto* label17 = new QLabel(QStringLiteral("Resl'n"), frame5);
    label17->setObjectName(QStringLiteral("Label17"));
    label17->setGeometry(twips(4470, 195, 520, 240));
    // The box starts at "300" and disabled. EditResolution enables it and gives it the focus
    // unless the window is locked.
    auto* res = new QLineEdit(QStringLiteral("300"), frame5);
    res->setObjectName(QStringLiteral("txtResolution"));
    res->setAlignment(Qt::AlignCenter);
    res->setGeometry(twips(4995, 195, 540, 240));
    res->setEnabled(false);
}

// This must run after buildToolbar and buildResultPanel, since it walks every ToolbarPicture they
// made. imgRP and imgRPPrevious have no "hint" property, so they get no hover hint.
void MainWindow::wirePictures() {
    for (ToolbarPicture* pic : findChildren<ToolbarPicture*>()) {
        const QString name = pic->objectName();
        const QString hint = pic->property("hint").toString();
        if (!hint.isEmpty()) connect(pic, &ToolbarPicture::hovered, this, [this, hint] { showHint(hint); });
        if (kPressShowsD.contains(name))
            connect(pic, &ToolbarPicture::pressed, pic, [pic] { pic->setLook(QLatin1Char('D')); });
        if (kReleaseShowsN.contains(name))
            connect(pic, &ToolbarPicture::released, pic, [pic] { pic->setLook(QLatin1Char('N')); });
    }
    auto onClick = [this](const char* name, std::function<void()> command) {
        connect(picture(QString::fromLatin1(name)), &ToolbarPicture::clicked, this, std::move(command));
    };
    onClick("imgOpen", [this] { run(handlers_.OpenImageFile); });
    onClick("imgReload", [this] { run(handlers_.ReloadImage); });
    onClick("imgPaste", [this] { run(handlers_.PasteImage); });
    onClick("imgPrintCertificate", [this] { grading_.FillCertificate(); });
    onClick("imgReCalculate", [this] { grading_.ReCalculateMeasurement(); });
    onClick("imgTools", [this] { grading_.ShowToolBox(); });
    onClick("imgHelp", [this] { OpenUserManual(); });
    onClick("imgRP", [this] { run(handlers_.NextRapidProcessImage); });
    onClick("imgRPPrevious", [this] { run(handlers_.PreviousRapidProcessImage); });
    // The zoom menu opens on release, never on click.
    ToolbarPicture* zoom = picture(QStringLiteral("imgZoom"));
    // The zoom command gets the button and modifiers of the release, not a click.
    connect(zoom, &ToolbarPicture::released, this, [this, zoom](Qt::MouseButton b, Qt::KeyboardModifiers m) {
        zoom->setLook(QLatin1Char('N'));
        grading_.ShowZoomMenu(b, m);
    });
}

// Panel 3 shows its mark beside the hint in panel 4.
void MainWindow::showHint(const QString& hint) {
    statusPanel(4)->setVisible(true);
    statusPanel(3)->setVisible(true);
    statusPanel(4)->setText(hint);
}

// Over the grade scale (keepPanel4 true) the hint text stays and only the mark is hidden. Over the
// window or a listed frame, both are hidden.
void MainWindow::hideHint(bool keepPanel4) {
    if (!keepPanel4) statusPanel(4)->setVisible(false);
    statusPanel(3)->setVisible(false);
}

}  // namespace orv::shell::ui
