/*
 * Handles string values in the program's settings store, the coded error boxes, and the comma
 * decimal-symbol check run at start-up. Reads and writes go through the store in session.services,
 * and every failure is reported through ShowCodedError, whose box is skipped when there is no
 * prompter. CheckDecimalSymbol must run before RestoreDecimalSymbol: the check fills the caller's
 * userDecimalSymbol with "," only when it stores a period. Restore writes that saved value back at
 * shutdown, and does nothing when the check left it empty.
 */
#include "shell/decimal_symbol.h"

#include <QCoreApplication>
#include <QLocale>

#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "shell/session.h"
#include "shell/support_contact.h"

namespace orv::shell {

using platform::PromptAnswer;
using platform::PromptButtons;

namespace {

// The value name "*" becomes the empty name, which the store treats as the key's default value;
// any other name is passed on unchanged.
QString StoreName(const QString& valueName) {
    return valueName == QLatin1String("*") ? QString() : valueName;
}

}  // namespace

// Three lines: the code, a request quoting the code, and the support line read from the settings
// store.
QStringList CodedErrorLines(Session& session, const QString& code) {
    return {QStringLiteral("Orvalis OS Error: ") + code,
            QStringLiteral("Please Contact Halvern with this error Code '") + code + QLatin1Char('\''),
            ReadSupportContact(session.services.settings).supportLine()};
}

void ShowCodedError(Session& session, const QString& code, const QString& detail) {
    // An empty detail adds no fourth line, so the box shows only the three coded lines.
    ShowCodedError(session, code, detail.isEmpty() ? QStringList() : QStringList{detail});
}

void ShowCodedError(Session& session, const QString& code, const QStringList& details) {
    // Without a prompter no box is shown, and the caller carries on as if one had been dismissed.
    if (!session.services.prompter) return;
    session.services.prompter->critical(QStringLiteral("Orvalis OS Error ") + code,
                                        CodedErrorLines(session, code) + details);
}

QString ReadRegString(Session& session, const QString& key, const QString& valueName) {
    if (!session.services.settings) {
        // Without a store, "DOZ152" is shown without the leading '#'. That keeps it apart from a
        // missing or empty value below.
        ShowCodedError(session, QStringLiteral("DOZ152"));
        return {};
    }
    const std::optional<QString> value = session.services.settings->read(key, StoreName(valueName));
    if (!value || value->isEmpty()) {
        ShowCodedError(session, QStringLiteral("#DOZ152"));
        return {};
    }
    return *value;
}

bool WriteRegString(platform::SettingsStore* store, const QString& key, const QString& valueName,
                    const QString& data) {
    if (!store) return false;
    return store->write(key, StoreName(valueName), data);
}

bool SaveRegString(Session& session, const QString& key, const QString& valueName, const QString& value) {
    return WriteRegString(session.services.settings, key, valueName, value);
}

QStringList DecimalSymbolQuestionLines() {
    return {
        QStringLiteral("The current Regional Settings for Decimal Symbol is set to a Comma ( , )"
                       "which is not compatible with Orvalis 3."),
        QString(),
        QStringLiteral("Do you want Orvalis 3 to change the Decimal Symbol to a Period ( . )"
                       "which is compatible (Yes/No)"),
        QString(),
        QStringLiteral("If you answer 'Yes' Orvalis 3 Will change it now and when Orvalis 3 is Closed"),
        QStringLiteral("it will be set back to its original setting."),
        QString(),
        QStringLiteral("If you answer 'No' Orvalis 3 will not run and you will have to manually change"),
        QStringLiteral("the Regional Settings for Decimal Symbol to a Period ( . ) in order for Orvalis 3 to run."),
        QStringLiteral("See the User Manual for details."),
    };
}

DecimalCheckResult CheckDecimalSymbol(Session& session, QString& userDecimalSymbol) {
    const QString symbol = ReadRegString(session, kInternationalKey, kDecimalValueName);
    QCoreApplication::processEvents();
    // Any value other than exactly "," passes. That includes "." and the empty text returned after
    // a read error, so a failed read never asks the question.
    if (symbol != QLatin1String(",")) return DecimalCheckResult::Passed;

    // Starts as Cancel, so with no prompter the program is told to end.
    PromptAnswer answer = PromptAnswer::Cancel;
    if (session.services.prompter)
        answer = session.services.prompter->plain(kDecimalQuestionTitle, DecimalSymbolQuestionLines(),
                                                  PromptButtons::YesNoCancel);
    // Both No and Cancel end the program.
    if (answer != PromptAnswer::Yes) {
        if (session.services.prompter) session.services.prompter->information(kExitingTitle, {kExitingText});
        return DecimalCheckResult::EndProgram;
    }
    // Set before the write, so a failed write below still leaves "," for RestoreDecimalSymbol to
    // put back.
    userDecimalSymbol = QStringLiteral(",");
    if (SaveRegString(session, kInternationalKey, kDecimalValueName, QStringLiteral(".")))
        return DecimalCheckResult::Passed;
    ShowCodedError(session, QStringLiteral("OvlA1486"));
    return DecimalCheckResult::Locked;
}

bool RestoreDecimalSymbol(Session& session, const QString& userDecimalSymbol) {
    // Empty means the check changed nothing, so there is nothing to restore.
    if (userDecimalSymbol.isEmpty()) return true;
    if (SaveRegString(session, kInternationalKey, kDecimalValueName, userDecimalSymbol)) return true;
    ShowCodedError(session, QStringLiteral("OvlA1487"));
    return false;
}

// The system locale's point, for example "," under a German locale.
QString LocaleDecimalSymbol() { return QLocale::system().decimalPoint(); }

}  // namespace orv::shell
