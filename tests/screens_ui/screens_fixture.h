#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "platform/data_codec.h"
#include "platform/fake_prompter.h"
#include "platform/screens.h"
#include "support/session_fixture.h"

namespace orv::shell::screens::ui::testing {

// A fresh session with a scripted prompter, the real codec and a desk described by the test (one 1920 x 1080
// monitor at 15 twips per pixel unless the test says otherwise).
class ScreensFixture : public ::testing::Test {
protected:
    ScreensFixture() {
        screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true, "A")});
        session->services.prompter = &prompter;
        session->services.screens = &screens;
        session->services.codec = &codec;
    }

    void useTwoMonitors() {
        screens.setMonitors({platform::FakeScreenProvider::Monitor(0, 0, 1920, 1080, true, "A"),
                             platform::FakeScreenProvider::Monitor(1920, 0, 1280, 1024, false, "B")});
    }

    // A plain top-level window whose outer size is width x height (by default the main window's 5775 x 10005
    // twips), shown with its outer corner at x, y.
    std::unique_ptr<QWidget> window(int x, int y, int width = 385, int height = 667) {
        auto w = std::make_unique<QWidget>();
        w->resize(width, height);
        w->show();
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        w->resize(width - frame.width(), height - frame.height());
        w->move(x, y);
        return w;
    }

    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    platform::FakeScreenProvider screens;
    platform::DataCodec codec;
};

}  // namespace orv::shell::screens::ui::testing
