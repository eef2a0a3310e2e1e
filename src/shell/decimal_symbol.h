#pragma once

#include <QString>
#include <QStringList>

namespace orv {
struct Session;
}
namespace orv::platform {
class SettingsStore;
}

// The regional decimal symbol and the registry-like string values behind it. All values live in the program's own
// settings store (session.services.settings); nothing outside the program's store is ever changed.
namespace orv::shell {

inline const QString kInternationalKey = QStringLiteral("Control Panel\\International\\");
inline const QString kDecimalValueName = QStringLiteral("sDecimal");

// The string value `valueName` under `key`. A missing key or value (or an empty value) shows the coded error
// "#DOZ152" and gives the empty text; a store that cannot be used shows "DOZ152" and gives the empty text.
QString ReadRegString(Session& session, const QString& key, const QString& valueName);

// Writes the value; true when the key could be opened or created. The value name "*" stands for the key's
// default value.
bool SaveRegString(Session& session, const QString& key, const QString& valueName, const QString& value);
bool WriteRegString(platform::SettingsStore* store, const QString& key, const QString& valueName,
                    const QString& data);

// The critical box "Orvalis OS Error <code>" with its three lines and an OK button; a `detail` (what went wrong, in
// words the user can act on) follows as a fourth line.
void ShowCodedError(Session& session, const QString& code, const QString& detail = QString());
// The same with several lines of detail.
void ShowCodedError(Session& session, const QString& code, const QStringList& details);
QStringList CodedErrorLines(Session& session, const QString& code);

// The ten lines of the question asked when the decimal symbol is a comma, and the box that ends the program.
QStringList DecimalSymbolQuestionLines();
inline const QString kDecimalQuestionTitle = QStringLiteral("Regional Decimal Symbol");
inline const QString kExitingTitle = QStringLiteral("Exiting Orvalis 3");
inline const QString kExitingText = QStringLiteral("Orvalis 3 can not continue. Exiting");

enum class DecimalCheckResult {
    Passed,     // the symbol was not a comma, or it is now a period
    EndProgram, // the user refused; "Exiting Orvalis 3" has been shown and the program must end at once
    Locked,     // storing the period failed; "OvlA1486" has been shown and the main window must be locked
};

// The start-up check. On Yes `userDecimalSymbol` becomes "," (to be written back by RestoreDecimalSymbol).
DecimalCheckResult CheckDecimalSymbol(Session& session, QString& userDecimalSymbol);

// Shutdown: writes `userDecimalSymbol` back when it is not empty; "OvlA1487" when that fails. Returns false only
// on that failure.
bool RestoreDecimalSymbol(Session& session, const QString& userDecimalSymbol);

// The user's locale decimal point: what "sDecimal" starts as the first time it is read.
QString LocaleDecimalSymbol();

}  // namespace orv::shell
