#include "shell/ui/text_fit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <vector>

namespace orv::shell::ui {

namespace {

constexpr double kFontStep = 0.5;         // points
constexpr double kSmallestPointSize = 1;  // below this a text is not made smaller

const QLabel* TextLabel(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    return label && !label->text().isEmpty() && label->pixmap().isNull() ? label : nullptr;
}

const QAbstractButton* CaptionedButton(const QWidget* w) {
    if (!qobject_cast<const QPushButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
        !qobject_cast<const QRadioButton*>(w))
        return nullptr;
    auto* button = static_cast<const QAbstractButton*>(w);
    return button->text().isEmpty() ? nullptr : button;
}

// How much wider and taller a button must be to hold its caption (text and icon) in the room its style gives it.
QSize ButtonShortfall(const QAbstractButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
    }
    const QRect room = button->style()->subElementRect(contents, &opt, button);
    const QFontMetrics fm = button->fontMetrics();
    QSize caption(fm.horizontalAdvance(button->text()), fm.height());
    if (!button->icon().isNull()) {
        caption.rwidth() += button->iconSize().width() + 4;  // the style's gap between icon and text
        caption.setHeight(std::max(caption.height(), button->iconSize().height()));
    }
    return (caption - room.size()).expandedTo(QSize(0, 0));
}

// How much wider and taller the control must be to hold its text at its font: a word-wrapped label as many lines as
// its text takes at its width (and its longest word), any other text on one line.
QSize Shortfall(const QWidget* w) {
    if (const QLabel* label = TextLabel(w)) {
        const QSize needs = label->wordWrap()
                                ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                : label->sizeHint();
        return (needs - label->size()).expandedTo(QSize(0, 0));
    }
    if (const QAbstractButton* button = CaptionedButton(w)) return ButtonShortfall(button);
    return {};
}

bool StepFontDown(QWidget* w) {
    QFont font = w->font();
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() - kFontStep < kSmallestPointSize) return false;
        font.setPointSizeF(font.pointSizeF() - kFontStep);
    } else {
        if (font.pixelSize() <= 2) return false;
        font.setPixelSize(font.pixelSize() - 1);
    }
    w->setFont(font);
    return true;
}

// A one-line label too narrow for its text widens by `by` away from the side its text is aligned to, both ways when
// it is centred; it reaches no further than its container's edges (past them it would be cut there).
void WidenLabel(QLabel* label, int by) {
    const QWidget* parent = label->parentWidget();
    if (!parent) return;
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    QRect r = label->geometry();
    if (align & Qt::AlignHCenter) {
        r.adjust(-by / 2, 0, by - by / 2, 0);
    } else if (align & Qt::AlignRight) {
        r.adjust(-by, 0, 0, 0);
    } else {
        r.adjust(0, 0, by, 0);
    }
    r.setLeft(std::max(r.left(), 0));
    r.setRight(std::min(r.right(), parent->width() - 1));
    if (r != label->geometry() && r.width() > 0) label->setGeometry(r);
}

// The lowest bottom edge of the controls shown in `container`.
int LowestShown(const QWidget* container, const QWidget* window) {
    int lowest = 0;
    for (const QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisibleTo(window)) lowest = std::max(lowest, child->geometry().bottom() + 1);
    return lowest;
}

// Grows `control` downward by `by` pixels. Whatever stands below it in its container moves down as far; the
// container grows by as much as its lowest control went down, and so on up to the window. The window's growth.
int GrowDownward(QWidget* control, int by, QWidget* window) {
    QWidget* grown = control;
    int growth = by;
    while (growth > 0) {
        if (grown == window) {
            const QSize size = window->size() + QSize(0, growth);
            if (window->minimumSize() == window->maximumSize())
                window->setFixedSize(size);
            else
                window->resize(size);
            return growth;
        }
        QWidget* container = grown->parentWidget();
        const int lowestBefore = LowestShown(container, window);
        const int oldBottom = grown->geometry().bottom() + 1;
        grown->resize(grown->width(), grown->height() + growth);
        for (QWidget* sibling : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != grown && !sibling->isWindow() && sibling->y() >= oldBottom)
                sibling->move(sibling->x(), sibling->y() + growth);
        growth = std::max(0, LowestShown(container, window) - lowestBefore);
        grown = container;
    }
    return 0;
}

}  // namespace

int FitTextsToBoxes(QWidget* window, TextRoom room) {
    if (!window) return 0;
    window->ensurePolished();
    // Top to bottom: a box that grows moves the ones below it before they are looked at.
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->isWindow() && w->window() == window->window() && w->isVisibleTo(window) &&
            (TextLabel(w) || CaptionedButton(w)))
            controls.push_back(w);
    const auto top = [window](const QWidget* w) { return w->mapTo(window, QPoint(0, 0)); };
    std::stable_sort(controls.begin(), controls.end(), [&](const QWidget* a, const QWidget* b) {
        const QPoint pa = top(a), pb = top(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });

    int windowGrowth = 0;
    for (QWidget* w : controls) {
        auto* label = qobject_cast<QLabel*>(w);
        if (label && !label->wordWrap()) WidenLabel(label, Shortfall(w).width());
        if (room == TextRoom::GrowWindow) {
            // Only a longer line needs a wider box: that steps the font; more lines need a taller box.
            while (Shortfall(w).width() > 0 && StepFontDown(w)) {
            }
            if (const int taller = Shortfall(w).height(); taller > 0) windowGrowth += GrowDownward(w, taller, window);
        }
        while (!Shortfall(w).isNull() && StepFontDown(w)) {
        }
    }
    return windowGrowth;
}

}  // namespace orv::shell::ui
