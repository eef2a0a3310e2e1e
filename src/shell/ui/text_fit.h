#pragma once

class QWidget;

namespace orv::shell::ui {

// What a window does with a text that needs more room than its box gives.
enum class TextRoom {
    // A box too short for its text (a word-wrapped label's lines, a one-line caption's line) grows downward;
    // everything that lies below it in its container moves down as far, and the containers and the window grow
    // with it. A line too wide still steps its font down.
    GrowWindow,
    // The window's size is fixed (the certificate's paper, a window of the design's size): a text its box cannot
    // hold steps its font down until it fits.
    KeepWindow,
};

// Fits every visible text of `window`'s controls to its box at the font the control has: labels and the captions of
// push buttons, check boxes and option buttons. Windows call it once they have placed their controls, and again
// where they lay them out anew. A one-line label that is too wide widens its box away from the side its text is
// aligned to (both ways for a centred text), no further than its container's edge. A text that needs more height
// than its box gives (more lines for a word-wrapped label, a taller line for a one-line caption) takes it as `room`
// says. What still does not fit steps its font down, half a point at a time. Frame titles, pictures and empty texts
// are left as they are. Returns the pixels by which the window grew (none with KeepWindow).
int FitTextsToBoxes(QWidget* window, TextRoom room);

}  // namespace orv::shell::ui
