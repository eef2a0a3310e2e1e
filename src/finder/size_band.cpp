/*
 * Picks the size multiplier from the pixel area; for example, 2000 x 1500 = 3,000,000 falls in the
 * band that gives 2.
 */
#include "finder/size_band.h"

namespace orv::finder {

int SizeFactor(int64_t width, int64_t height) {
    const int64_t area = width * height;
    if (area < 1250000) return 1;
    if (area < 5000000) return 2;
    if (area < 20000000) return 4;
    return 8;
}

}  // namespace orv::finder
