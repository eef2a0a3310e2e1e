#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace orv {
struct Session;
}

// The developers' margin pixel counters behind the markup window's never-shown button "C". No menu, toolbar picture
// or key reaches them; they report nothing.
namespace orv::markup {

// Each counter takes four texts "O=<outer>, I=<inner>" (the hidden corner labels), draws the
// side's outer and inner line in magenta on `picture1` (the markup picture), hides the side's two Line controls,
// counts the pixels between the two lines row by row (left, right) or column by column (top, bottom) in the
// direction RotationSense gives, up to the side's band limit, and returns that count plus the distance between
// the two ends. A text that does not parse is a StepFailure.
int32_t CountLeftMarginPixels(Session& session, QImage& picture1, const QString& lblTL, const QString& lblBL,
                              const QString& lblLt, const QString& lblLb);
int32_t CountRightMarginPixels(Session& session, QImage& picture1, const QString& lblTR, const QString& lblBR,
                               const QString& lblRt, const QString& lblRb);
int32_t CountTopMarginPixels(Session& session, QImage& picture1, const QString& lblTL, const QString& lblTR,
                             const QString& lblLt, const QString& lblRt);
int32_t CountBottomMarginPixels(Session& session, QImage& picture1, const QString& lblBL, const QString& lblBR,
                                const QString& lblLb, const QString& lblRb);

// The Click of the markup window's hidden button "C": the four counters over the hidden corner labels, left,
// right, top, bottom; a counter that fails gives nothing and the next one runs.
std::array<std::optional<int32_t>, 4> Command1_Click(Session& session, QImage& picture1);

}  // namespace orv::markup
