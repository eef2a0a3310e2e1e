#include "shell/ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "platform/url_opener.h"
#include "shell/screens/about_box.h"
#include "shell/screens/ui/about_box.h"
#include "shell/screens/ui/preferences_dialog.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/support_contact.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

namespace {

// The picture's name in the status bar: where the panel is narrower than the name (a run's step and processing
// text take the room they need), the name is shortened in the middle rather than cut off at its end.
class NamePanel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        return {2 * frameWidth() + fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        painter.drawText(room, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }
};

// The picture of the Image Drop Box: takes a dropped list of files.
class DropBox : public QLabel {
public:
    std::function<void(const QStringList&)> onDrop;

    explicit DropBox(QWidget* parent) : QLabel(parent) { setAcceptDrops(true); }

protected:
    // While disabled (a grading run is under way and lets window events run) nothing is taken.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (isEnabled() && event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (isEnabled() && event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (!isEnabled()) {
            event->ignore();
            return;
        }
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths << url.toLocalFile();
        event->acceptProposedAction();
        if (!paths.isEmpty() && onDrop) onDrop(paths);
    }
};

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
const QStringList kReleaseShowsN = {"imgReload", "imgPaste", "imgReCalculate", "imgTools",
                                    "imgHelp",   "imgRP",    "imgRPPrevious"};

// Surfaces whose pointer movement hides the hint: the window itself and these frames.
const QStringList kHintHidingFrames = {"Frame1", "Frame2", "Frame3",  "Frame4",  "Frame5",
                                       "Frame6", "Frame9", "Frame10", "Frame11", "Frame12"};

QLabel* ValueLabel(const QString& name, QWidget* parent, const QRect& place, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(place);
    return l;
}

QLabel* Caption(const QString& name, const QString& text, QWidget* parent, const QRect& place) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(place);
    return l;
}

// A caption laid out for the designed font may need more room in the desktop's: it grows to its text about its
// own centre (a left-aligned caption to the right), staying inside its frame; when the frame itself is too narrow
// its font steps down until the text fits.
void FitCaptionToText(QLabel* label) {
    const QString text = label->text();
    QWidget* parent = label->parentWidget();
    if (text.isEmpty() || !parent) return;
    const auto needed = [label, &text] { return label->fontMetrics().horizontalAdvance(text) + 2; };
    if (needed() <= label->width()) return;
    const int room = parent->width();
    const int width = std::min(needed(), room);
    QRect r = label->geometry();
    if (label->alignment() & Qt::AlignHCenter) r.setLeft(r.center().x() - width / 2);
    r.setWidth(width);
    if (r.right() >= room) r.moveRight(room - 1);
    if (r.left() < 0) r.moveLeft(0);
    label->setGeometry(r);
    QFont font = label->font();
    while (needed() > label->width() && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

QGroupBox* Group(const QString& name, const QString& caption, QWidget* parent, const QRect& place) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(place);
    g->setMouseTracking(true);
    return g;
}

}  // namespace

const QStringList& MainWindow::ResultValueLabels() {
    static const QStringList labels = {QStringLiteral("lblVorantPlus"),
                                       QStringLiteral("lblAdjGrade"),
                                       QStringLiteral("lblLeftSidePercent"),
                                       QStringLiteral("lblRightSidePercent"),
                                       QStringLiteral("lblTopSidePercent"),
                                       QStringLiteral("lblBottomSidePercent"),
                                       QStringLiteral("lblVH"),
                                       QStringLiteral("lblAvgMM"),
                                       QStringLiteral("lblSpercendt"),
                                       QStringLiteral("lblEdgeRVal"),
                                       QStringLiteral("lblVertMM"),
                                       QStringLiteral("lblHorizMM")};
    return labels;
}

MainWindow::MainWindow(Session& session, GradingServices& grading, QWidget* parent)
    : QMainWindow(parent), session_(session), grading_(grading) {
    InitResources();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Orvalis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainSurface"));
    central->setMouseTracking(true);
    setCentralWidget(central);

    buildMenus();
    buildToolbar(central);
    buildResultPanel(central);
    buildNotesAndStatus(central);
    buildHiddenControls(central);
    wirePictures();
    for (QLabel* label : central->findChildren<QLabel*>())
        if (label->pixmap().isNull() && label->isVisibleTo(this)) FitCaptionToText(label);

    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    connect(timer2_, &QTimer::timeout, this, [this] { run(handlers_.TrackMainWindow); });

    central->installEventFilter(this);
    for (const QString& f : kHintHidingFrames)
        if (auto* w = findChild<QWidget*>(f)) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    scaleContainer_->installEventFilter(this);
    // Ctrl+A opens the grade adjustments even while a text box has the focus (a text box would take it for
    // "select all").
    for (const char* box : {"txtNotes", "txtResolution"})
        findChild<QWidget*>(QString::fromLatin1(box))->installEventFilter(this);

    sizeForEdition(session_.shell.FlatWindows);
}

MainWindow::~MainWindow() = default;

QRect MainWindow::twips(int left, int top, int width, int height) const {
    const double x = std::max<int>(session_.shell.ScreenTwipsPerPixelX, 1);
    const double y = std::max<int>(session_.shell.ScreenTwipsPerPixelY, 1);
    return QRect(static_cast<int>(std::lround(left / x)), static_cast<int>(std::lround(top / y)),
                 static_cast<int>(std::lround(width / x)), static_cast<int>(std::lround(height / y)));
}

void MainWindow::run(const std::function<void()>& handler) {
    if (handler) handler();
}

// ---- Menus ------------------------------------------------------------------------------------------------------

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    bar->setNativeMenuBar(false);

    auto topMenu = [&](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // A menu item runs its command only while its top menu is enabled, so a shortcut cannot reach a command whose
    // menu is switched off.
    auto item = [&](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut, bool enabled,
                    std::function<void()> command) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            a->setShortcut(shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setEnabled(enabled);
        QAction* top = menu->menuAction();
        for (QMenu* p = qobject_cast<QMenu*>(menu->parent()); p; p = qobject_cast<QMenu*>(p->parent()))
            top = p->menuAction();
        connect(a, &QAction::triggered, this, [top, command = std::move(command)] {
            if (top->isEnabled() && command) command();
        });
        return a;
    };
    auto handler = [this](std::function<void()> MainWindowHandlers::*member) {
        return [this, member] { run(handlers_.*member); };
    };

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
    item(file, "mnuExit", QStringLiteral("Exit"), {}, true, [this] { close(); });

    QMenu* edit = topMenu("mnuEdit", QStringLiteral("Edit"));
    item(edit, "mnuPreferences", QStringLiteral("Preferences"), QKeySequence(QStringLiteral("Ctrl+P")), true,
         [this] { OpenPreferences(); });
    edit->addSeparator();
    item(edit, "mnuReCalculateMeasurement", QStringLiteral("ReCalculate Measurement"),
         QKeySequence(QStringLiteral("Ctrl+R")), false, [this] { grading_.ReCalculateMeasurement(); });
    item(edit, "mnuPasteImageFromClipboard", QStringLiteral("Paste Image From Clipboard"),
         QKeySequence(QStringLiteral("Ctrl+V")), true, handler(&MainWindowHandlers::PasteImage));
    item(edit, "mnuEditResolution", QStringLiteral("Edit Resolution"), QKeySequence(QStringLiteral("Ctrl+E")), true,
         [this] { EditResolution(); });
    edit->addSeparator();
    item(edit, "mnuCancelRapidProcess", QStringLiteral("Cancel Rapid Process"), {}, false,
         handler(&MainWindowHandlers::CancelRapidProcess));
    edit->addSeparator();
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
    QMenu* screens = view->addMenu(QStringLiteral("Switch Monitors"));
    screens->setObjectName(QStringLiteral("mnuSwitchScreens"));
    screens->menuAction()->setObjectName(QStringLiteral("mnuSwitchScreens"));
    item(screens, "mnuSwitchMainWindow", QStringLiteral("Switch Main Window"), QKeySequence(QStringLiteral("Ctrl+W")),
         true, [this] {
             if (action(QStringLiteral("mnuSwitchScreens"))->isEnabled()) run(handlers_.SwitchMainWindowMonitor);
         });
    item(screens, "mnuSwitchMarkupWindow", QStringLiteral("Switch MarkUp Window"),
         QKeySequence(QStringLiteral("Ctrl+Q")), true, [this] {
             if (action(QStringLiteral("mnuSwitchScreens"))->isEnabled()) grading_.SwitchMarkupWindowMonitor();
         });

    QMenu* covers = topMenu("mnuCoversAndSheets", QStringLiteral("Covers/Sheets"));
    item(covers, "mnuLoadImage", QStringLiteral("Load Image"), {}, true, handler(&MainWindowHandlers::LoadCoverImage));
    covers->addSeparator();
    item(covers, "mnuAdjustImage", QStringLiteral("Adjust Image"), {}, false,
         handler(&MainWindowHandlers::AdjustImage));

    QMenu* help = topMenu("mnuHelp", QStringLiteral("Help"));
    item(help, "mnuUserManual", QStringLiteral("User Manual"), {}, true, [this] { OpenUserManual(); });
    item(help, "mnuAboutOrvalis", QStringLiteral("About Orvalis"), {}, true, [this] { OpenAboutBox(); });
    help->addSeparator();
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

QAction* MainWindow::action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>(name))
        if (a->objectName() == name) return a;
    // Top menus and the submenu: their menu action, found through the menu.
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction();
    return nullptr;
}

ToolbarPicture* MainWindow::picture(const QString& name) const {
    return findChild<ToolbarPicture*>(name);
}

bool MainWindow::isElementEnabled(const QString& name) const {
    if (auto* m = findChild<QMenu*>(name)) return m->menuAction()->isEnabled();
    if (auto* w = findChild<QWidget*>(name)) return w->isEnabled();
    if (QAction* a = action(name)) return a->isEnabled();
    return false;
}

// ---- Toolbar ----------------------------------------------------------------------------------------------------

void MainWindow::buildToolbar(QWidget* central) {
    auto* frame5 = new QFrame(central);
    frame5->setObjectName(QStringLiteral("Frame5"));
    // Its top lies above the window's top: the strip sits close under the menu bar.
    frame5->setGeometry(twips(60, -75, 6765, 600));
    for (const PictureSpec& p : kToolbar) {
        const QRect r = twips(p.left, 120, p.width, p.height);
        auto* pic = new ToolbarPicture(QString::fromLatin1(p.name), QString::fromLatin1(p.twins), r.size(), frame5);
        pic->move(r.topLeft());
        pic->setToolTip({});
        pic->setProperty("hint", QString::fromLatin1(p.hint));
    }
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
    auto* res = new QLineEdit(QStringLiteral("300"), frame5);
    res->setObjectName(QStringLiteral("txtResolution"));
    res->setAlignment(Qt::AlignCenter);
    res->setGeometry(twips(4995, 195, 540, 240));
    res->setEnabled(false);
}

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
    connect(zoom, &ToolbarPicture::released, this, [this, zoom](Qt::MouseButton b, Qt::KeyboardModifiers m) {
        zoom->setLook(QLatin1Char('N'));
        grading_.ShowZoomMenu(b, m);
    });
}

void MainWindow::showHint(const QString& hint) {
    statusPanel(4)->setVisible(true);
    statusPanel(3)->setVisible(true);
    statusPanel(4)->setText(hint);
}

void MainWindow::hideHint(bool keepPanel4) {
    if (!keepPanel4) statusPanel(4)->setVisible(false);
    statusPanel(3)->setVisible(false);
}

// ---- Result panel -----------------------------------------------------------------------------------------------

void MainWindow::buildResultPanel(QWidget* central) {
    QGroupBox* frame4 =
        Group(QStringLiteral("Frame4"), QStringLiteral("Stamp Metrics"), central, twips(120, 615, 5430, 6960));

    QGroupBox* frame3 = Group(QStringLiteral("Frame3"), QStringLiteral("Vorant"), frame4, twips(105, 315, 1545, 795));
    ValueLabel(QStringLiteral("lblVorantPlus"), frame3, twips(90, 270, 1365, 420));

    QGroupBox* frame10 =
        Group(QStringLiteral("Frame10"), QStringLiteral("Adjusted Grade"), frame4, twips(1785, 315, 1545, 795));
    ValueLabel(QStringLiteral("lblAdjGrade"), frame10, twips(90, 270, 1125, 420));
    auto* image2 = new ClickablePicture(frame10);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(twips(1260, 330, 240, 240));
    image2->setPixmap(ResourcePicture(QStringLiteral("adjust.svg"), image2->size()));
    image2->setToolTip(QStringLiteral("Open Grade Adjustments"));
    image2->onClick = [this] { OpenGradeAdjustments(); };

    QGroupBox* frame6 =
        Group(QStringLiteral("Frame6"), QStringLiteral("Margin Ratios"), frame4, twips(105, 1170, 3225, 1050));
    ValueLabel(QStringLiteral("lblTopSidePercent"), frame6, twips(1155, 240, 915, 255));
    ValueLabel(QStringLiteral("lblLeftSidePercent"), frame6, twips(120, 480, 915, 255));
    ValueLabel(QStringLiteral("lblRightSidePercent"), frame6, twips(2190, 480, 915, 255));
    ValueLabel(QStringLiteral("lblBottomSidePercent"), frame6, twips(1155, 720, 915, 255));

    QGroupBox* frame9 =
        Group(QStringLiteral("Frame9"), QStringLiteral("Image Drop Box"), frame4, twips(105, 2295, 3225, 2040));
    auto* image1 = new DropBox(frame9);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(twips(1065, 525, 1035, 1050));
    image1->setScaledContents(true);
    image1->setPixmap(ResourcePicture(QStringLiteral("dropbox.svg"), image1->size()));
    image1->onDrop = [this](const QStringList& paths) {
        if (handlers_.DropImageFiles) handlers_.DropImageFiles(paths);
    };
    for (auto [name, left] : {std::pair{"imgRPPrevious", 90}, std::pair{"imgRP", 2790}}) {
        const QRect r = twips(left, 825, 300, 300);
        auto* arrow = new ToolbarPicture(QString::fromLatin1(name), QStringLiteral("NDG"), r.size(), frame9);
        arrow->move(r.topLeft());
        arrow->hide();
    }

    QGroupBox* frame11 =
        Group(QStringLiteral("Frame11"), QStringLiteral("Margins"), frame4, twips(105, 4395, 3225, 1050));
    Caption(QStringLiteral("lblBalance"), QStringLiteral("Balance V/H"), frame11, twips(60, 255, 1020, 255));
    ValueLabel(QStringLiteral("lblVH"), frame11, twips(120, 555, 915, 300), QStringLiteral("10"));
    Caption(QStringLiteral("Label9"), QStringLiteral("Avg (mm)"), frame11, twips(1125, 255, 975, 255));
    ValueLabel(QStringLiteral("lblAvgMM"), frame11, twips(1155, 555, 915, 300), QStringLiteral("3.4"));
    Caption(QStringLiteral("Label8"), QStringLiteral("% of Stamp"), frame11, twips(2130, 255, 1035, 255));
    ValueLabel(QStringLiteral("lblSpercendt"), frame11, twips(2190, 555, 915, 300), QStringLiteral("20"));

    QGroupBox* frame2 = Group(QStringLiteral("Frame2"), QStringLiteral("Design"), frame4, twips(105, 5520, 3225, 1305));
    Caption(QStringLiteral("Label19"), QStringLiteral("Edge Ratio"), frame2, twips(60, 240, 1170, 240));
    Caption(QStringLiteral("Label20"), QStringLiteral("(Horiz./Vert.)"), frame2, twips(60, 465, 1170, 240));
    ValueLabel(QStringLiteral("lblEdgeRVal"), frame2, twips(195, 780, 915, 300));
    Caption(QStringLiteral("Label12"), QStringLiteral("Dimensions (mm)"), frame2, twips(1380, 240, 1740, 240));
    Caption(QStringLiteral("Label13"), QStringLiteral("Horiz."), frame2, twips(1380, 495, 855, 240));
    ValueLabel(QStringLiteral("lblHorizMM"), frame2, twips(1380, 780, 855, 300));
    Caption(QStringLiteral("Label18"), QStringLiteral("Vert."), frame2, twips(2280, 495, 855, 240));
    ValueLabel(QStringLiteral("lblVertMM"), frame2, twips(2280, 780, 855, 300));

    QGroupBox* frame1 = Group(QStringLiteral("Frame1"), QStringLiteral("Grade"), frame4, twips(3420, 315, 1905, 6510));
    scaleContainer_ = new QWidget(frame1);
    scaleContainer_->setObjectName(QStringLiteral("picScaleContainer2"));
    scaleContainer_->setGeometry(twips(120, 390, 1755, 6000));
    scaleContainer_->setMouseTracking(true);
    auto* words = new QLabel(scaleContainer_);
    words->setObjectName(QStringLiteral("picWords"));
    words->setGeometry(0, 0, scaleContainer_->width() / 2, scaleContainer_->height());
    auto* bar = new QLabel(scaleContainer_);
    bar->setObjectName(QStringLiteral("picGScale2"));
    bar->setGeometry(scaleContainer_->width() / 2, 0, scaleContainer_->width() - scaleContainer_->width() / 2,
                     scaleContainer_->height());
    auto* scalePicture = new QLabel(bar);
    scalePicture->setObjectName(QStringLiteral("imgGrade2"));
    scalePicture->setGeometry(bar->rect());
    auto* marker = new QFrame(bar);
    marker->setObjectName(QStringLiteral("linGrade2"));
    marker->setFrameShape(QFrame::HLine);
    marker->setGeometry(0, 0, bar->width(), 3);
    marker->hide();
    // The scale's pictures count as the scale for the pointer.
    for (QWidget* part : std::initializer_list<QWidget*>{words, bar, scalePicture, marker})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn by the grade scale; invisible until then.
    scaleContainer_->hide();
}

QString MainWindow::resultText(const QString& label) const {
    if (label == QLatin1String("txtNotes")) return findChild<QTextEdit*>(label)->toPlainText();
    if (auto* l = findChild<QLabel*>(label)) return l->text();
    if (auto* e = findChild<QLineEdit*>(label)) return e->text();
    return {};
}

void MainWindow::setResultText(const QString& label, const QString& text) {
    if (label == QLatin1String("txtNotes")) {
        findChild<QTextEdit*>(label)->setPlainText(text);
        return;
    }
    if (auto* l = findChild<QLabel*>(label)) l->setText(text);
    if (auto* e = findChild<QLineEdit*>(label)) e->setText(text);
}

void MainWindow::ResetResultPanel() {
    for (const QString& l : ResultValueLabels()) setResultText(l, {});
    setResultText(QStringLiteral("txtNotes"), {});
    const QString balance = session_.grading.panel.lblBalance;
    session_.grading.panel.clear();
    session_.grading.panel.lblBalance = balance;
}

void MainWindow::ShowResultPanel(const grading::ResultPanel& p) {
    const std::pair<const char*, const QString*> labels[] = {
        {"lblVorantPlus", &p.lblVorantPlus},
        {"lblAdjGrade", &p.lblAdjGrade},
        {"lblLeftSidePercent", &p.lblLeftSidePercent},
        {"lblRightSidePercent", &p.lblRightSidePercent},
        {"lblTopSidePercent", &p.lblTopSidePercent},
        {"lblBottomSidePercent", &p.lblBottomSidePercent},
        {"lblVH", &p.lblVH},
        {"lblAvgMM", &p.lblAvgMM},
        {"lblSpercendt", &p.lblSpercendt},
        {"lblEdgeRVal", &p.lblEdgeRVal},
        {"lblHorizMM", &p.lblHorizMM},
        {"lblVertMM", &p.lblVertMM},
        {"lblCenteringH", &p.lblCenteringH},
        {"lblCenteringV", &p.lblCenteringV},
        {"lblCenteringOffsetH", &p.lblCenteringOffsetH},
        {"lblCenteringOffsetV", &p.lblCenteringOffsetV},
        {"lblVorant", &p.lblVorant},
    };
    for (const auto& [name, text] : labels) setResultText(QString::fromLatin1(name), *text);
    if (!p.lblBalance.isEmpty()) setResultText(QStringLiteral("lblBalance"), p.lblBalance);
    // A margin read from the picture's edge: its box turns red and says why, and the status bar names the sides.
    const char* const sides[] = {"lblLeftSidePercent", "lblRightSidePercent", "lblTopSidePercent",
                                 "lblBottomSidePercent"};
    for (size_t side = 0; side < p.SideOnPictureEdge.size(); ++side) {
        auto* box = findChild<QLabel*>(QString::fromLatin1(sides[side]));
        const bool marked = p.SideOnPictureEdge[side];
        box->setStyleSheet(marked ? QStringLiteral("QLabel { background-color: rgb(255, 0, 0); }") : QString());
        box->setToolTip(marked ? grading::kPictureEdgeToolTip : QString());
    }
    edgeWarning_ = grading::PictureEdgeStatusText(p);
    showPanel5();
}

void MainWindow::RefreshSettingsControls() {
    const MeasurementSettings& s = session_.settings;
    const std::pair<const char*, int16_t> sliders[] = {{"hsBackToll", s.hsBackToll},
                                                       {"HScroll1", s.HScroll1},
                                                       {"hsBorderControlH", s.hsBorderControlH},
                                                       {"hsBorderControlV", s.hsBorderControlV},
                                                       {"hsGama1", s.hsGama1}};
    for (const auto& [name, value] : sliders) {
        auto* bar = findChild<QScrollBar*>(QString::fromLatin1(name));
        const QSignalBlocker quiet(bar);
        bar->setValue(value);
    }
    const std::pair<const char*, const Slider*> captions[] = {{"lblBToll", &s.HScroll1},
                                                              {"lblBorderControlH", &s.hsBorderControlH},
                                                              {"lblBorderControlV", &s.hsBorderControlV}};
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
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

// ---- Notes and status bar ---------------------------------------------------------------------------------------

void MainWindow::buildNotesAndStatus(QWidget* central) {
    QGroupBox* frame12 =
        Group(QStringLiteral("Frame12"), QStringLiteral("Enter Notes Here"), central, twips(120, 7650, 5445, 1050));
    auto* notes = new QTextEdit(frame12);
    notes->setObjectName(QStringLiteral("txtNotes"));
    notes->setAcceptRichText(false);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setGeometry(twips(120, 300, 5190, 630));

    auto* line = new QFrame(central);
    line->setObjectName(QStringLiteral("Image3"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(twips(0, 8790, 6000, 30));

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // The processing text takes the room it needs; the name and the hint share the rest.
    const int stretch[] = {0, 3, 0, 3, 0};
    for (int i = 1; i <= 5; ++i) {
        auto* panel = i == 2 ? new NamePanel(bar) : new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i == 1 || i == 3) panel->setFixedWidth(12);
        bar->addWidget(panel, stretch[i - 1]);
        panels_ << panel;
    }
    // The step of a grading run stands before the processing text, where the hover hint (hidden during a run) is.
    stepPanel_ = new QLabel(bar);
    stepPanel_->setObjectName(QStringLiteral("StatusBar1Step"));
    stepPanel_->setFrameShape(QFrame::Panel);
    stepPanel_->setFrameShadow(QFrame::Sunken);
    bar->insertWidget(4, stepPanel_, 0);
    stepPanel_->hide();
    // The indicator panel 3 shows a small mark while a hint or the processing text is up.
    panels_[2]->setText(QStringLiteral("\u25CF"));
    panels_[2]->setAlignment(Qt::AlignCenter);
    panels_[2]->hide();
    panels_[4]->hide();
}

QLabel* MainWindow::statusPanel(int panel) const {
    return panels_.value(panel - 1);
}

void MainWindow::ShowProcessing(bool on) {
    processing_ = on;
    statusPanel(3)->setVisible(on);
    showPanel5();
    if (!on) ShowStep({});
}

void MainWindow::showPanel5() {
    QLabel* panel = statusPanel(5);
    panel->setText(processing_ ? QStringLiteral("Processing...Please Wait") : edgeWarning_);
    // Beside a long picture name the panel may be too narrow for every side's name.
    panel->setToolTip(processing_ ? QString() : edgeWarning_);
    panel->setVisible(processing_ || !edgeWarning_.isEmpty());
}

void MainWindow::ShowStep(const QString& step) {
    // The step stands in the hint's place while it shows (a wand's hint stays up from the click that started it),
    // so that the step and the processing text are shown whole; the hint comes back with the end of the steps.
    QLabel* hint = statusPanel(4);
    if (!step.isEmpty() && !stepPanel_->isVisibleTo(this) && hint->isVisibleTo(this)) {
        hint->hide();
        hintHiddenByStep_ = true;
    }
    stepPanel_->setText(step);
    stepPanel_->setVisible(!step.isEmpty());
    if (step.isEmpty() && hintHiddenByStep_) {
        hint->show();
        hintHiddenByStep_ = false;
    }
}

void MainWindow::ShowPictureName(const QString& name) {
    statusPanel(2)->setText(MiddleEllipsis(name, 28));
}

// ---- Hidden settings controls -----------------------------------------------------------------------------------

void MainWindow::buildHiddenControls(QWidget* central) {
    // The settings of the measuring steps: never shown, their values are the MeasurementSettings.
    auto* settingsFrame = new QFrame(central);
    settingsFrame->setObjectName(QStringLiteral("fraMeasurementSettings"));
    settingsFrame->setGeometry(0, 0, 300, 400);
    settingsFrame->hide();
    MeasurementSettings& s = session_.settings;

    int row = 0;
    // A slider with a caption of its own (Slider::caption) shows it in the label named `captionName`.
    auto slider = [&](const char* name, const char* caption, Slider MeasurementSettings::*field,
                      const char* captionName = nullptr) {
        auto* label = new QLabel(captionName ? (s.*field).caption() : QString::fromLatin1(caption), settingsFrame);
        label->setGeometry(0, row, 100, 20);
        auto* bar = new QScrollBar(Qt::Horizontal, settingsFrame);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange((s.*field).min(), (s.*field).max());
        bar->setValue(s.*field);
        bar->setGeometry(100, row, 150, 20);
        row += 24;
        connect(bar, &QScrollBar::valueChanged, this, [this, field](int v) { session_.settings.*field = v; });
        if (captionName) {
            label->setObjectName(QString::fromLatin1(captionName));
            connect(bar, &QScrollBar::valueChanged, label,
                    [this, field, label] { label->setText((session_.settings.*field).caption()); });
        }
        return bar;
    };
    slider("hsBackToll", "Bk Grd Toll", &MeasurementSettings::hsBackToll);
    slider("HScroll1", "", &MeasurementSettings::HScroll1, "lblBToll");
    slider("hsBorderControlH", "", &MeasurementSettings::hsBorderControlH, "lblBorderControlH");
    slider("hsBorderControlV", "", &MeasurementSettings::hsBorderControlV, "lblBorderControlV");
    QScrollBar* gama = slider("hsGama1", "Gama", &MeasurementSettings::hsGama1);
    // Each change of the gamma recomputes picM1 from picTemp.
    connect(gama, &QScrollBar::valueChanged, this,
            [this](int v) { RecomputeGammaPicture(session_.workspace, static_cast<int16_t>(v)); });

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
    connect(white, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtWhiteSetting = t; });
    QLineEdit* ba = text("txtBaAdjust", "", s.txtBaAdjust);
    connect(ba, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtBaAdjust = t; });
    QLineEdit* ia = text("txtIAdjust", "", s.txtIAdjust);
    connect(ia, &QLineEdit::textChanged, this, [this](const QString& t) { session_.settings.txtIAdjust = t; });

    auto check = [&](const char* name, const char* caption, bool value, std::function<void(bool)> store) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), settingsFrame);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(value);
        box->setGeometry(0, row, 250, 20);
        row += 22;
        connect(box, &QCheckBox::toggled, this, std::move(store));
    };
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
    connect(zoom, &QComboBox::activated, this, [this, zoom](int) { grading_.ApplyZoom(zoom->currentText()); });

    // The two developer panels: never shown, and nothing but their own buttons calls these commands.
    auto* used = new QGroupBox(QStringLiteral("Things That Are Used But Hidden"), central);
    used->setObjectName(QStringLiteral("fraUsedButHidden"));
    used->hide();
    auto* unused = new QGroupBox(QStringLiteral("Un-used Things but have code attached"), central);
    unused->setObjectName(QStringLiteral("fraUnusedWithCode"));
    unused->hide();
    int buttonRow = 20;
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
    buttonRow = 20;
    button(unused, "cmdOpenFile", "Open File From Disk", handlers_.OpenFileOld)->hide();
    button(unused, "cmdPasteImage", "Paste From Clipboard", handlers_.PasteImageOld)->hide();
}

// ---- Commands ---------------------------------------------------------------------------------------------------

void MainWindow::OpenPreferences() {
    session_.shell.PreferencesLoading = true;
    auto* dialog = new screens::ui::PreferencesDialog(session_, this);
    session_.shell.PreferencesLoading = false;
    dialog->resetMainWindowPlace = [this] { moveToTwips(480, 360); };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void MainWindow::OpenAboutBox() {
    auto* box = new screens::ui::AboutBox(session_, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void MainWindow::OpenUserManual() {
    // A missing manual or a desktop without a PDF reader shows nothing.
    if (!session_.services.urlOpener) return;
    session_.services.urlOpener->open(
        QUrl::fromLocalFile(session_.paths.resource(QStringLiteral("UserManual/Ovlv3manual.pdf"))));
}

void MainWindow::EditResolution() {
    session_.shell.ResolutionEdited = true;
    auto* res = findChild<QLineEdit*>(QStringLiteral("txtResolution"));
    // A locked window keeps its resolution box off: nothing can be measured with it.
    if (session_.shell.MainWindowLocked) return;
    res->setEnabled(true);
    res->setFocus();
}

void MainWindow::OpenGradeAdjustments() {
    grading_.NewGradeAdjustments();
}

// ---- Command state ----------------------------------------------------------------------------------------------

CommandContext MainWindow::commandContext() const {
    const ToolbarPicture* rp = picture(QStringLiteral("imgRP"));
    return CommandContext::From(session_.shell, rp && !rp->isHidden(), grading_.IsToolBoxLoaded());
}

void MainWindow::apply(const CommandChanges& changes) {
    for (const ElementSetting& c : changes) {
        if (ToolBoxIcons().contains(c.name)) {
            if (grading_.IsToolBoxLoaded() && c.enabled) grading_.SetToolBoxIcon(c.name, *c.enabled, c.look != Look::G);
            continue;
        }
        if (auto* menu = findChild<QMenu*>(c.name)) {
            if (c.enabled) {
                menu->menuAction()->setEnabled(*c.enabled);
                menu->setEnabled(*c.enabled);
            }
            continue;
        }
        if (auto* pic = picture(c.name)) {
            if (c.look == Look::N) pic->setLook(QLatin1Char('N'));
            if (c.look == Look::G) pic->setLook(QLatin1Char('G'));
            if (c.enabled) pic->setEnabled(*c.enabled);
            if (c.visible) pic->setVisible(*c.visible);
            continue;
        }
        if (auto* w = findChild<QWidget*>(c.name)) {
            if (c.enabled) w->setEnabled(*c.enabled);
            if (c.visible) w->setVisible(*c.visible);
            continue;
        }
        if (QAction* a = action(c.name)) {
            if (c.enabled) a->setEnabled(*c.enabled);
            if (c.visible) a->setVisible(*c.visible);
        }
    }
}

void MainWindow::EnableMainCommands() {
    apply(shell::EnableMainCommands(session_.shell, commandContext()));
}
void MainWindow::DisableAllCommands() {
    apply(shell::DisableAllCommands(session_.shell, commandContext()));
}
void MainWindow::DisableImageCommands() {
    apply(shell::DisableImageCommands(session_.shell, commandContext()));
}
void MainWindow::EnableMainTools() {
    apply(shell::EnableMainTools(session_.shell, commandContext()));
}
void MainWindow::LockMainWindow() {
    apply(shell::LockMainWindow(session_.shell, commandContext()));
}
void MainWindow::DisableMenusExceptHelp() {
    apply(shell::DisableMenusExceptHelp(session_.shell, commandContext()));
}

// ---- Place and size ---------------------------------------------------------------------------------------------

TwipsPosition MainWindow::positionTwips() const {
    const QPoint p = frameGeometry().topLeft();
    return {static_cast<int32_t>(p.x()) * session_.shell.ScreenTwipsPerPixelX,
            static_cast<int32_t>(p.y()) * session_.shell.ScreenTwipsPerPixelY};
}

void MainWindow::moveToTwips(int32_t left, int32_t top) {
    const QRect r = twips(left, top, 0, 0);
    move(r.topLeft());
}

void MainWindow::sizeForEdition(bool flatWindows) {
    outerSize_ = (flatWindows ? twips(0, 0, 5880, 10110) : twips(0, 0, 5775, 10005)).size();
    applyOuterSize();
}

void MainWindow::applyOuterSize() {
    screens::ui::SetFixedOuterSize(this, outerSize_);
}

// ---- Window events ----------------------------------------------------------------------------------------------

void MainWindow::handleKeyPress(QKeyEvent* event) {
    // Ctrl directly followed by R puts a lost main window back at a place on the first screen.
    if (event->key() == Qt::Key_R && previousKeyWasCtrl_) {
        moveToTwips(600, 1320);
    }
    previousKeyWasCtrl_ = event->key() == Qt::Key_Control;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key of its controls first: its platform window gets each key once, before the focused
    // control, and after the menu shortcuts have had their turn.
    if (event->type() == QEvent::KeyPress && watched == windowHandle()) {
        handleKeyPress(static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unclaimed, the key goes to the menu's shortcut instead of the text box.
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_A)) return true;
    }
    if (event->type() == QEvent::MouseMove) {
        if (watched == scaleContainer_) {
            // The scale handles its own pointer movement; the frame around it must not see it.
            hideHint(true);
            return true;
        }
        if (watched == centralWidget() || kHintHidingFrames.contains(watched->objectName())) hideHint(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is never refused.
    if (!shutDownDone_) {
        shutDownDone_ = true;
        run(handlers_.ShutDown);
    }
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    if (windowHandle() && !keyWatchInstalled_) {
        windowHandle()->installEventFilter(this);
        keyWatchInstalled_ = true;
    }
    QMainWindow::showEvent(event);
    applyOuterSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame arrives after the window is shown and moves the client area within it.
    applyOuterSize();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) run(handlers_.RefreshDisplay);
    QMainWindow::changeEvent(event);
}

}  // namespace orv::shell::ui
