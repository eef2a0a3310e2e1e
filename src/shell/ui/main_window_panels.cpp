// The main window's result panel, the Image Drop Box, the notes and the status bar.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextEdit>
#include <QUrl>
#include <cmath>
#include <memory>

#include "shell/ui/main_window.h"
#include "shell/ui/notes_box.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::ui {

namespace {

// A status bar panel that paints its text shortened to the room the bar gives it: in the middle (the picture's name)
// or at its end (panel 5's words, whose tooltip holds them whole). While it keeps its room the bar gives it at least
// the width of its whole text; otherwise it may be squeezed down to an ellipsis. The picture's name keeps its room
// except while a run works (then the step and the processing text take the width of their words); panel 5 keeps it
// only for the processing text, so that the words about marked sides never push the name out.
class FittingPanel : public QLabel {
public:
    FittingPanel(Qt::TextElideMode mode, bool keepRoom, QWidget* parent)
        : QLabel(parent), mode_(mode), keepRoom_(keepRoom) {}
    void setKeepRoom(bool keep) {
        if (keep == keepRoom_) return;
        keepRoom_ = keep;
        updateGeometry();
    }
    QSize minimumSizeHint() const override {
        const QMargins around = contentsMargins();
        // The text's advance in fractions of a pixel, rounded up: a pixel short and the name loses a letter.
        const int least = static_cast<int>(
            std::ceil(QFontMetricsF(font()).horizontalAdvance(keepRoom_ ? text() : QStringLiteral("\u2026"))));
        return {around.left() + around.right() + 2 * margin() + least, QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        painter.drawText(room, static_cast<int>(alignment()), fontMetrics().elidedText(text(), mode_, room.width()));
    }

private:
    Qt::TextElideMode mode_;
    bool keepRoom_;
};

using FileDropHandler = std::function<void(const QStringList&)>;

// The Image Drop Box's drops, shared by the frame and its picture (Image1), which both take them: while the picture
// is enabled (no grading run, which disables it and lets window events run) and no drop taken before waits for the
// end of its handling.
struct FileDrops {
    QWidget* picture = nullptr;
    FileDropHandler onDrop;
    bool pending = false;  // a drop is taken and its handling has not ended

    bool takesDrops() const { return picture->isEnabled() && !pending; }
};

// A drag of files is taken while the drop box takes drops; otherwise its source is told no at once.
void AcceptFileDrag(const FileDrops& drops, QDragMoveEvent* event) {
    if (drops.takesDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Takes the dropped files (their local paths) and hands them to the drop handler from the event loop, once the drop
// event has returned. The handler grades the files and may show boxes; inside the drop event the program the files
// were dragged from would wait for its answer until the last box closed, and a box raised there may never come up.
// From the drop until its handling has ended, a further drop (from another drag source, even one whose drag was
// taken before) is refused at its drop: taken, it could only find this one's run under way and be lost. The handling
// is posted and runs before any later input; should a run have started in between all the same, the drop box's
// rule holds and the files are not taken.
void TakeFileDrop(const std::shared_ptr<FileDrops>& drops, QDropEvent* event) {
    if (!drops->takesDrops()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    if (paths.isEmpty() || !drops->onDrop) return;
    drops->pending = true;
    // Posted to the picture: gone with it, should the window close first.
    QMetaObject::invokeMethod(
        drops->picture,
        [drops, paths] {
            const auto handled = qScopeGuard([&] { drops->pending = false; });
            if (drops->picture->isEnabled()) drops->onDrop(paths);
        },
        Qt::QueuedConnection);
}

// The picture of the Image Drop Box: takes a dropped list of files.
class DropBox : public QLabel {
public:
    DropBox(std::shared_ptr<FileDrops> drops, QWidget* parent) : QLabel(parent), drops_(std::move(drops)) {
        drops_->picture = this;
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFileDrag(*drops_, event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFileDrag(*drops_, event); }
    void dropEvent(QDropEvent* event) override { TakeFileDrop(drops_, event); }

private:
    std::shared_ptr<FileDrops> drops_;
};

// The frame "Image Drop Box" takes a drop anywhere in it, as its picture does: the picture shrinks to the thumbnail
// of the picture on show (one pixel for a 1 x 1 picture, a one-pixel line for a long thin one), and a drop beside it
// would otherwise be refused without a word. It takes drops while its picture does.
class DropFrame : public QGroupBox {
public:
    std::shared_ptr<FileDrops> drops = std::make_shared<FileDrops>();

    DropFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFileDrag(*drops, event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFileDrag(*drops, event); }
    void dropEvent(QDropEvent* event) override { TakeFileDrop(drops, event); }
};

QLabel* Caption(const QString& name, const QString& text, QWidget* parent, const QRect& place) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(place);
    return l;
}

// A result box: a framed caption.
QLabel* ValueLabel(const QString& name, QWidget* parent, const QRect& place, const QString& text = {}) {
    QLabel* l = Caption(name, text, parent, place);
    l->setFrameShape(QFrame::Box);
    return l;
}

template <typename Box = QGroupBox>
Box* Group(const QString& name, const QString& caption, QWidget* parent, const QRect& place) {
    auto* g = new Box(caption, parent);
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

    auto* frame9 = Group<DropFrame>(QStringLiteral("Frame9"), QStringLiteral("Image Drop Box"), frame4,
                                    twips(105, 2295, 3225, 2040));
    auto* image1 = new DropBox(frame9->drops, frame9);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(twips(1065, 525, 1035, 1050));
    image1->setScaledContents(true);
    image1->setPixmap(ResourcePicture(QStringLiteral("dropbox.svg"), image1->size()));
    frame9->drops->onDrop = [this](const QStringList& paths) {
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
    if (auto* l = findChild<QLabel*>(label)) {
        l->setText(text);
        // A new text ("Balance H/V" for "Balance V/H") may need more room than the one its box was fitted to.
        FitTextsToBoxes(l->parentWidget(), TextRoom::KeepWindow);
    }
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
    // An outer line on the picture's edge: its margin's box turns red and says why, and the status bar names the sides.
    const char* const sides[] = {"lblLeftSidePercent", "lblRightSidePercent", "lblTopSidePercent",
                                 "lblBottomSidePercent"};
    for (size_t side = 0; side < p.SideOnPictureEdge.size(); ++side) {
        auto* box = findChild<QLabel*>(QString::fromLatin1(sides[side]));
        const bool marked = p.SideOnPictureEdge[side];
        box->setStyleSheet(marked ? QStringLiteral("QLabel { background-color: rgb(255, 0, 0); }") : QString());
        box->setToolTip(marked ? grading::kPictureEdgeToolTip : QString());
    }
    edgeWarning_ = grading::PictureEdgeStatusText(p);
    edgeWarningTip_ = grading::PictureEdgeStatusToolTip(p);
    showPanel5();
}

// ---- Notes and status bar ---------------------------------------------------------------------------------------

void MainWindow::buildNotesAndStatus(QWidget* central) {
    QGroupBox* frame12 =
        Group(QStringLiteral("Frame12"), QStringLiteral("Enter Notes Here"), central, twips(120, 7650, 5445, 1050));
    auto* notes = new NotesTextEdit(frame12);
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
    // The name and the hint share what the other panels leave (FittingPanel says who keeps their room when).
    const int stretch[] = {0, 3, 0, 3, 0};
    for (int i = 1; i <= 5; ++i) {
        QLabel* panel = i == 2   ? new FittingPanel(Qt::ElideMiddle, true, bar)
                        : i == 5 ? new FittingPanel(Qt::ElideRight, false, bar)
                                 : new QLabel(bar);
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
    static_cast<FittingPanel*>(statusPanel(2))->setKeepRoom(!on);
    static_cast<FittingPanel*>(statusPanel(5))->setKeepRoom(on);
    statusPanel(3)->setVisible(on);
    showPanel5();
    if (!on) ShowStep({});
}

void MainWindow::showPanel5() {
    QLabel* panel = statusPanel(5);
    panel->setText(processing_ ? QStringLiteral("Processing...Please Wait") : edgeWarning_);
    // Beside a long picture name the panel may be too narrow for every side's name: the tooltip names them all.
    panel->setToolTip(processing_ ? QString() : edgeWarningTip_);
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

}  // namespace orv::shell::ui
