#pragma once

namespace orv::markup {

// The LineTable, the eight lines of the markup window and the line-end selection.
struct MarkupState {};

}  // namespace orv::markup
