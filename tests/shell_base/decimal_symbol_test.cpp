/*
 * Tests the start-up check of the regional decimal symbol and its restore at shutdown.
 * CheckDecimalSymbol reads the value from the settings store; only a single comma leads to a
 * question, and answering Yes stores a period and puts the user's comma in userSymbol, which
 * RestoreDecimalSymbol later writes back. No or Cancel ends the program, and a store that cannot
 * be written gives a coded error box. The same file covers ReadRegString and SaveRegString, which
 * the check relies on, and the layout of the coded error box.
 */
#include <gtest/gtest.h>

#include "platform/fake_prompter.h"
#include "platform/settings_store.h"
#include "shell/decimal_symbol.h"
#include "shell/support_contact.h"
#include "support/session_fixture.h"

using namespace orv;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// userSymbol is passed to both the check and the restore; it stays empty unless the check changed
// the stored symbol.
class DecimalSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        session->services.prompter = &prompter;
        session->services.settings = &store;
    }
    void setSymbol(const QString& s) { store.write(shell::kInternationalKey, shell::kDecimalValueName, s); }
    std::optional<QString> symbol() { return store.read(shell::kInternationalKey, shell::kDecimalValueName); }

    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    platform::MemorySettingsStore store;
    QString userSymbol;
};

}  // namespace

// Only an exact single comma asks: a period, an apostrophe and a comma followed by a space all
// pass untouched. With userSymbol empty, the restore succeeds and leaves the last value, ", ", as
// it was.
TEST_F(DecimalSymbolTest, PeriodOrOtherSymbolPassesWithoutQuestion) {
    for (const QString s : {".", "'", ", "}) {
        setSymbol(s);
        EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::Passed);
        EXPECT_TRUE(userSymbol.isEmpty());
        EXPECT_EQ(symbol(), std::optional<QString>(s));
    }
    EXPECT_TRUE(prompter.empty());
    EXPECT_TRUE(shell::RestoreDecimalSymbol(*session, userSymbol));
    EXPECT_EQ(symbol(), std::optional<QString>(", "));
}

// After Yes the store holds a period and userSymbol holds the comma; the restore writes the comma
// back without showing another box.
TEST_F(DecimalSymbolTest, CommaAnsweredYesStoresPeriodAndShutdownRestoresComma) {
    setSymbol(",");
    prompter.script(PromptAnswer::Yes);
    EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::Passed);
    ASSERT_EQ(prompter.count(), 1);
    const auto box = prompter.last();
    EXPECT_EQ(box.title, QString("Regional Decimal Symbol"));
    EXPECT_EQ(box.icon, PromptIcon::None);
    EXPECT_EQ(box.buttons, PromptButtons::YesNoCancel);
    const QStringList expected = {
        "The current Regional Settings for Decimal Symbol is set to a Comma ( , )which is not compatible with "
        "Orvalis 3.",
        "",
        "Do you want Orvalis 3 to change the Decimal Symbol to a Period ( . )which is compatible (Yes/No)",
        "",
        "If you answer 'Yes' Orvalis 3 Will change it now and when Orvalis 3 is Closed",
        "it will be set back to its original setting.",
        "",
        "If you answer 'No' Orvalis 3 will not run and you will have to manually change",
        "the Regional Settings for Decimal Symbol to a Period ( . ) in order for Orvalis 3 to run.",
        "See the User Manual for details.",
    };
    EXPECT_EQ(box.lines, expected);
    EXPECT_EQ(symbol(), std::optional<QString>("."));
    EXPECT_EQ(userSymbol, QString(","));

    EXPECT_TRUE(shell::RestoreDecimalSymbol(*session, userSymbol));
    EXPECT_EQ(symbol(), std::optional<QString>(","));
    EXPECT_EQ(prompter.count(), 1);
}

// No and Cancel give the same result: the question box, then the exit box, with the store still
// holding the comma and nothing kept for the restore.
TEST_F(DecimalSymbolTest, CommaAnsweredNoOrCancelEndsTheProgram) {
    for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
        prompter.clear();
        setSymbol(",");
        prompter.script(answer);
        EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::EndProgram);
        ASSERT_EQ(prompter.count(), 2);
        EXPECT_EQ(prompter.last().title, QString("Exiting Orvalis 3"));
        EXPECT_EQ(prompter.last().lines, QStringList{"Orvalis 3 can not continue. Exiting"});
        EXPECT_EQ(prompter.last().icon, PromptIcon::Information);
        EXPECT_EQ(symbol(), std::optional<QString>(","));
        EXPECT_TRUE(userSymbol.isEmpty());
    }
}

// Yes is answered, but the period cannot be written, so the check returns Locked and shows
// OvlA1486 after the question box.
TEST_F(DecimalSymbolTest, PeriodThatCannotBeStoredLocksWithCodedError) {
    setSymbol(",");
    store.failWrites = true;
    prompter.script(PromptAnswer::Yes);
    EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::Locked);
    ASSERT_EQ(prompter.count(), 2);
    EXPECT_EQ(prompter.last().title, QString("Orvalis OS Error OvlA1486"));
    EXPECT_EQ(prompter.last().icon, PromptIcon::Critical);

    // Restoring at shutdown fails too: "OvlA1487", and shutdown goes on.
    EXPECT_FALSE(shell::RestoreDecimalSymbol(*session, userSymbol));
    EXPECT_EQ(prompter.last().title, QString("Orvalis OS Error OvlA1487"));
}

// The box shows the code three times: in the title, in the first line and in the contact line; its
// last line is the placeholder support line, since the store holds no support entries.
TEST_F(DecimalSymbolTest, CodedErrorBoxLines) {
    shell::ShowCodedError(*session, "OvlA1480");
    const auto box = prompter.last();
    EXPECT_EQ(box.title, QString("Orvalis OS Error OvlA1480"));
    EXPECT_EQ(box.buttons, PromptButtons::OK);
    ASSERT_EQ(box.lines.size(), 3);
    EXPECT_EQ(box.lines[0], QString("Orvalis OS Error: OvlA1480"));
    EXPECT_EQ(box.lines[1], QString("Please Contact Halvern with this error Code 'OvlA1480'"));
    EXPECT_EQ(box.lines[2], shell::PlaceholderSupportContact().supportLine());
}

// A missing value gives an empty string and the "#DOZ152" box, and the check then passes with that
// box as its only one; with no settings store at all the title reads "DOZ152" without the '#',
// which tells the two cases apart.
TEST_F(DecimalSymbolTest, MissingValueShowsHashDoz152AndPasses) {
    EXPECT_EQ(shell::ReadRegString(*session, shell::kInternationalKey, shell::kDecimalValueName), QString());
    EXPECT_EQ(prompter.last().title, QString("Orvalis OS Error #DOZ152"));
    prompter.clear();
    EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::Passed);
    EXPECT_EQ(prompter.titles(), QStringList{"Orvalis OS Error #DOZ152"});

    session->services.settings = nullptr;
    prompter.clear();
    EXPECT_EQ(shell::ReadRegString(*session, "k", "v"), QString());
    EXPECT_EQ(prompter.titles(), QStringList{"Orvalis OS Error DOZ152"});
}

// "*" as the value name stands for the key's default value, which the store keeps under the empty
// name.
TEST_F(DecimalSymbolTest, ValuesAndTheDefaultValue) {
    EXPECT_TRUE(shell::SaveRegString(*session, "Software\\Test\\", "*", "default"));
    EXPECT_EQ(store.read("Software\\Test\\", ""), std::optional<QString>("default"));
    EXPECT_EQ(shell::ReadRegString(*session, "Software\\Test\\", "*"), QString("default"));
    EXPECT_TRUE(shell::SaveRegString(*session, shell::kInternationalKey, shell::kDecimalValueName, "."));
    EXPECT_EQ(shell::ReadRegString(*session, shell::kInternationalKey, shell::kDecimalValueName), QString("."));
    EXPECT_TRUE(prompter.empty());
}

// The first read of "sDecimal" gives the user's locale decimal point; from then on the stored value.
TEST_F(DecimalSymbolTest, StoreStartsWithTheLocaleSymbol) {
    store.setInitialValue(shell::kInternationalKey, shell::kDecimalValueName, ",");
    prompter.script(PromptAnswer::No);
    EXPECT_EQ(shell::CheckDecimalSymbol(*session, userSymbol), shell::DecimalCheckResult::EndProgram);
    EXPECT_EQ(prompter.titles(), (QStringList{"Regional Decimal Symbol", "Exiting Orvalis 3"}));
    EXPECT_FALSE(shell::LocaleDecimalSymbol().isEmpty());
}
