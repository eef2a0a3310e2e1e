/*
 * Tests small shell helpers: in-place ascending sorting of 16-bit lists, pauses measured on an
 * injected clock, whether a window object still exists, the Windows edition text, the cursor
 * position without a window, and building and opening mailto links through an injectable URL
 * opener.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "platform/clock.h"
#include "platform/url_opener.h"
#include "shell/services.h"
#include "support/session_fixture.h"

using namespace orv;

// Covers empty and one-element lists, duplicates and both int16_t extremes, for a vector and for a
// QList.
TEST(SortAscending, StableAscendingInPlace) {
    struct Case {
        std::vector<int16_t> in, out;
    };
    const Case cases[] = {
        {{5, 3, 3, 9, 1}, {1, 3, 3, 5, 9}},
        {{}, {}},
        {{7}, {7}},
        {{-2, 32767, -32768, 0}, {-32768, -2, 0, 32767}},
        {{4, 4, 4}, {4, 4, 4}},
    };
    for (Case c : cases) {
        shell::SortAscending(c.in, "L");
        EXPECT_EQ(c.in, c.out);
    }
    QList<int16_t> list{3, 1, 2};
    shell::SortAscending(list, "T");
    EXPECT_EQ(list, (QList<int16_t>{1, 2, 3}));
}

// A pause of 0.2 ms still waits a whole millisecond (1500 becomes 1501), while zero and negative
// pauses wait nothing.
TEST(PauseMs, WaitsOnTheClockAtLeastTheTimeAsked) {
    platform::FakeClock clock;
    shell::PauseMs(&clock, 1500);
    EXPECT_EQ(clock.waitedMs(), 1500);
    shell::PauseMs(&clock, 0.2);
    EXPECT_EQ(clock.waitedMs(), 1501);
    shell::PauseMs(&clock, 0);
    shell::PauseMs(&clock, -5);
    EXPECT_EQ(clock.waitedMs(), 1501);
}

// The QPointer turns null when its object is deleted, so the check becomes false again without
// anything being created.
TEST(IsFormLoaded, FollowsTheWindowsLifeAndNeverCreatesIt) {
    QPointer<QObject> window;
    EXPECT_FALSE(shell::IsFormLoaded(window));
    auto* w = new QObject;
    window = w;
    EXPECT_TRUE(shell::IsFormLoaded(window));
    delete w;
    EXPECT_FALSE(shell::IsFormLoaded(window));
    EXPECT_TRUE(window.isNull());
}

TEST(EditionText, NamesNoWindowsEditionOnThisSystem) {
    const QString text = shell::WindowsVersionText();
    EXPECT_TRUE(text.endsWith(' '));
    EXPECT_FALSE(text.trimmed().isEmpty());
    EXPECT_FALSE(text.contains("Windows"));
}

// With no window, the X and Y helpers give the same values as the position call.
TEST(CursorPosition, ScreenCoordinatesWithoutAWindow) {
    EXPECT_EQ(shell::CursorClientX(nullptr), shell::CursorClientPosition(nullptr).x());
    EXPECT_EQ(shell::CursorClientY(nullptr), shell::CursorClientPosition(nullptr).y());
}

// Spaces must come out as %20, not '+', so the subject decodes back exactly.
TEST(OpenMailTo, BuildsAnEncodedMailtoUrl) {
    const QUrl url = shell::MailToUrl("help@example.org?subject=Orvalis Questions/Support");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QString("mailto"));
    EXPECT_EQ(url.path(), QString("help@example.org"));
    const QString encoded = url.toString(QUrl::FullyEncoded);
    EXPECT_FALSE(encoded.contains(' '));
    EXPECT_FALSE(encoded.contains('+'));
    EXPECT_TRUE(encoded.startsWith("mailto:help@example.org?subject=Orvalis%20Questions"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded), QString("Orvalis Questions/Support"));

    // "#" in a value stays part of it instead of starting a fragment.
    const QUrl hash = shell::MailToUrl("a@b.c?subject=Stamp #1");
    EXPECT_EQ(QUrlQuery(hash).queryItemValue("subject", QUrl::FullyDecoded), QString("Stamp #1"));
    EXPECT_FALSE(hash.hasFragment());

    orv::testing::TempSession session;
    platform::FakeUrlOpener opener;
    session->services.urlOpener = &opener;
    shell::OpenMailTo(*session, "help@example.org?subject=Orvalis Questions/Support");
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls()[0], url);
    session->services.urlOpener = nullptr;
    // With no opener set the call simply returns.
    shell::OpenMailTo(*session, "x@y.z");  // no opener: nothing happens
}
