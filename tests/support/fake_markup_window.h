/*
 * Stands in for the markup window in tests: each overridden call appends its own name to `calls`
 * and does nothing else, so a test can check which calls were made and in what order.
 */
#pragma once

#include <QStringList>

#include "markup/markup_state.h"

namespace orv::testing {

// A markup window without a window: every call is recorded by name.
class FakeMarkupWindow : public markup::MarkupWindowApi {
public:
    // Entries come in call order; arguments, such as the mouse position given to Picture1_MouseUp,
    // are not recorded.
    QStringList calls;
    void ReposLines_Click() override { calls << "ReposLines_Click"; }
    void ReposLines_GotFocus() override { calls << "ReposLines_GotFocus"; }
    void SetThLinesManual() override { calls << "SetThLinesManual"; }
    void HideHandles() override { calls << "HideHandles"; }
    void ResetBallImages() override { calls << "ResetBallImages"; }
    void Picture1_MouseUp(int, int) override { calls << "Picture1_MouseUp"; }
    void refreshFromState() override { calls << "refreshFromState"; }
    void ShowWindow() override { calls << "ShowWindow"; }
};

}  // namespace orv::testing
