/*
 * Builds and runs the floating tool box window: a frame of picture buttons laid out from a twip
 * table, each wired to hover, press, release and click handlers that call into the host and the
 * shared session. Every wand handler runs inside a WandRun guard, which counts running handlers in
 * running_. While that count is above zero, closeEvent refuses to close, and unload() only hides
 * the window and sets unloadPending_, so the last guard's destructor deletes it. ApplyToolStates,
 * also reachable through a hidden button, sets the tools' enabled state and picture from the
 * host's markup visibility and the session's grading and covers flags.
 */
#include "finder/ui/tool_box.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "finder/tool_box.h"
#include "platform/colour_chooser.h"
#include "platform/prompter.h"
#include "shell/command_state.h"
#include "shell/picture_save.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::finder::ui {

using shell::ui::ResourcePicture;
using shell::ui::ToolbarPicture;

namespace {

// One tool's layout and looks: its object name, the picture letters it carries, its place and size
// in twips (converted to pixels by twips()) and an optional tooltip.
struct ToolSpec {
    const char* name;
    const char* twins;  // N normal, D pressed, G disabled; the pin's P is its pinned picture
    int left;           // twips within the frame "Tools"
    int top;
    int width;
    int height;
    const char* tooltip;
};

// Seven tools and the pin, created by buildTools in this order. Only the pin is wired to TogglePin
// instead of the press, release and click handlers. Magic Wand 4 has no 'D' picture, so its press
// borrows Magic Wand 3's picture.
const ToolSpec kTools[] = {
    {"imgWand1", "NDG", 180, 360, 345, 345, nullptr},
    {"imgWand2", "NDG", 750, 360, 345, 345, nullptr},
    {"imgWand3", "NDG", 120, 895, 435, 390, nullptr},
    {"imgWand4", "NG", 660, 905, 435, 390, "Magic Wand 4"},
    {"imgSaveSource", "NDG", 120, 1475, 345, 345, nullptr},
    {"imgSaveMeasured", "NDG", 705, 1495, 345, 345, nullptr},
    {"imgChangeColor", "NDG", 120, 2010, 345, 345, "Change Line Color"},
    {"imgPin", "NP", 675, 2040, 315, 315, nullptr},
};

// Outer size of the window, twips.
constexpr int kWidthTwips = 1455;
constexpr int kHeightTwips = 3150;

}  // namespace

// Marks a wand's handler as running for its whole length, so that the user cannot close the window under it; an
// unload asked for meanwhile happens when the outermost handler has returned.
class ToolBox::WandRun {
public:
    // Guards nest: each running handler adds one, so a wand started while another runs keeps the
    // window alive until both have returned.
    explicit WandRun(ToolBox& box) : box_(box) { ++box_.running_; }
    ~WandRun() {
        // deleteLater rather than delete, so the object outlives the handler that is still
        // unwinding on the stack when the count reaches zero.
        if (--box_.running_ == 0 && box_.unloadPending_) box_.deleteLater();
    }
    WandRun(const WandRun&) = delete;
    WandRun& operator=(const WandRun&) = delete;

private:
    ToolBox& box_;
};

// The window flags make it a fixed-size tool window with only a title and a close button.
ToolBox::ToolBox(Session& session, ToolBoxHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      host_(host) {
    setObjectName(QStringLiteral("ToolBox"));
    setWindowTitle(QStringLiteral("Tool Box"));
    // Closing deletes the widget, so an accepted closeEvent ends the window's life; unload relies
    // on this.
    setAttribute(Qt::WA_DeleteOnClose);
    // Tracking delivers move events without a pressed button, and those moves take the tool hint
    // away.
    setMouseTracking(true);
    buildTools();
    // The hidden button through which the grading run and the paste re-apply the tool states.
    auto* enableIcons = new QPushButton(QStringLiteral("Enable Icons"), this);
    enableIcons->setObjectName(QStringLiteral("cmdEnableIcons"));
    enableIcons->setFocusPolicy(Qt::NoFocus);
    enableIcons->hide();
    connect(enableIcons, &QPushButton::clicked, this, [this] { cmdEnableIcons_Click(); });
    // The states are applied at once, so a newly built box matches the current grading and markup
    // state.
    ApplyToolStates();
}

QRect ToolBox::twips(int left, int top, int width, int height) const {
    // Falls back to 15 twips per pixel when the session's figure is zero or negative, so the
    // division below never divides by zero. For example, left 180 at 15 twips per pixel gives
    // pixel 12.
    const double x = session_.shell.ScreenTwipsPerPixelX > 0 ? session_.shell.ScreenTwipsPerPixelX : 15;
    const double y = session_.shell.ScreenTwipsPerPixelY > 0 ? session_.shell.ScreenTwipsPerPixelY : 15;
    return QRect(qRound(left / x), qRound(top / y), qRound(width / x), qRound(height / y));
}

void ToolBox::buildTools() {
    auto* frame = new QGroupBox(QStringLiteral("Tools"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips(75, 120, 1215, 2565));
    frame->setMouseTracking(true);
    // Moves over the frame reach eventFilter, which hides the hint.
    frame->installEventFilter(this);
    frame_ = frame;

    auto* separator = new QLabel(frame);
    separator->setObjectName(QStringLiteral("Image1"));
    separator->setGeometry(twips(60, 1380, 1065, 30));
    separator->setPixmap(ResourcePicture(QStringLiteral("icons/toolSeparator.svg"), separator->size()));
    separator->setMouseTracking(true);
    separator->installEventFilter(this);

    for (const ToolSpec& spec : kTools) {
        const QString name = QString::fromLatin1(spec.name);
        const QRect r = twips(spec.left, spec.top, spec.width, spec.height);
        // The twin letters decide which looks setLook can show. The picture is sized from the
        // table, then moved to its top-left corner.
        auto* pic = new ToolbarPicture(name, QString::fromLatin1(spec.twins), r.size(), frame);
        pic->move(r.topLeft());
        pic->setToolTip(spec.tooltip ? QString::fromLatin1(spec.tooltip) : QString());
        // The hint is built at hover time, so the pin's text follows the pinned flag as it is at
        // that moment.
        connect(pic, &ToolbarPicture::hovered, this,
                [this, name] { host_.ShowToolHint(ToolHint(name, session_.shell.ToolBoxPinned)); });
        // The pin only toggles: it gets no press or release look changes, so its picture changes
        // only through TogglePin.
        if (name == QLatin1String("imgPin")) {
            connect(pic, &ToolbarPicture::clicked, this, [this] { TogglePin(); });
            continue;
        }
        // Pressed, a tool shows its pressed picture; Magic Wand 4 has none and shows Magic Wand 3's normal one.
        connect(pic, &ToolbarPicture::pressed, pic, [this, pic, name] {
            // A tool with a 'D' picture shows it. Magic Wand 4 has none, so it copies the pixmap
            // of a label named imgWand3N, scaled to its own size, and records that in its look
            // property. If no such label is found, its picture stays as it is.
            if (pic->hasTwin(QLatin1Char('D'))) {
                pic->setLook(QLatin1Char('D'));
            } else if (auto* wand3 = frame_->findChild<QLabel*>(QStringLiteral("imgWand3N"))) {
                pic->setPixmap(wand3->pixmap().scaled(pic->size()));
                pic->setProperty("look", QStringLiteral("imgWand3N"));
            }
        });
        connect(pic, &ToolbarPicture::released, pic, [pic] {
            // A disabled tool keeps its grey look after release.
            if (pic->isEnabled()) pic->setLook(QLatin1Char('N'));
        });
        // Each name matches at most one handler, so exactly one handler runs per click.
        connect(pic, &ToolbarPicture::clicked, this, [this, name] {
            if (name == QLatin1String("imgWand1")) RunMagicWand1();
            if (name == QLatin1String("imgWand2")) RunMagicWand2();
            if (name == QLatin1String("imgWand3")) RunMagicWand3();
            if (name == QLatin1String("imgWand4")) RunMagicWand4();
            if (name == QLatin1String("imgSaveSource")) SaveSourceImage();
            if (name == QLatin1String("imgSaveMeasured")) SaveMarkUpImage();
            if (name == QLatin1String("imgChangeColor")) ChangeLineColor();
        });
    }
}

// Returns null when the frame has no tool of that name.
ToolbarPicture* ToolBox::tool(const QString& name) const {
    return frame_->findChild<ToolbarPicture*>(name);
}

void ToolBox::ApplyToolStates() {
    // The fixed size is recomputed each time, so a changed twips-per-pixel figure in the session
    // takes effect.
    setFixedSize(twips(0, 0, kWidthTwips, kHeightTwips).size());
    const bool on = ToolsEnabled(host_.IsMarkupVisible(), session_.grading.GradingCompleted, session_.shell.CoversMode);
    // The enabled flag and the look both follow the one result: every listed tool is either
    // enabled with its normal picture or disabled with its grey one.
    for (const QString& name : shell::ToolBoxIcons()) SetToolIcon(name, on, on);
}

void ToolBox::cmdEnableIcons_Click() {
    ApplyToolStates();
}

void ToolBox::SetToolIcon(const QString& name, bool enabled, bool normalLook) {
    ToolbarPicture* pic = tool(name);
    // Unknown names are ignored.
    if (!pic) return;
    pic->setLook(normalLook ? QLatin1Char('N') : QLatin1Char('G'));
    pic->setEnabled(enabled);
}

// unloadPending_ is set first in both cases, so unloading() reports true at once. While a wand
// runs, the window is only hidden and the last WandRun destructor calls deleteLater. Otherwise
// close() passes closeEvent's check and the delete-on-close attribute removes the window.
void ToolBox::unload() {
    unloadPending_ = true;
    if (running_ > 0) {
        hide();
        return;
    }
    close();
}

bool ToolBox::eventFilter(QObject* watched, QEvent* event) {
    // The frame and the separator (and so a disabled tool above them) take the hint away.
    if (event->type() == QEvent::MouseMove && watched != this) host_.HideToolHint();
    return QWidget::eventFilter(watched, event);
}

void ToolBox::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the window's own margin hide the hint too.
    host_.HideToolHint();
    QWidget::mouseMoveEvent(event);
}

void ToolBox::closeEvent(QCloseEvent* event) {
    // A wand's handler is still at work: closing now would pull the window from under it.
    if (running_ > 0) {
        event->ignore();
        return;
    }
    event->accept();
}

bool ToolBox::refuseWhileZoomed() {
    // Returns true whenever the markup is zoomed, whether or not a prompter exists to show the
    // box.
    if (!session_.markup.MarkupZoomed) return false;
    if (auto* p = session_.services.prompter) p->information(kZoomedTitle, {kZoomedText});
    return true;
}

void ToolBox::RunMagicWand1() {
    ReRunWand([this] { host_.MagicButton1(); });
}

void ToolBox::RunMagicWand3() {
    ReRunWand([this] { host_.MagicButton3(); });
}

// Magic Wands 1 and 3: the markup window keeps its place while the magic button measures again.
void ToolBox::ReRunWand(const std::function<void()>& magicButton) {
    // The refusal comes before the guard is taken, so a refused wand never counts as running.
    if (refuseWhileZoomed()) return;
    WandRun run(*this);
    // Set before the magic button runs and not cleared here.
    session_.grading.WandRerun = true;
    magicButton();
    // Handles are hidden only if a markup window is loaded once the button has returned.
    if (host_.IsMarkupLoaded()) host_.HideHandles();
}

void ToolBox::RunMagicWand4() {
    if (refuseWhileZoomed()) return;
    WandRun run(*this);
    // Wand4Running is true for exactly the length of the cancel call, so code run inside
    // MagicCancel sees the flag set.
    session_.shell.Wand4Running = true;
    host_.MagicCancel();
    session_.shell.Wand4Running = false;
}

void ToolBox::RunMagicWand2() {
    if (refuseWhileZoomed()) return;
    WandRun run(*this);
    host_.MagicWand2();
}

void ToolBox::ChangeLineColor() {
    if (!host_.IsMarkupLoaded()) {
        // Without a loaded markup window there are no lines to recolour, so a blank-titled message
        // appears and no dialog opens.
        if (auto* p = session_.services.prompter) p->plain(QString(), {kNothingToChange});
        return;
    }
    // The dialog is given no colour, so it opens at black: OK without a choice makes the lines black. Cancel leaves
    // the lines as they are.
    std::optional<QColor> colour;
    // Without a colour chooser, colour stays empty and nothing changes; an invalid colour is
    // ignored too. In every case past the loaded check, focus returns to the markup window.
    if (auto* chooser = session_.services.colourChooser) colour = chooser->choose();
    if (colour && colour->isValid()) host_.SetLineColour(*colour);
    host_.FocusMarkupWindow();
}

void ToolBox::SaveSourceImage() {
    // The source save takes picTemp's picture with the bmp-or-jpg filter; the markup save below
    // takes picImage's surface with bmp only.
    shell::SaveImageWithDialog(session_, session_.workspace.picTemp.picture(), SaveSourceFilter(), FileResolution());
}

void ToolBox::SaveMarkUpImage() {
    shell::SaveImageWithDialog(session_, session_.workspace.picImage.surface(), SaveMarkUpFilter(), FileResolution());
}

shell::Dpi ToolBox::FileResolution() const {
    // Gives a default Dpi when the image's resolution is marked unusable.
    return session_.sources.ImageDpiUsable ? session_.sources.ImageDpi : shell::Dpi{};
}

void ToolBox::TogglePin() {
    ToolbarPicture* pin = tool(QStringLiteral("imgPin"));
    // Unpinning resets the picture, clears the flag and docks the box beside the main window.
    // Pinning only sets the picture and the flag and leaves the window where it is. A missing pin
    // picture still flips the flag.
    if (session_.shell.ToolBoxPinned) {
        if (pin) pin->setLook(QLatin1Char('N'));
        session_.shell.ToolBoxPinned = false;
        host_.DockToolBox();
    } else {
        if (pin) pin->setLook(QLatin1Char('P'));
        session_.shell.ToolBoxPinned = true;
    }
}

}  // namespace orv::finder::ui
