// The imaging kit's median filter.
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/image_ops.h"

#include "platform/image_kit.h"
#include "platform/parallel.h"
#include "platform/picture_memory.h"

namespace orv::platform {

using namespace kit;

namespace {

// The median of each channel over the (2 * radius + 1) square, as stated: the window's values gathered and the
// middle one taken. For any radius; rows on several threads, each band with its own scratch.
void MedianRowsStated(const QImage& src, QImage& out, int radius, int first, int end,
                      const std::function<void()>& pump) {
    const int w = src.width(), h = src.height();
    const int side = 2 * radius + 1;
    const size_t n = size_t(side) * size_t(side);
    std::vector<uint8_t> rs(n), gs(n), bs(n);
    std::vector<const QRgb*> rows(static_cast<size_t>(side));
    for (int y = first; y < end; ++y) {
        if (pump) pump();
        for (int k = 0; k < side; ++k) rows[size_t(k)] = Row(src, std::clamp(y - radius + k, 0, h - 1));
        QRgb* to = Row(out, y);
        for (int x = 0; x < w; ++x) {
            size_t i = 0;
            for (int k = 0; k < side; ++k) {
                const QRgb* row = rows[size_t(k)];
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QRgb p = row[std::clamp(x + dx, 0, w - 1)];
                    rs[i] = uint8_t(qRed(p));
                    gs[i] = uint8_t(qGreen(p));
                    bs[i] = uint8_t(qBlue(p));
                    ++i;
                }
            }
            const auto mid = static_cast<std::ptrdiff_t>(n / 2);
            std::nth_element(rs.begin(), rs.begin() + mid, rs.end());
            std::nth_element(gs.begin(), gs.begin() + mid, gs.end());
            std::nth_element(bs.begin(), bs.begin() + mid, bs.end());
            to[x] = qRgb(rs[size_t(mid)], gs[size_t(mid)], bs[size_t(mid)]);
        }
    }
}

// The 5 x 5 median over whole vectors of bytes: each byte is one channel of one pixel, and a pixel's neighbour is
// four bytes away, so every lane works out its own median. First each column of five is sorted, once per row for
// the five windows that share it; then a network of minimum and maximum operations takes the middle of the 25
// values from the window's five sorted columns. The network sorts the ranks across the columns and then finds the
// middle of the thirteen values that can still be the median, with every comparison left out that the result does
// not need. It was checked on every window of zeros and ones whose columns are sorted; for a network of minima and
// maxima that holds it on every window (the zero-one principle), since the median of thresholded values is the
// thresholded median.
using Pair = std::pair<int, int>;
// Value k of the five in a column.
constexpr std::array<Pair, 9> kSortFive = {{{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}}};
// Value 5 * j + r is rank r (0 the least) of the window's column j (0 the leftmost); the median ends at 12.
constexpr std::array<Pair, 60> kMiddleOfSortedColumns = {{
    {0, 5},   {10, 20}, {10, 15}, {0, 15}, {5, 20},  {5, 15},  {1, 6},   {16, 21}, {11, 21}, {1, 11},
    {6, 21},  {6, 16},  {6, 11},  {2, 7},  {17, 22}, {12, 22}, {12, 17}, {2, 17},  {2, 12},  {7, 22},
    {3, 8},   {18, 23}, {13, 18}, {3, 18}, {3, 13},  {8, 23},  {8, 18},  {8, 13},  {4, 9},   {14, 24},
    {4, 14},  {9, 24},  {9, 19},  {9, 14}, {15, 20}, {11, 16}, {21, 7},  {13, 4},  {15, 11}, {20, 16},
    {21, 12}, {7, 17},  {20, 11}, {7, 12}, {20, 7},  {11, 21}, {16, 7},  {13, 9},  {16, 21}, {7, 12},
    {8, 13},  {4, 9},   {20, 8},  {16, 4}, {21, 3},  {7, 8},   {12, 13}, {16, 7},  {12, 3},  {7, 12},
}};

using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));

// Afterwards `low` holds the lesser and `high` the greater of the two, lane by lane (a byte or a vector of bytes).
// Values pass by reference: a wide vector passed by value would change the calling convention of the plain form.
template <typename V>
[[gnu::always_inline]] inline void Order(V& low, V& high) {
    const V a = low;
    low = a < high ? a : high;
    high = a < high ? high : a;
}

template <const auto& Network, typename V, size_t... I>
[[gnu::always_inline]] inline void ApplyNetwork(V* v, std::index_sequence<I...>) {
    (Order(v[Network[I].first], v[Network[I].second]), ...);
}

template <const auto& Network, typename V>
[[gnu::always_inline]] inline void ApplyNetwork(V* v) {
    ApplyNetwork<Network>(v, std::make_index_sequence<Network.size()>());
}

template <typename V>
[[gnu::always_inline]] inline void LoadBytes(V& v, const uint8_t* from) {
    std::memcpy(&v, from, sizeof v);
}

// The 5 x 5 median of `sizeof(V)` bytes (or one byte) from byte `at` of a row: `sorted` are the five ranks of the
// row's sorted columns, starting two pixels of repeated edge before the row's first.
template <typename V>
[[gnu::always_inline]] inline void MiddleOfWindows(uint8_t* const sorted[5], int at, V& middle) {
    V v[25];
    for (int j = 0; j < 5; ++j)
        for (int r = 0; r < 5; ++r) LoadBytes(v[5 * j + r], sorted[r] + at + 4 * j);
    ApplyNetwork<kMiddleOfSortedColumns>(v);
    middle = v[12];
}

// MiddleOfWindows written to `to + at` with the fourth byte of every pixel 0xFF (`opaque`), as in any RGB32 picture.
template <typename V>
[[gnu::always_inline]] inline void WriteMiddleOfWindows(uint8_t* const sorted[5], int at, const V& opaque,
                                                        uint8_t* to) {
    V middle;
    MiddleOfWindows(sorted, at, middle);
    middle |= opaque;
    std::memcpy(to + at, &middle, sizeof middle);
}

// One row of the 5 x 5 median with vectors of type V: `rows` are the five source rows around it (edge rows
// repeated), `sorted` five scratch rows of (w + 4) * 4 bytes.
template <typename V>
[[gnu::always_inline]] inline void MedianRowFive(const uint8_t* const rows[5], uint8_t* const sorted[5], int w,
                                                 uint8_t* to) {
    const int bytes = 4 * w;
    constexpr int lanes = int(sizeof(V));
    // Each column of five sorted, two pixels in; the two on each side then repeat the edge pixels' columns.
    int i = 0;
    for (; i + lanes <= bytes; i += lanes) {
        V v[5];
        for (int k = 0; k < 5; ++k) LoadBytes(v[k], rows[k] + i);
        ApplyNetwork<kSortFive>(v);
        for (int k = 0; k < 5; ++k) std::memcpy(sorted[k] + 8 + i, &v[k], sizeof v[k]);
    }
    for (; i < bytes; ++i) {
        uint8_t v[5];
        for (int k = 0; k < 5; ++k) v[k] = rows[k][i];
        ApplyNetwork<kSortFive>(v);
        for (int k = 0; k < 5; ++k) sorted[k][8 + i] = v[k];
    }
    for (int k = 0; k < 5; ++k) {
        for (const int pad : {0, 4}) {
            std::memcpy(sorted[k] + pad, sorted[k] + 8, 4);
            std::memcpy(sorted[k] + bytes + 8 + pad, sorted[k] + bytes + 4, 4);
        }
    }
    V opaque;
    for (int p = 0; p < lanes / 4; ++p) {
        const QRgb alpha = 0xFF000000u;
        std::memcpy(reinterpret_cast<uint8_t*>(&opaque) + 4 * p, &alpha, 4);
    }
    int at = 0;
    for (; at + lanes <= bytes; at += lanes) WriteMiddleOfWindows(sorted, at, opaque, to);
    if (at == bytes) return;
    // The last vector overlaps the one before: the bytes both write are the same.
    if (bytes >= lanes) return WriteMiddleOfWindows(sorted, bytes - lanes, opaque, to);
    for (; at < bytes; ++at) MiddleOfWindows(sorted, at, to[at]);
    for (at = 0; at < bytes; at += 4) {
        QRgb pixel;
        std::memcpy(&pixel, to + at, 4);
        pixel |= 0xFF000000u;
        std::memcpy(to + at, &pixel, 4);
    }
}

void MedianRowsFive(const uint8_t* const rows[5], uint8_t* const sorted[5], int w, uint8_t* to) {
    MedianRowFive<Bytes16>(rows, sorted, w, to);
}

#ifdef ORV_WIDE_VECTORS
__attribute__((target("avx2"))) void MedianRowsFiveAvx2(const uint8_t* const rows[5], uint8_t* const sorted[5], int w,
                                                        uint8_t* to) {
    MedianRowFive<Bytes32>(rows, sorted, w, to);
}
#endif

}  // namespace

QImage MedianFilter(const QImage& picture, int radius, const std::function<void()>& pendingEvents) {
    if (radius < 0 || radius > 50) throw std::invalid_argument("median radius outside 0..50");
    const QImage src = AsRgb32(picture);
    if (radius == 0) return src.copy();
    const int w = src.width(), h = src.height();
    QImage out = NewPicture(w, h);
    const std::function<void()> pump = OnCallingThread(pendingEvents);
    if (radius != 2) {
        ForEachBand(
            h, 16, [&](int first, int end) { MedianRowsStated(src, out, radius, first, end, pump); }, pendingEvents);
        return out;
    }
#ifdef ORV_WIDE_VECTORS
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool wide = avx2 && wideVectors.load(std::memory_order_relaxed);
#else
    const bool wide = false;
#endif
    ForEachBand(
        h, 16,
        [&](int first, int end) {
            const size_t rowBytes = (size_t(w) + 4) * 4;
            std::vector<uint8_t> scratch(5 * rowBytes);
            uint8_t* const sorted[5] = {scratch.data(), scratch.data() + rowBytes, scratch.data() + 2 * rowBytes,
                                        scratch.data() + 3 * rowBytes, scratch.data() + 4 * rowBytes};
            for (int y = first; y < end; ++y) {
                if (pump) pump();
                const uint8_t* rows[5];
                for (int k = 0; k < 5; ++k) rows[k] = src.constScanLine(std::clamp(y - 2 + k, 0, h - 1));
                uint8_t* to = out.scanLine(y);
#ifdef ORV_WIDE_VECTORS
                if (wide) {
                    MedianRowsFiveAvx2(rows, sorted, w, to);
                    continue;
                }
#endif
                MedianRowsFive(rows, sorted, w, to);
            }
        },
        pendingEvents);
    return out;
}

}  // namespace orv::platform
