// The imaging kit's regions: the magic wand's flood from a seed pixel, and what is painted from a region.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/image_kit.h"
#include "platform/image_ops.h"
#include "platform/parallel.h"
#include "platform/picture_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv::platform {

using namespace kit;

int64_t PictureRegion::count() const {
    int64_t n = 0;
    for (uint8_t m : mask_) n += m;
    return n;
}

void PictureRegion::invert() {
    for (uint8_t& m : mask_) m = m ? 0 : 1;
}

namespace {

// What a flood leaves in its mask: kTaken for the region's pixels; kNear for a pixel within the tolerance of the
// seed's colour that the region did not reach; 0 for the rest.
constexpr uint8_t kNear = 2, kTaken = 1;

// The painting pass after the flood works in blocks of a fixed number of pixels, written so that the compiler turns
// each block into a few vector instructions; the pixels past the last whole block go one by one.
constexpr int kBlock = 16;

// Marks the pixels of a row within `tolerance` of the seed's channels in every channel with kNear, the others 0.
void MarkNear(const QRgb* __restrict row, uint8_t* __restrict mask, int w, int red, int green, int blue,
              int tolerance) {
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - red) <= tolerance && std::abs(qGreen(p) - green) <= tolerance &&
               std::abs(qBlue(p) - blue) <= tolerance;
    };
    int x = 0;
#if defined(__SSE2__)
    if (tolerance >= 0) {
        // Sixteen pixels at a time: each channel's distance |p - seed| as a byte (two saturating subtractions),
        // compared with the tolerance (a tolerance above 255 admits every distance, as 255 does); a pixel is near
        // when its three colour bytes are.
        const __m128i seed = _mm_set1_epi32(static_cast<int>(qRgb(red, green, blue) & 0xFFFFFFu));
        const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min(tolerance, 255)));
        const __m128i fourthByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        const __m128i allOnes = _mm_set1_epi32(-1);
        const __m128i nearByte = _mm_set1_epi8(static_cast<char>(kNear));
        for (; x + 16 <= w; x += 16) {
            __m128i pixelNear[4];
            for (int k = 0; k < 4; ++k) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4 * k));
                const __m128i distance = _mm_or_si128(_mm_subs_epu8(p, seed), _mm_subs_epu8(seed, p));
                const __m128i within = _mm_cmpeq_epi8(_mm_min_epu8(distance, limit), distance);
                pixelNear[k] = _mm_cmpeq_epi32(_mm_or_si128(within, fourthByte), allOnes);
            }
            const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(pixelNear[0], pixelNear[1]),
                                                  _mm_packs_epi32(pixelNear[2], pixelNear[3]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + x), _mm_and_si128(bytes, nearByte));
        }
    }
#endif
    for (; x < w; ++x) mask[x] = near(row[x]) ? kNear : 0;
}

// Paints a row: `inside` where the mask has kTaken, `outside` elsewhere.
void PaintTaken(const uint8_t* __restrict mask, QRgb* __restrict row, int w, QRgb inside, QRgb outside) {
    int x = 0;
    for (; x + kBlock <= w; x += kBlock)
        for (int k = 0; k < kBlock; ++k) row[x + k] = mask[x + k] == kTaken ? inside : outside;
    for (; x < w; ++x) row[x] = mask[x] == kTaken ? inside : outside;
}

// Searches along a mask row, eight bytes at a time where the machine keeps the first byte lowest in a word.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr bool kLowFirst = std::endian::native == std::endian::little;

uint64_t Word(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The first x in [from, to) whose byte is not `value`; `to` when there is none.
int FirstOther(const uint8_t* row, int from, int to, uint8_t value) {
    int x = from;
    if constexpr (kLowFirst) {
        for (; x + 8 <= to; x += 8)
            if (const uint64_t other = Word(row + x) ^ (kEveryByte * value)) return x + std::countr_zero(other) / 8;
    }
    while (x < to && row[x] == value) ++x;
    return x;
}

// The first x in [from, to) whose byte is `value`; `to` when there is none (a byte of the xor that is zero; the
// lowest flagged byte is always a true one).
int FirstEqual(const uint8_t* row, int from, int to, uint8_t value) {
    int x = from;
    if constexpr (kLowFirst) {
        for (; x + 8 <= to; x += 8) {
            const uint64_t other = Word(row + x) ^ (kEveryByte * value);
            if (const uint64_t zero = (other - kEveryByte) & ~other & (kEveryByte << 7))
                return x + std::countr_zero(zero) / 8;
        }
    }
    while (x < to && row[x] != value) ++x;
    return x;
}

// The start of the run of `value` bytes that holds x (row[x] is `value`).
int RunStart(const uint8_t* row, int x, uint8_t value) {
    if constexpr (kLowFirst) {
        for (; x >= 8; x -= 8)
            if (const uint64_t other = Word(row + x - 8) ^ (kEveryByte * value))
                return x - 8 + (63 - std::countl_zero(other)) / 8 + 1;
    }
    while (x > 0 && row[x - 1] == value) --x;
    return x;
}

// The magic wand's flood, the mask as it leaves it.
PictureRegion Flood(const QImage& picture, int seedX, int seedY, int tolerance,
                    const std::function<void()>& pendingEvents) {
    const QImage src = AsRgb32(picture);
    const int w = src.width(), h = src.height();
    if (seedX < 0 || seedY < 0 || seedX >= w || seedY >= h)
        throw std::invalid_argument("wand seed outside the picture");
    PictureRegion region = PictureRegion::Unset(w, h);  // the colour test below sets every byte
    const QRgb seed = Row(src, seedY)[seedX];
    const int seedRed = qRed(seed), seedGreen = qGreen(seed), seedBlue = qBlue(seed);
    const uchar* bits = src.constBits();
    const qsizetype stride = src.bytesPerLine();
    // The colour test (ColourDistance(p, seed) <= tolerance) is made for every pixel at once, rows on several
    // threads; the fill then reads only the mask, where kNear means "joins when reached".
    ForEachRow(h, pendingEvents, [&](int y) {
        MarkNear(reinterpret_cast<const QRgb*>(bits + y * stride), region.row(y), w, seedRed, seedGreen, seedBlue,
                 tolerance);
    });
    // Scanline flood fill: each stack entry is a pixel known to join; its whole run along the row is taken at once.
    // The region is the connected set whatever the order of the fill.
    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(seedX, seedY);
    for (uint32_t popped = 1; !stack.empty(); ++popped) {
        if (pendingEvents && popped % 256 == 0) pendingEvents();
        const auto [sx, y] = stack.back();
        stack.pop_back();
        uint8_t* taken = region.row(y);
        if (taken[sx] != kNear) continue;
        const int x0 = RunStart(taken, sx, kNear);
        const int x1 = FirstOther(taken, sx, w, kNear) - 1;
        std::fill(taken + x0, taken + x1 + 1, kTaken);
        // In the rows above and below, the first pixel of each run of joining pixels over [x0, x1].
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            const uint8_t* next = region.row(ny);
            for (int x = FirstEqual(next, x0, x1 + 1, kNear); x <= x1;
                 x = FirstEqual(next, FirstOther(next, x, x1 + 1, kNear), x1 + 1, kNear))
                stack.emplace_back(x, ny);
        }
    }
    return region;
}

}  // namespace

PictureRegion MagicWandRegion(const QImage& picture, int seedX, int seedY, int tolerance, WandMode mode,
                              const std::function<void()>& pendingEvents) {
    PictureRegion region = Flood(picture, seedX, seedY, tolerance, pendingEvents);
    const int w = region.width();
    const uint8_t inside = mode == WandMode::Outside ? 0 : 1;
    ForEachBand(
        region.height(), kRowBand,
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                uint8_t* mask = region.row(y);
                for (int x = 0; x < w; ++x) mask[x] = mask[x] == kTaken ? inside : uint8_t(1 - inside);
            }
        },
        pendingEvents);
    return region;
}

void FillRegion(QImage& picture, const PictureRegion& region, QRgb colour) {
    if (picture.isNull()) throw std::invalid_argument("picture has no pixels");
    if (region.width() != picture.width() || region.height() != picture.height())
        throw std::invalid_argument("region and picture differ in size");
    if (picture.format() != QImage::Format_RGB32) picture = AsRgb32(picture);
    colour |= 0xFF000000u;
    const int w = picture.width(), h = picture.height();
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    ForEachBand(h, kRowBand, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
            const uint8_t* mask = region.row(y);
            for (int x = 0; x < w; ++x)
                if (mask[x]) row[x] = colour;
        }
    });
}

namespace {

// Paints the flooded region `inside` and the rest `outside` into `out`, which has the region's size.
void PaintRegion(const PictureRegion& region, QImage& out, QRgb inside, QRgb outside,
                 const std::function<void()>& pendingEvents) {
    inside |= 0xFF000000u;
    outside |= 0xFF000000u;
    const int w = out.width(), h = out.height();
    uchar* bits = out.bits();
    if (!bits) throw std::runtime_error("out of picture memory");
    const qsizetype stride = out.bytesPerLine();
    ForEachRow(h, pendingEvents, [&](int y) {
        PaintTaken(region.row(y), reinterpret_cast<QRgb*>(bits + y * stride), w, inside, outside);
    });
}

}  // namespace

QImage TwoColourRegion(const QImage& picture, int seedX, int seedY, int tolerance, QRgb inside, QRgb outside,
                       const std::function<void()>& pendingEvents) {
    const QImage src = AsRgb32(picture);
    // One region serves both fills: grown again from the filled seed, the second region would also take the
    // neighbours within the tolerance of the fill colour and leave them in their own colours.
    const PictureRegion region = Flood(src, seedX, seedY, tolerance, pendingEvents);
    QImage out = NewPicture(src.width(), src.height());
    PaintRegion(region, out, inside, outside, pendingEvents);
    return out;
}

QImage TwoColourRegion(QImage&& picture, int seedX, int seedY, int tolerance, QRgb inside, QRgb outside,
                       const std::function<void()>& pendingEvents) {
    PictureRegion region = Flood(AsRgb32(picture), seedX, seedY, tolerance, pendingEvents);
    // The painting reads only the region: the picture's own pixels can take the result where nobody else sees them.
    QImage out = std::move(picture);
    if (out.format() != QImage::Format_RGB32 || !out.isDetached()) out = NewPicture(out.width(), out.height());
    PaintRegion(region, out, inside, outside, pendingEvents);
    return out;
}

}  // namespace orv::platform
