// Presses OK in the Display Settings dialog whenever the program shows it modal (start-up, a grading run, the menu),
// and counts how often it was shown: the dialog waits in its own event loop, where this timer still ticks.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace orv::testing {

class DisplaySettingsPresser {
public:
    DisplaySettingsPresser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("DisplaySettings")) return;
            if (dialog != last_) ++shown;
            last_ = dialog;
            // OK where it is offered, else Apply; a dialog that will not close is closed after a few tries.
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"));
            auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("cmdApply"));
            if (++presses_ > 5)
                dialog->reject();
            else if (ok && ok->isVisible())
                ok->click();
            else if (apply)
                apply->click();
        });
        timer_.start();
    }
    int shown = 0;

private:
    QTimer timer_;
    QPointer<QDialog> last_;
    int presses_ = 0;
};

}  // namespace orv::testing
