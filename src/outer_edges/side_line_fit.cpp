#include "outer_edges/side_line_fit.h"

#include "platform/prompter.h"
#include "shell/session.h"
#include "shell/support_contact.h"

namespace orv::outer_edges {

void ErrorBoxes::show(const QString& firstLine) const {
    if (!prompter) return;
    prompter->critical(QStringLiteral("Unrecoverable Error!"), QStringList{firstLine} + contactLines);
}

ErrorBoxes ErrorBoxesOf(const Session& session) {
    return {session.services.prompter, shell::ReadSupportContact(session.services.settings).lines()};
}

int FitSideLine(const std::vector<double>& X, const std::vector<double>& Y, const QString& side,
                FittedSideLinesRecord& lines, const ErrorBoxes& boxes) {
    if (X.size() < 2) return 0;
    const size_t n = X.size() - 1;
    // A point without its Y (lists of different lengths) is left out of the sums that need it.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 1; i <= n; ++i) {
        sx += X[i];
        sxx += X[i] * X[i];
        if (i < Y.size()) {
            sy += Y[i];
            sxy += X[i] * Y[i];
        }
    }
    const double dn = static_cast<double>(n);
    const double divisor = dn * sxx - sx * sx;
    // All X equal (or a single point): no slope can be had, the line runs level at the mean.
    double b = 0;
    if (divisor != 0) b = (dn * sxy - sx * sy) / divisor;
    const double a = (sy - b * sx) / dn;
    const auto fitted = [&](size_t i) { return b * X[i] + a; };

    const QString name = side.toUpper();
    SideFit* fit = nullptr;
    if (name == QLatin1String("TOP"))
        fit = &lines.top;
    else if (name == QLatin1String("BOTTOM"))
        fit = &lines.bottom;
    else if (name == QLatin1String("RIGHT"))
        fit = &lines.right;
    else if (name == QLatin1String("LEFT"))
        fit = &lines.left;
    if (!fit) {
        if (n >= 2) boxes.show(QStringLiteral("PLR Error #P1227, Please contact:"));
        boxes.show(QStringLiteral("PLR Error #P1327, Please contact:"));
        return 0;
    }
    if (n >= 2) {
        fit->Along1 = X[1];
        fit->Across1 = fitted(1);
    }
    fit->Along2 = X[n];
    fit->Across2 = fitted(n);
    return static_cast<int>(n);
}

}  // namespace orv::outer_edges
