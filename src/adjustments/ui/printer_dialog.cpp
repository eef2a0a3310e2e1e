/*
 * Shows a fixed-size modal list of printers with Print and Cancel buttons, laid out from twips
 * converted to pixels. The constructor preselects the entry matching the current printer. Print or
 * a double click stores the selected name and accepts, while Cancel rejects. chosenPrinter and
 * closedByBox report the outcome afterwards.
 */
#include "adjustments/ui/printer_dialog.h"

#include <QCloseEvent>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>

#include "adjustments/ui/twips.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::adjustments::ui {

PrinterDialog::PrinterDialog(Session& session, const QStringList& printers, const QString& current, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      chosen_(current) {
    setObjectName(QStringLiteral("PrinterDialog"));
    setWindowTitle(QStringLiteral("Orvalis | Select Printer"));
    setModal(true);
    // At 15 twips per pixel on both axes, this is 317 by 163 pixels.
    setFixedSize(TwipsRect(session, 0, 0, 4755, 2445).size());

    lstPrinters_ = new QListWidget(this);
    lstPrinters_->setObjectName(QStringLiteral("lstPrinters"));
    lstPrinters_->setGeometry(TwipsRect(session, 210, 180, 4320, 1230));
    lstPrinters_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPrinters_->addItems(printers);
    int selected = -1;
    // A later match replaces an earlier one, so with duplicate names the last one is selected.
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i] == current) selected = i;
    // With no match, the first printer is selected; an empty list leaves no row selected.
    if (selected < 0 && !printers.isEmpty()) selected = 0;
    if (selected >= 0) lstPrinters_->setCurrentRow(selected);

    auto button = [&](const char* name, const char* text, const char* picture, const QRect& place) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        b->setIcon(QIcon(shell::ui::ResourcePicture(QString::fromLatin1(picture), QSize(16, 16))));
        b->setCursor(Qt::ArrowCursor);
        return b;
    };
    QPushButton* ok = button("cmdOkButton", "Print", "ok.svg", TwipsRect(session, 1290, 1740, 1005, 360));
    QPushButton* cancel = button("cmdCancelButton", "Cancel", "cancel.svg", TwipsRect(session, 2460, 1740, 1005, 360));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { SelectPrinter(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelPrinting(); });
    connect(lstPrinters_, &QListWidget::itemDoubleClicked, this, [this] { SelectPrinter(); });
    // Runs after every child widget exists, so all their texts are fitted.
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::GrowWindow);
}

void PrinterDialog::SelectPrinter() {
    const QList<QListWidgetItem*> selected = lstPrinters_->selectedItems();
    // With nothing selected, chosen_ keeps the current printer given to the constructor.
    if (!selected.isEmpty()) chosen_ = selected.front()->text();
    accept();
}

void PrinterDialog::CancelPrinting() {
    reject();
}

void PrinterDialog::closeEvent(QCloseEvent* event) {
    // Tested before the base handler runs; a close that arrives while the window is still shown
    // counts as one made by the close box.
    if (isVisible()) closedByBox_ = true;
    QDialog::closeEvent(event);
}

}  // namespace orv::adjustments::ui
