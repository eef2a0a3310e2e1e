/*
 * Turns the edge point list into one span row per side, in side order from kLeft up to kSideCount.
 * Each row records the coordinate across the line (x for left and right, y for the others) of that
 * side's first and last entry. The whole step runs trapped, so a missing list or a failed Debug
 * write ends it through Fail.
 */
#include "outer_edges/side_spans.h"

#include <QFile>
#include <cstdlib>

#include "foundation/numbers.h"
#include "foundation/run_status.h"
#include "shell/session.h"

namespace orv::outer_edges {

namespace {
// Spans this short are widened: the inner-line builder uses the span as a tolerance.
constexpr int kShortSpan = 2;
constexpr int16_t kShortSpanDiff = 4;
}  // namespace

void GetSideSpans(Session& session) {
    RunTrapped(session.status, [&] {
        OuterLineState& s = session.outerEdges.outer;
        if (!s.EdgePointListBuilt) Fail("no edge point list");
        std::vector<SideSpanRow> table;
        for (int side = kLeft; side < kSideCount; ++side) {
            const char letter = SideLetterOf(side);
            const bool acrossIsX = side == kLeft || side == kRight;
            SideSpanRow row;
            row.Side = letter;
            int entries = 0;
            for (const EdgePoint& e : s.EdgePointList) {
                if (e.Side != letter) continue;
                const int16_t v = acrossIsX ? e.X : e.Y;
                // The first matching entry sets First and each later one overwrites Last, so Last
                // ends as the side's final entry in list order.
                if (entries == 0)
                    row.First = v;
                else
                    row.Last = v;
                ++entries;
            }
            // A single entry is both the first and the last: its span is short, not the distance from 0.
            if (entries == 1) row.Last = row.First;
            const int diff = std::abs(row.First - row.Last);
            // For example, First 120 and Last 121 give a distance of 1, stored as 4, while First
            // 120 and Last 180 give 60.
            row.Diff = diff <= kShortSpan ? kShortSpanDiff : static_cast<int16_t>(diff);
            table.push_back(row);
        }
        s.SideSpanTable = table;

        if (session.settings.Debug) {
            QFile file(session.paths.lineDataFolder() + QStringLiteral("Lines05.dat"));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot create Lines05.dat");
            QByteArray text;
            // Each row is written as the side letter, Diff, First and the padded Diff text, ended
            // by a blank and CRLF.
            for (const SideSpanRow& r : table)
                text += QByteArray(1, r.Side) + ", " + QByteArray::number(r.Diff) + ", " +
                        QByteArray::number(r.First) + ", " + numbers::PaddedText(r.Diff).toLatin1() + " \r\n";
            if (file.write(text) != text.size()) Fail("cannot write Lines05.dat");
        }
    });
}

}  // namespace orv::outer_edges
