#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace orv {
struct Session;
}

namespace orv::adjustments::ui {

// "Orvalis | Select Printer": the installed printers with the current one selected, "Print" and "Cancel". "Print"
// (or a double click on a printer) accepts; "Cancel" and Escape cancel the print; the close box only closes the
// window, and printing goes on with the current printer.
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
    // The window was closed by its close box, neither printer chosen nor printing cancelled.
    bool closedByBox() const { return closedByBox_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* lstPrinters_ = nullptr;
    QString chosen_;
    bool closedByBox_ = false;
};

}  // namespace orv::adjustments::ui
