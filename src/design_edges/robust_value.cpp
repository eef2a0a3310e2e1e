/*
 * Computes one side's design-edge coordinate and half-width from that side's candidate records.
 * NewCalcMintAverage gathers the side's X or Y values as CandidatePair entries and sorts them with
 * SortCandidatePairs. It then averages three-value windows at fixed ranks and measures the spread
 * of neighbouring values that lie close together. If that pass throws or leaves ErrorFlag at 1, a
 * bucket average over the same pairs gives the result, continuing from the sums and bounds the
 * first pass left. In debug mode with paths set, each stage writes its pairs to a trace file.
 */
#include "design_edges/robust_value.h"

#include <QFile>
#include <algorithm>
#include <limits>

#include "foundation/numbers.h"

namespace orv::design_edges {

namespace {

using numbers::ToInt16;
using numbers::ToInt32;

// Writes lines (each ended CR LF) into a file created anew; a failure is a step failure.
void WriteLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    // Truncate empties an existing file, so the file holds only the lines of this call.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write " + path.toStdString());
    for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
}

QString PairText(const CandidatePair& p) { return QStringLiteral("%1,%2").arg(p.First).arg(p.Second); }

int32_t At(const std::vector<CandidatePair>& pairs, long long i) {
    // A rank below zero or past the end goes through Fail instead of reading outside the vector;
    // this is how too short a candidate list ends the normal pass.
    if (i < 0 || i >= static_cast<long long>(pairs.size())) Fail("candidate index out of range");
    return pairs[static_cast<size_t>(i)].First;
}

// Average of three values, summed in 32 bits so large pictures cannot overflow, rounded half to even.
int16_t Average3(int32_t a, int32_t b, int32_t c) {
    // Example: 100, 101 and 103 sum to 304, and 304 / 3 = 101.33 becomes 101.
    const int64_t sum = static_cast<int64_t>(a) + b + c;
    return ToInt16(static_cast<double>(sum) / 3.0);
}

}  // namespace

void SortCandidatePairs(std::vector<CandidatePair>& pairs, const QString& side, RunStatus& status,
                        const RobustValueInputs& in) {
    // The bubble pass repeats until a whole pass makes no swap. Equal First values are never
    // swapped, so they keep their order. The caller checks ErrorFlag afterwards.
    RunTrapped(status, [&] {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (size_t i = 0; i + 1 < pairs.size(); ++i) {
                if (pairs[i].First > pairs[i + 1].First) {
                    std::swap(pairs[i], pairs[i + 1]);
                    swapped = true;
                }
            }
        }
        if (in.debug && in.paths) {
            QStringList lines;
            for (const auto& p : pairs) lines << side + QLatin1Char(' ') + PairText(p);
            WriteLines(in.paths->lineDataFolder() + QStringLiteral("Lines67-") + side + QStringLiteral(".dat"), lines);
        }
    });
}

QString NewCalcMintAverage(const QString& side, const RobustValueInputs& in, std::vector<CandidatePair>& pairs,
                           RunStatus& status) {
    // L and T are the sides nearest the start of their axis; L and R take X, while T and B take Y.
    const bool leftOrTop = side == QLatin1String("L") || side == QLatin1String("T");
    const bool horizontalCoordinate = side == QLatin1String("L") || side == QLatin1String("R");

    // With fewer than two records in total, the side gets a default 50 pixels in from its edge and
    // no half-width. For example, side R on a picture 1000 wide returns "950".
    if (!IsArrayFilled(in.TempD)) {
        int32_t v = 50;
        if (side == QLatin1String("R")) v = ToInt32(in.pictureWidth - 50.0);
        if (side == QLatin1String("B")) v = ToInt32(in.pictureHeight - 50.0);
        return QString::number(v);
    }

    // Working values keep whatever they held when a failure strikes; the fallback continues from them.
    int16_t M = 0, lo = 0, hi = 0;
    int32_t clusterSum = 0, clusterCount = 0;
    long long U = 0;

    // The normal pass returns an empty text when the sort reports ErrorFlag 1; any Fail inside it
    // leaves through an exception.
    auto normal = [&]() -> QString {
        // Entry 0 is a {0, 0} placeholder that the first matching record overwrites. With no
        // record for this side, one zero pair remains and U is 0.
        pairs.assign(1, CandidatePair{0, 0});
        bool first = true;
        for (const auto& rec : in.TempD) {
            if (rec.Side != side) continue;
            const CandidatePair p{horizontalCoordinate ? rec.X : rec.Y, 1};
            if (first) {
                pairs[0] = p;
                first = false;
            } else {
                pairs.push_back(p);
            }
        }
        // U is the highest rank, one less than the number of pairs.
        U = static_cast<long long>(pairs.size()) - 1;
        SortCandidatePairs(pairs, side, status, in);
        if (status.ErrorFlag == 1) return QString();  // to the fallback
        if (in.debug && in.paths) {
            QStringList lines;
            for (const auto& p : pairs) lines << PairText(p);
            WriteLines(in.paths->lineDataFolder() + QStringLiteral("Lines19-") + side + QStringLiteral(".dat"), lines);
        }
        int64_t total = 0;
        for (const auto& p : pairs) total += p.First;
        M = ToInt16(static_cast<double>(total) / static_cast<double>(pairs.size()));
        // The lower cluster bound starts above any coordinate: a fixed start of 3600 would keep it at 3600 on
        // pictures larger than that and blow the half-width up to half the picture.
        lo = std::numeric_limits<int16_t>::max();
        hi = 0;
        if (in.debug && in.paths) {
            QStringList lines;
            for (const auto& p : pairs) lines << side + QLatin1Char(' ') + PairText(p);
            WriteLines(in.paths->lineDataFolder() + QStringLiteral("Lines01-") + side + QStringLiteral(".dat"), lines);
        }
        // Window ranks: with at least ten pairs (U >= 9), k is 7, else 2. For U = 20, a1 averages
        // ranks 7 to 9, j = 9 so a2 averages ranks 9 to 11, and a3 averages ranks 13, 12 and 11.
        const long long k = U >= 9 ? 7 : 2;
        int16_t a1 = 0;
        // With a single pair (U = 0), a1 stays 0, the middle window index comes out as -1 and At
        // fails.
        if (U != 0) a1 = Average3(At(pairs, k), At(pairs, k + 1), At(pairs, k + 2));
        const long long j = ToInt32(static_cast<double>(U) / 2.0 - 1.0);
        const int16_t a2 = Average3(At(pairs, j), At(pairs, j + 1), At(pairs, j + 2));
        const int16_t a3 = Average3(At(pairs, U - k), At(pairs, U - k - 1), At(pairs, U - k - 2));

        int16_t value;
        // Left and top keep the smallest window average and right and bottom the largest; Magic
        // Cancel ignores a1 and the side.
        if (in.magicCancel)
            value = std::min(a2, a3);
        else if (leftOrTop)
            value = std::min({a1, a2, a3});
        else
            value = std::max({a1, a2, a3});

        // A value joins the cluster when its successor lies from 3 below to 4 above it. Only the
        // lower member of each such pair is counted, so the last rank is never added here.
        for (long long t = 0; t < U; ++t) {
            const int32_t f = At(pairs, t), next = At(pairs, t + 1);
            if (f - 3 <= next && next <= f + 4) {
                clusterSum += f;
                ++clusterCount;
                if (f < lo) lo = static_cast<int16_t>(f);
                if (f > hi) hi = static_cast<int16_t>(f);
            }
        }
        // The half-width is half the spread of the clustered values, never below 3; for example,
        // lo 100 and hi 104 give 2, which is raised to 3.
        int16_t h = ToInt16((static_cast<double>(hi) - lo) / 2.0);
        if (h <= 2) h = 3;
        return QString::number(value) + QLatin1Char(',') + QString::number(h);
    };

    // With SkipErrorTrap set, an exception from the normal pass reaches the caller; otherwise a
    // std::exception is caught and the fallback runs.
    if (status.SkipErrorTrap) {
        const QString r = normal();
        if (status.ErrorFlag != 1) return r;
    } else {
        try {
            const QString r = normal();
            if (status.ErrorFlag != 1) return r;
        } catch (const std::exception&) {
            // handled by the bucket fallback below
        }
    }

    // Fallback: bucket averaging over the pairs as they stand.
    status.setFailed();
    std::vector<CandidatePair> bucket;
    bool skip = false;
    int32_t nextSum = 0;
    int16_t nextMean = 0;
    // The fallback walks ranks 2 to U - 3 and compares each value with the mean of the next three
    // ranks; a value within 1 of that mean joins the bucket.
    for (long long f = 2; f <= U - 3; ++f) {
        const int32_t cur = At(pairs, f);
        if (!skip) {
            for (long long i = f + 1; i <= f + 3; ++i) {
                nextSum += At(pairs, i);
                nextMean = ToInt16(static_cast<double>(nextSum) / 3.0);
            }
        }
        if (nextMean - 1 <= cur && cur <= nextMean + 1) {
            clusterSum += cur;
            if (clusterSum > 350000 && in.showCmaInternalError) in.showCmaInternalError();
            bucket.push_back(pairs[static_cast<size_t>(f)]);
            if (cur < lo) lo = static_cast<int16_t>(cur);
            // hi only takes values below the normal pass's mean M.
            if (cur > hi && cur < M) hi = static_cast<int16_t>(cur);
            ++clusterCount;
            skip = false;
        } else {
            // A value 5 or more away sets skip, so the window sum and mean are kept unchanged for
            // the following ranks until a value joins the bucket again. A miss by 2 to 4 only
            // moves on.
            skip = cur <= nextMean - 5 || cur >= nextMean + 5;
        }
        if (!skip) {
            nextSum = 0;
            nextMean = 0;
        }
    }
    // When neither pass counted anything, the value falls back to M.
    const int32_t value =
        clusterCount > 0 ? ToInt32(static_cast<double>(clusterSum) / static_cast<double>(clusterCount)) : M;
    if (in.debug && in.paths) {
        QStringList lines;
        if (bucket.empty()) {
            lines << QStringLiteral("TempD() is empty");
        } else {
            for (size_t b = 0; b < bucket.size() && b < pairs.size(); ++b) lines << PairText(pairs[b]);
        }
        QFile f(in.paths->outputFile(QStringLiteral("NewCalcMintAverage-Buckets-") + side + QStringLiteral(".txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
    }
    // The caller's pairs are replaced by the bucket before an empty bucket fails, so they end up
    // empty in that case too.
    pairs = bucket;
    if (bucket.empty()) Fail("no design-edge candidates cluster on side " + side.toStdString());
    // Unlike the normal pass, this half-width has no floor of 3.
    return QString::number(value) + QLatin1Char(',') +
           QString::number(ToInt32((static_cast<double>(hi) - lo) / 2.0));
}

}  // namespace orv::design_edges
