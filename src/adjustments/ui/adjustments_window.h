#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;

namespace orv {
struct Session;
}

namespace orv::adjustments::ui {

// The window "Grade Adjustments": the catalog's categories, the adjustments of the one clicked, and the summary of
// the chosen ones (a double click adds or removes). However it closes (its exit picture, the close box, Escape), it
// hands the chosen lines over once.
class NewGradeAdjustments : public QDialog {
    Q_OBJECT
public:
    NewGradeAdjustments(Session& session, QWidget* parent);

    // The window's load: decodes the catalog and lists its categories, then restores the summary from
    // "AdjGrade.txt". False when the catalog could not be decoded: the lists stay empty and closing the window
    // changes nothing.
    bool LoadAdjustmentCatalog();

    // The chosen lines (the hidden twin list List1), in order.
    QStringList chosenLines() const;

    // The exit picture: hands the lines over and closes.
    void imgExit_Click();
    // Closes without handing anything over (a new picture has taken the adjustments' place).
    void UnloadWithoutApplying();

    // Click on a category, double click on an adjustment, double click on a summary line.
    void SelectAdjustmentCategory(int row);
    void AddAdjustment();
    void RemoveAdjustment();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

signals:
    // The window closes with these chosen lines (imgExit_Click's work follows). Sent once per opening, and not
    // after a failed load.
    void adjustmentsChosen(const QStringList& chosen);

private:
    void FillAdjustmentList(const QString& category);

    Session& session_;
    QSize outerSize_;  // pixels, frame and caption included
    QListWidget* lstGradeCatagory_ = nullptr;
    QListWidget* lstGradeAdjustment_ = nullptr;
    QListWidget* lstGradeSummary_ = nullptr;
    QListWidget* list1_ = nullptr;
    bool catalogLoaded_ = false;
    bool exited_ = false;
};

}  // namespace orv::adjustments::ui
