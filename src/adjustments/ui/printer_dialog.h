#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace orv {
struct Session;
}

namespace orv::adjustments::ui {

// "Orvalis | Select Printer": the installed printers with the current one selected, "Print" and "Cancel". Only
// "Print" (or a double click on a printer) accepts; "Cancel", Escape and the close box cancel the print.
class PrinterDialog : public QDialog {
    Q_OBJECT
public:
    // ListPrinters: `printers` in the system's order; every entry equal to `current` is selected, the later one
    // winning, or the first entry when none is.
    PrinterDialog(Session& session, const QStringList& printers, const QString& current, QWidget* parent);

    // The printer chosen with "Print": the selected entry, or `current` when none is selected.
    QString chosenPrinter() const { return chosen_; }

    void SelectPrinter();
    void CancelPrinting();

private:
    QListWidget* lstPrinters_ = nullptr;
    QString chosen_;
};

}  // namespace orv::adjustments::ui
