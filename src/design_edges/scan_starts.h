#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "outer_edges/outer_line_state.h"

namespace orv::design_edges {

// Where the scan lines of one side start: for each row (left, right) or column (top, bottom), the X (Y) of the first
// EdgePointList record of the side lying on it, the list's last record not taken. Built once per side instead of
// searching the list for every scan line.
class ScanStarts {
public:
    ScanStarts(const std::vector<outer_edges::EdgePoint>& list, char side) {
        const bool rows = side == 'L' || side == 'R';
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            const outer_edges::EdgePoint& p = list[i];
            if (p.Side != side) continue;
            const int line = rows ? p.Y : p.X;
            const int value = rows ? p.X : p.Y;
            if (starts_.empty()) first_ = line;
            if (line < first_) {
                starts_.insert(starts_.begin(), size_t(first_ - line), kNone);
                first_ = line;
            }
            const size_t at = size_t(line - first_);
            if (at >= starts_.size()) starts_.resize(at + 1, kNone);
            if (starts_[at] == kNone) starts_[at] = value;
        }
    }

    std::optional<int> at(int line) const {
        if (starts_.empty() || line < first_ || line - first_ >= static_cast<int>(starts_.size())) return std::nullopt;
        const int value = starts_[size_t(line - first_)];
        if (value == kNone) return std::nullopt;
        return value;
    }

private:
    static constexpr int kNone = INT32_MIN;
    int first_ = 0;
    std::vector<int> starts_;
};

}  // namespace orv::design_edges
