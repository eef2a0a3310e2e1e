#include "design_edges/pixel_runs.h"

#include <QStringList>
#include <cmath>
#include <cstddef>

#include "foundation/numbers.h"
#include "markup/markup_state.h"
#include "shell/session.h"

namespace orv::design_edges {

namespace {

// sum / length rounded to the nearest whole number, half to even, in whole numbers: the same number as the division
// in floating point rounded half to even (a mean of bytes lies below 256, where the division is off by far less
// than the 1 / (2 length) that parts a quotient from a half), without a rounding-mode call per mean.
int16_t RoundedMean(int sum, int length) {
    int quotient = sum / length;
    const int twice = 2 * (sum % length);
    if (twice > length || (twice == length && quotient % 2 != 0)) ++quotient;
    return static_cast<int16_t>(quotient);
}

// The three means; the usual run lengths (2, 4 and 8 pixels) divide by a constant, which costs no division.
SampleColour RoundedMeans(int red, int green, int blue, int length) {
    const auto by = [&](auto constant) {
        return SampleColour{RoundedMean(red, constant), RoundedMean(green, constant), RoundedMean(blue, constant)};
    };
    switch (length) {
        case 2: return by(2);
        case 4: return by(4);
        case 8: return by(8);
        default: return by(length);
    }
}

// Means of the run of `length` pixels from (x, y) in steps of (dx, dy), each the sum divided by the length and
// rounded to a 16-bit whole number, half to even.
SampleColour RunMean(const PixelBuffer& buffer, int length, int x, int y, int dx, int dy) {
    if (length < 1) Fail("run length below 1");
    int red = 0, green = 0, blue = 0;
    const int lastX = x + (length - 1) * dx, lastY = y + (length - 1) * dy;
    if (buffer.contains(x, y) && buffer.contains(lastX, lastY)) {
        // A straight run whose ends are inside lies inside: its pixels are read without a test each.
        const ptrdiff_t rowStep = buffer.height() > 1 ? buffer.row(2) - buffer.row(1) : 0;
        const ptrdiff_t step = ptrdiff_t(dx) * 4 + ptrdiff_t(dy) * rowStep;
        const uint8_t* p = buffer.row(y) + ptrdiff_t(x - 1) * 4;  // B, G, R, X
        for (int i = 0; i < length; ++i, p += step) {
            blue += p[0];
            green += p[1];
            red += p[2];
        }
    } else {
        // Read pixel by pixel, so the first pixel outside fails as it is reached.
        for (int i = 0; i < length; ++i) {
            red += buffer.get(3, x + i * dx, y + i * dy);
            green += buffer.get(2, x + i * dx, y + i * dy);
            blue += buffer.get(1, x + i * dx, y + i * dy);
        }
    }
    return RoundedMeans(red, green, blue, length);
}

// The sample text: the three means joined by commas.
QString TextOf(const SampleColour& c) {
    return QString::number(c.red) + QLatin1Char(',') + QString::number(c.green) + QLatin1Char(',') +
           QString::number(c.blue);
}

}  // namespace

SampleColour Get10AccrossSample(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x,
                                int16_t y) {
    return RunMean(buffer, settings.hsBorderControlH, x, y, 1, 0);
}

SampleColour Get10AccrossRtoLSample(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x,
                                    int16_t y) {
    return RunMean(buffer, settings.hsBorderControlH, x, y, -1, 0);
}

std::optional<SampleColour> Get10UpSample(const PixelBuffer& buffer, shell::MeasurementSettings& settings,
                                          int16_t topOuterY1, RunStatus& status,
                                          const std::function<void()>& showMarkupAgain, int16_t x, int16_t y) {
    if (status.failed()) return std::nullopt;
    try {
        if (settings.hsBorderControlV > topOuterY1) settings.hsBorderControlV = topOuterY1 - 1;
        return RunMean(buffer, settings.hsBorderControlV, x, y, 0, -1);
    } catch (const std::exception&) {
        status.setFailed();
        if (showMarkupAgain) showMarkupAgain();
        return std::nullopt;
    }
}

SampleColour Get10DownSample(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t bottomOuterY1,
                             int pictureHeight, int16_t x, int16_t y) {
    const float d = static_cast<float>(pictureHeight) - static_cast<float>(bottomOuterY1);
    if (d < settings.hsBorderControlV) settings.hsBorderControlV = numbers::ToInt16(static_cast<double>(d) - 1);
    return RunMean(buffer, settings.hsBorderControlV, x, y, 0, 1);
}

SampleColour SampleOf(const std::optional<SampleColour>& sample) {
    if (!sample) Fail("pixel-run sample without three numbers");
    return *sample;
}

QString Get10Accross(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x, int16_t y) {
    return TextOf(Get10AccrossSample(buffer, settings, x, y));
}

QString Get10AccrossRtoL(const PixelBuffer& buffer, const shell::MeasurementSettings& settings, int16_t x, int16_t y) {
    return TextOf(Get10AccrossRtoLSample(buffer, settings, x, y));
}

QString Get10Up(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t topOuterY1, RunStatus& status,
                const std::function<void()>& showMarkupAgain, int16_t x, int16_t y) {
    const std::optional<SampleColour> sample =
        Get10UpSample(buffer, settings, topOuterY1, status, showMarkupAgain, x, y);
    return sample ? TextOf(*sample) : QString();
}

QString Get10Down(const PixelBuffer& buffer, shell::MeasurementSettings& settings, int16_t bottomOuterY1,
                  int pictureHeight, int16_t x, int16_t y) {
    return TextOf(Get10DownSample(buffer, settings, bottomOuterY1, pictureHeight, x, y));
}

SampleColour SplitSample(const QString& sample) {
    const QStringList parts = sample.split(QLatin1Char(','));
    if (parts.size() < 3) Fail("pixel-run sample without three numbers");
    return {numbers::ToInt16(numbers::ParseNumberOrFail(parts[0])),
            numbers::ToInt16(numbers::ParseNumberOrFail(parts[1])),
            numbers::ToInt16(numbers::ParseNumberOrFail(parts[2]))};
}

QString MagicButton1(const WorkPicture& picM1, PixelBuffer& buffer) {
    buffer.load(picM1);
    const int16_t w = numbers::ToInt16(picM1.width() - 1);
    const int16_t h = numbers::ToInt16(picM1.height() - 1);
    double sum = 0;
    double count = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            sum += (buffer.get(1, x, y) + 3.0 * buffer.get(2, x, y) + 2.0 * buffer.get(3, x, y)) / 6;
            count += 1;
        }
    return numbers::GeneralText(numbers::CheckedDivide(sum, count));
}

QString Get10Accross(Session& session, int16_t x, int16_t y) {
    return Get10Accross(session.workspace.pixelBuffer, session.settings, x, y);
}

QString Get10AccrossRtoL(Session& session, int16_t x, int16_t y) {
    return Get10AccrossRtoL(session.workspace.pixelBuffer, session.settings, x, y);
}

QString Get10Up(Session& session, int16_t x, int16_t y) {
    const std::optional<SampleColour> sample = Get10UpSample(session, x, y);
    return sample ? TextOf(*sample) : QString();
}

QString Get10Down(Session& session, int16_t x, int16_t y) {
    return Get10Down(session.workspace.pixelBuffer, session.settings, session.markup.LineTable[markup::BO].Y1,
                     session.workspace.picImage.height(), x, y);
}

QString MagicButton1(Session& session) {
    return MagicButton1(session.workspace.picM1, session.workspace.pixelBuffer);
}

SampleColour Get10AccrossSample(Session& session, int16_t x, int16_t y) {
    return Get10AccrossSample(session.workspace.pixelBuffer, session.settings, x, y);
}

SampleColour Get10AccrossRtoLSample(Session& session, int16_t x, int16_t y) {
    return Get10AccrossRtoLSample(session.workspace.pixelBuffer, session.settings, x, y);
}

std::optional<SampleColour> Get10UpSample(Session& session, int16_t x, int16_t y) {
    return Get10UpSample(
        session.workspace.pixelBuffer, session.settings, session.markup.LineTable[markup::TO].Y1, session.status,
        [&session] { ShowMarkupAgain(session); }, x, y);
}

void ShowMarkupAgain(Session& session) {
    if (session.markup.loaded && session.markup.window) session.markup.window->ShowWindow();
}

SampleColour Get10DownSample(Session& session, int16_t x, int16_t y) {
    return Get10DownSample(session.workspace.pixelBuffer, session.settings, session.markup.LineTable[markup::BO].Y1,
                           session.workspace.picImage.height(), x, y);
}

}  // namespace orv::design_edges
