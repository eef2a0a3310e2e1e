/*
 * Builds the Grade Adjustments dialog from twips rectangles and keeps the chosen lines in two
 * lists. The visible summary and the hidden List1 are filled together on load, on add and on
 * remove, and List1 is what chosenLines hands over. Every way of closing passes through done(). It
 * emits adjustmentsChosen once per opening, unless UnloadWithoutApplying set exited_ first or the
 * catalog failed to load. The fixed outer size is raised by the growth of the fitted captions,
 * then applied again on show and on each move.
 */
#include "adjustments/ui/adjustments_window.h"

#include <QLabel>
#include <QListWidget>

#include "adjustments/catalog.h"
#include "adjustments/chosen_adjustments.h"
#include "adjustments/ui/twips.h"
#include "shell/screens/ui/screen_windows.h"
#include "shell/session.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::adjustments::ui {

namespace {

// Places a named label with fixed text; callers pass rectangles already turned from twips into
// pixels.
QLabel* Caption(QWidget* parent, const char* name, const char* text, const QRect& place,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setGeometry(place);
    return l;
}

// Single selection lets AddAdjustment and RemoveAdjustment act on the one current item.
QListWidget* List(QWidget* parent, const char* name, const QRect& place) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

}  // namespace

NewGradeAdjustments::NewGradeAdjustments(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session) {
    setObjectName(QStringLiteral("NewGradeAdjustments"));
    setWindowTitle(QStringLiteral("Grade Adjustments"));
    setModal(true);
    // Turns design twips into pixels through the session, so each rectangle below is written in
    // the design's units.
    auto twips = [this](int l, int t, int w, int h) { return TwipsRect(session_, l, t, w, h); };
    // 7125 x 8100 twips is the window's outer size; the hidden twin list lies outside it.
    outerSize_ = twips(0, 0, 7125, 8100).size();
    shell::screens::ui::SetFixedOuterSize(this, outerSize_);

    QLabel* heading = Caption(this, "Label1", "Grade Adjustments", twips(0, 0, 6990, 405), Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    heading->setFont(bold);

    auto* exit = new shell::ui::ClickablePicture(this);
    exit->setObjectName(QStringLiteral("imgExit"));
    exit->setGeometry(twips(6480, 60, 480, 480));
    exit->setScaledContents(true);
    exit->setPixmap(shell::ui::ResourcePicture(QStringLiteral("exit.svg"), exit->size()));
    exit->setToolTip(QStringLiteral("Exit The Program"));
    exit->setCursor(Qt::PointingHandCursor);
    exit->onClick = [this] { imgExit_Click(); };

    Caption(this, "Label2", "Grade Catagory", twips(240, 720, 2835, 195));
    lstGradeCatagory_ = List(this, "lstGradeCatagory", twips(180, 960, 2835, 2985));
    Caption(this, "Label3", "Grade Adjustment", twips(3300, 690, 3495, 255));
    lstGradeAdjustment_ = List(this, "lstGradeAdjustment", twips(3240, 960, 3555, 2985));
    Caption(this, "Label5", "DOUBLE click to add Adjustment", twips(3240, 4020, 3555, 255), Qt::AlignCenter);
    Caption(this, "Label4", "Summary of Adjustments", twips(240, 4200, 1935, 255));
    lstGradeSummary_ = List(this, "lstGradeSummary", twips(180, 4500, 6615, 2790));
    Caption(this, "Label6", "DOUBLE click to remove Adjustment", twips(180, 7320, 6615, 255), Qt::AlignCenter);
    // Placed beyond the 7125-twip width and hidden; it holds the summary's lines row for row.
    list1_ = List(this, "List1", twips(7500, 1140, 4470, 1980));
    list1_->hide();

    // The captions hold their texts in the desktop's fonts, which are larger than the design allowed for: a caption
    // grows to its text, and the window below it.
    outerSize_.rheight() += shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::GrowWindow);
    shell::screens::ui::SetFixedOuterSize(this, outerSize_);

    // Picking a category records its row in SelectedCategoryIndex, which AddAdjustment reads
    // later, and fills the adjustment list.
    connect(lstGradeCatagory_, &QListWidget::currentRowChanged, this,
            [this](int row) { SelectAdjustmentCategory(row); });
    // A double click on an adjustment adds it; on a summary line removes it. (Not "activated": where the desktop
    // activates items by a single click, one click would add.)
    connect(lstGradeAdjustment_, &QListWidget::itemDoubleClicked, this, [this] { AddAdjustment(); });
    connect(lstGradeSummary_, &QListWidget::itemDoubleClicked, this, [this] { RemoveAdjustment(); });
}

bool NewGradeAdjustments::LoadAdjustmentCatalog() {
    // The flag is kept because done() emits only after a successful load: a failed load would
    // otherwise hand over an empty list, and that deletes "AdjGrade.txt".
    catalogLoaded_ = adjustments::LoadAdjustmentCatalog(session_);
    if (!catalogLoaded_) return false;
    for (const AdjustmentCategory& entry : session_.adjustments.catalog) lstGradeCatagory_->addItem(entry.name());
    // Both lists get the saved lines, so closing without changes hands the same lines back.
    for (const QString& line : ReadAdjustmentListFile(session_.paths)) {
        lstGradeSummary_->addItem(line);
        list1_->addItem(line);
    }
    return true;
}

QStringList NewGradeAdjustments::chosenLines() const {
    QStringList lines;
    for (int i = 0; i < list1_->count(); ++i) lines << list1_->item(i)->text();
    return lines;
}

void NewGradeAdjustments::SelectAdjustmentCategory(int row) {
    // A row of -1 (no current item, as when the list is emptied) or one past the end is ignored.
    if (row < 0 || row >= lstGradeCatagory_->count()) return;
    session_.adjustments.SelectedCategoryIndex = static_cast<int16_t>(row);
    FillAdjustmentList(lstGradeCatagory_->item(row)->text());
}

void NewGradeAdjustments::FillAdjustmentList(const QString& category) {
    lstGradeAdjustment_->clear();
    lstGradeAdjustment_->addItems(adjustments::FillAdjustmentList(session_.adjustments.catalog, category));
}

void NewGradeAdjustments::AddAdjustment() {
    // Nothing is added without a chosen adjustment of a listed category.
    QListWidgetItem* chosen = lstGradeAdjustment_->currentItem();
    const int category = session_.adjustments.SelectedCategoryIndex;
    // isSelected is checked too, because a current item need not be selected; the stored category
    // index must also still name a listed row.
    if (!chosen || !chosen->isSelected() || category < 0 || category >= lstGradeCatagory_->count()) return;
    const QString line = AdjustmentLine(lstGradeCatagory_->item(category)->text(), chosen->text());
    lstGradeSummary_->addItem(line);
    list1_->addItem(line);
}

void NewGradeAdjustments::RemoveAdjustment() {
    QListWidgetItem* chosen = lstGradeSummary_->currentItem();
    if (!chosen || !chosen->isSelected()) return;
    const int row = lstGradeSummary_->row(chosen);
    delete lstGradeSummary_->takeItem(row);
    // The two lists hold the same lines in the same order, so the same row goes from List1; the
    // count check skips it when List1 is shorter.
    if (row < list1_->count()) delete list1_->takeItem(row);
}

void NewGradeAdjustments::imgExit_Click() {
    // Goes through the overridden done(), so the exit picture hands the lines over like the close
    // box and Escape.
    done(QDialog::Accepted);
}

void NewGradeAdjustments::UnloadWithoutApplying() {
    // exited_ is set before done(), so the override skips the signal.
    exited_ = true;
    QDialog::done(QDialog::Rejected);
}

void NewGradeAdjustments::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The outer size is applied again once the window is on screen.
    shell::screens::ui::SetFixedOuterSize(this, outerSize_);
}

void NewGradeAdjustments::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The window manager's frame arrives after the window is shown and moves the client area within it.
    shell::screens::ui::SetFixedOuterSize(this, outerSize_);
}

void NewGradeAdjustments::done(int result) {
    if (!exited_) {
        exited_ = true;
        // exited_ is set even after a failed load, so a later done() in the same opening emits
        // nothing either.
        if (catalogLoaded_) emit adjustmentsChosen(chosenLines());
    }
    QDialog::done(result);
}

}  // namespace orv::adjustments::ui
