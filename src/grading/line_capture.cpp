/*
 * Draws the eight markup lines onto a picture and places the markup window's sixteen handle balls
 * on their ends. ReadAndDrawLines rounds each Line control's ends into the line's storage and
 * draws it. The left outer line is stored in the outer-edge EdgePointPair, the left inner line in
 * LeftInnerLineCopy, and the rest in the LineTable. PlaceLineHandles then reads the same storage
 * through CurrentLine, so the lines should be read before the balls are placed.
 */
#include "grading/line_capture.h"

#include "foundation/colour.h"
#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "platform/prompter.h"
#include "shell/session.h"

namespace orv::grading {

namespace {

using markup::LineIndex;

// The drawing order and the marker colours the margin scans look for.
constexpr LineIndex kDrawOrder[] = {markup::LO, markup::LI, markup::RO, markup::RI,
                                    markup::TO, markup::TI, markup::BO, markup::BI};

bool IsOuter(int index) {
    return index == markup::LO || index == markup::RO || index == markup::TO || index == markup::BO;
}

// The writable twin of CurrentLine. Both must send each index to the same storage, or the drawn
// lines and the balls placed from CurrentLine would disagree.
LineEnds& CurrentLineStorage(Session& session, int index) {
    if (index == markup::LO) return session.outerEdges.outer.EdgePointPair;
    if (index == markup::LI) return session.grading.LeftInnerLineCopy;
    return session.markup.LineTable[static_cast<size_t>(index)];
}

}  // namespace

LineEnds CurrentLine(const Session& session, int lineIndex) {
    if (lineIndex == markup::LO) return session.outerEdges.outer.EdgePointPair;
    if (lineIndex == markup::LI) return session.grading.LeftInnerLineCopy;
    return session.markup.LineTable[static_cast<size_t>(lineIndex)];
}

void ReadAndDrawLines(Session& session, WorkPicture& target, bool saveAt100) {
    for (LineIndex index : kDrawOrder) {
        const LineF& control = session.markup.Lines[index];
        LineEnds& current = CurrentLineStorage(session, index);
        LineEnds& saved = session.grading.SavedLineTable[index];
        // The pointer-to-member lets one lambda serve all four ends. Each end is stored as soon as
        // it is rounded, so a ToInt16 failure on a later end leaves the earlier ones written.
        auto take = [&](float value, int16_t LineEnds::*field) {
            const int16_t whole = numbers::ToInt16(value);
            current.*field = whole;
            if (saveAt100) saved.*field = whole;
        };
        take(control.X1, &LineEnds::X1);
        take(control.Y1, &LineEnds::Y1);
        take(control.X2, &LineEnds::X2);
        take(control.Y2, &LineEnds::Y2);
        // The line is drawn from the rounded, stored ends rather than the float control values.
        // Green outer and magenta inner lines are exactly what the margin scans count and stop at.
        target.drawLine(current.X1, current.Y1, current.X2, current.Y2, IsOuter(index) ? kGreen : kMagenta);
    }
}

bool DrawLinesOnImage(Session& session) {
    try {
        ReadAndDrawLines(session, session.workspace.picImage, false);
        return true;
    } catch (const std::exception& failure) {
        if (session.services.prompter)
            session.services.prompter->show(QString(), {QString::fromStdString(failure.what())});
        return false;
    }
}

void DrawLinesOnZoom(Session& session) {
    ReadAndDrawLines(session, session.workspace.picZoom, false);
}

void CaptureLines(Session& session) {
    ReadAndDrawLines(session, session.workspace.picImage, true);
}

void PlaceLineHandles(Session& session, int scaleWidth, int scaleHeight, int ballWidth, int ballHeight) {
    using markup::BallPlace;
    auto& places = session.markup.BallPlaces;
    const LineEnds lo = CurrentLine(session, markup::LO), li = CurrentLine(session, markup::LI);
    const LineEnds ro = CurrentLine(session, markup::RO), ri = CurrentLine(session, markup::RI);
    const LineEnds to = CurrentLine(session, markup::TO), ti = CurrentLine(session, markup::TI);
    const LineEnds bo = CurrentLine(session, markup::BO), bi = CurrentLine(session, markup::BI);
    // The top-left corner of a ball flush with the bottom or right edge. For example, scaleHeight
    // 600 with ballHeight 11 gives 589.
    const int bottom = scaleHeight - ballHeight;
    const int right = scaleWidth - ballWidth;
    // Balls are 11 pixels: a vertical line's ball is centred on its x, a horizontal line's on its y.
    places[markup::TOL] = BallPlace{lo.X1 - 5, 0};
    places[markup::BOL] = BallPlace{lo.X2 - 5, bottom};
    places[markup::TIL] = BallPlace{li.X1 - 5, 0};
    places[markup::BIL] = BallPlace{li.X2 - 5, bottom};
    places[markup::TOR] = BallPlace{ro.X1 - 5, 0};
    places[markup::BOR] = BallPlace{ro.X2 - 5, bottom};
    places[markup::TIR] = BallPlace{ri.X1 - 5, 0};
    places[markup::BIR] = BallPlace{ri.X2 - 5, bottom};
    // Horizontal lines' left balls sit at the line's start x. Most right balls sit flush with the
    // right edge; RIT instead ends at its line's X2.
    places[markup::LOT] = BallPlace{to.X1, to.Y1 - 5};
    places[markup::ROT] = BallPlace{right, to.Y2 - 5};
    places[markup::LIT] = BallPlace{ti.X1, ti.Y1 - 5};
    places[markup::RIT] = BallPlace{ti.X2 - ballWidth, ti.Y2 - 5};
    places[markup::LOB] = BallPlace{bo.X1, bo.Y1 - 5};
    places[markup::ROB] = BallPlace{right, bo.Y2 - 5};
    places[markup::LIB] = BallPlace{bi.X1, bi.Y1 - 5};
    places[markup::RIB] = BallPlace{right, bi.Y2 - 5};
    // BallsVisible is set even when no markup window is attached; the refresh happens only when
    // one is.
    session.markup.BallsVisible = true;
    if (session.markup.window) session.markup.window->refreshFromState();
}

}  // namespace orv::grading
