/*
 * Builds the grade scale beside the result: tick marks, grade numbers and words, and a coloured
 * strip whose filled height marks the grade. PlaceGradeMarker turns a grade into the marker's top
 * and height and sets drawn and shown. ScaleAdjustedGrade and TakeGradeOffScale also call the
 * gradeScaleChanged hook so a view can repaint. RenderGradeScale paints from the state alone: only
 * the background until drawn, then ticks and texts, and the strip with its marker only while
 * shown.
 */
#include "grading/grade_scale.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <array>

#include "foundation/colour.h"
#include "foundation/numbers.h"
#include "grading/grading_state.h"

namespace orv::grading {

namespace {

// Colours of the scale picture at its anchor rows; rows between are interpolated linearly.
struct Anchor {
    int row;
    int red;
    int green;
};
// Rows up to 183, and any row past 399, match no segment and keep the default red 0, green 128.
// Example: row 275 lies halfway between 250 and 300, so red is 87 + 0.5 × 61 = 117.5 and green is
// 84 − 0.5 × 31 = 68.5 before ToInt16.
constexpr std::array<Anchor, 6> kAnchors{
    {{183, 0, 128}, {184, 1, 128}, {250, 87, 84}, {300, 148, 53}, {350, 202, 27}, {399, 255, 0}}};

// Index 0 goes with "100" and index n with 100 − 10n; the trailing spaces stand as written.
const char* const kWords[10] = {"Gem  ", "XF", "VF", "F", "VG-F ", "VG   ", "G-VG ", "Good ", "Fair ", "Poor "};

}  // namespace

std::vector<TickMark> GradeScaleTicks(int containerHeight) {
    struct Pass {
        int spacing, x1, x2;
    };
    // Long ticks every 40 pixels (x 25 to 38), medium every 20 (30 to 40) and short every 4 (35 to
    // 42). Each pass starts at its spacing rather than 0, and a row divisible by 40 gets all three
    // overlapping.
    constexpr Pass passes[] = {{40, 25, 38}, {20, 30, 40}, {4, 35, 42}};
    std::vector<TickMark> ticks;
    for (const Pass& pass : passes)
        for (int y = pass.spacing; y <= containerHeight; y += pass.spacing) ticks.push_back({y, pass.x1, pass.x2});
    return ticks;
}

std::vector<ScaleText> GradeScaleTexts(int containerHeight) {
    std::vector<ScaleText> texts;
    // The corner form gives the same 20 × 15 box as the later rows.
    texts.push_back({QStringLiteral("100"), QRect(QPoint(0, 0), QPoint(19, 14)), false});
    texts.push_back({QString::fromLatin1(kWords[0]), QRect(QPoint(5, 0), QPoint(29, 14)), true});
    for (int row = 1; row <= 9; ++row) {
        // Example: row 1 puts "90" and "XF" at y 34; row 9 puts "10" and "Poor " at y 354.
        const int t = 34 + 40 * (row - 1);
        texts.push_back({QString::number(100 - 10 * row), QRect(0, t, 20, 15), false});
        texts.push_back({QString::fromLatin1(kWords[row]), QRect(5, t, 35, 15), true});
    }
    // "0" sits 12 pixels above the container's bottom, whatever its height.
    const int b = containerHeight - 12;
    texts.push_back({QStringLiteral("0"), QRect(0, b, 20, 15), false});
    return texts;
}

QImage GradeScalePicture() {
    QImage img(40, kScaleHeight, QImage::Format_RGB32);
    for (int row = 0; row < kScaleHeight; ++row) {
        int red = 0, green = 128;
        for (size_t i = 1; i < kAnchors.size(); ++i) {
            const Anchor& a = kAnchors[i - 1];
            const Anchor& b = kAnchors[i];
            // A row equal to an anchor belongs to the segment ending there, so t = 1 gives exactly
            // that anchor's colour.
            if (row > a.row && row <= b.row) {
                const double t = double(row - a.row) / (b.row - a.row);
                red = numbers::ToInt16(a.red + t * (b.red - a.red));
                green = numbers::ToInt16(a.green + t * (b.green - a.green));
            }
        }
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
        std::fill(line, line + img.width(), qRgb(red, green, 0));
    }
    return img;
}

GradeScaleLook GradeScaleLook::FromApplication() {
    const QPalette palette = QGuiApplication::palette();
    GradeScaleLook look;
    look.containerBackground = palette.color(QPalette::Window);
    look.text = palette.color(QPalette::WindowText);
    look.stripBackground = palette.color(QPalette::Window);
    look.marker = palette.color(QPalette::Button);
    look.font = QGuiApplication::font();
    // The texts are laid out in 15-pixel rows beside ticks 4 pixels apart.
    look.font.setPixelSize(11);
    return look;
}

void DrawGradeScale(GradeScaleState& scale) {
    scale.drawn = true;
}

void PlaceGradeMarker(GradeScaleState& scale, int16_t grade) {
    // The marker's height is the grade's share of kScaleHeight. markerTop puts its bottom on the
    // strip's bottom, so it grows upward.
    const int16_t h = numbers::ToInt16(grade / 100.0 * kScaleHeight);
    scale.markerHeight = h;
    scale.markerTop = static_cast<int16_t>(kScaleHeight - h);
    DrawGradeScale(scale);
    scale.shown = true;
}

void ScaleAdjustedGrade(GradingState& g, int16_t grade) {
    PlaceGradeMarker(g.scale, grade);
    if (g.hooks.gradeScaleChanged) g.hooks.gradeScaleChanged();
}

void TakeGradeOffScale(GradingState& g) {
    // Returns early so the hook fires only when the scale actually goes from shown to hidden.
    if (!g.scale.shown) return;
    g.scale.shown = false;
    if (g.hooks.gradeScaleChanged) g.hooks.gradeScaleChanged();
}

QImage RenderGradeScale(QSize containerSize, const GradeScaleState& scale, const GradeScaleLook& look) {
    QImage img(containerSize, QImage::Format_RGB32);
    img.fill(look.containerBackground);
    // Until DrawGradeScale has run, the container is only its background.
    if (!scale.drawn) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(look.font);

    const QColor tickColour(ToQRgb(kBlue));
    for (const TickMark& t : GradeScaleTicks(containerSize.height()))
        p.fillRect(QRect(QPoint(t.x1, t.y), QPoint(t.x2, t.y)), tickColour);

    const QRect wordsArea(kWordsLeft, 0, kWordsWidth, kWordsHeight);
    p.setPen(look.text);
    for (const ScaleText& t : GradeScaleTexts(containerSize.height())) {
        if (t.isWord) {
            // Save and restore confine the clip to the words, so the numbers drawn next are not
            // clipped.
            p.save();
            p.setClipRect(wordsArea);
            p.drawText(t.rect.translated(kWordsLeft, 0), Qt::AlignLeft | Qt::AlignTop, t.text);
            p.restore();
        } else {
            p.drawText(t.rect, Qt::AlignRight | Qt::AlignTop, t.text);
        }
    }

    if (scale.shown) {
        const QRect strip(kStripLeft, kStripTop, kStripWidth, kScaleHeight);
        // The clip stays set for the marker too, so neither the picture nor the marker draws
        // outside the strip.
        p.setClipRect(strip);
        p.fillRect(strip, look.stripBackground);
        p.drawImage(QPoint(kStripLeft, kStripTop + kStripPictureTop), GradeScalePicture());
        // A grade of 0 or less gives no marker.
        if (scale.markerHeight > 0)
            p.fillRect(QRect(kStripLeft + kMarkerLeft, kStripTop + scale.markerTop, kMarkerWidth, scale.markerHeight),
                       look.marker);
    }
    return img;
}

}  // namespace orv::grading
