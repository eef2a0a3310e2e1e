#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "finder/magic_wand2.h"
#include "grading_run/fake_run_host.h"
#include "grading/grading_run.h"
#include "markup/markup_state.h"
#include "platform/fake_prompter.h"
#include "support/session_fixture.h"
#include "support/synthetic_stamp.h"
#include "support/test_data.h"

// Stored results of the automatic grading branch: for every picture the eight lines, the grade and the result
// panel, and digests of the straightened picture and of the marked-up picture; and of Magic Wand 2 clicked on the
// graded picture: its eight lines, the grade and the result panel they give, or the step at which it gave up (in
// tests/golden/expected/magic_wand2/). Work made for speed must leave every one of them as it is; a change of
// behaviour that is meant to change them rewrites them on purpose:
//
//     ORV_GOLDEN_UPDATE=1 build/tests/test_golden
//
// (with ORV_GOLDEN_LARGE=1 the large scans run too)
// rewrites tests/golden/expected/<case>.txt from what the program does now (review the difference before
// committing it, and say in the commit why the results moved).
//
// The pictures: generated stamps of several sizes, tilts and kinds, sizes chosen so the outer area falls into each
// band of the edge sampling, the edge filter, the design-edge scan and the inner lines; and the six real
// photographs beside the checkout (skipped when absent, never copied into the repository).

namespace orv::grading {
namespace {

using orv::testing::MakeSyntheticStamp;
using orv::testing::SaveSyntheticStamp;
using orv::testing::SyntheticStampSpec;

QString SourceDir() {
    return QStringLiteral(ORV_SOURCE_DIR);
}

QString ExpectedFolder() {
    return SourceDir() + QStringLiteral("/tests/golden/expected");
}

QString ExpectedWandFolder() {
    return ExpectedFolder() + QStringLiteral("/magic_wand2");
}

// The small stamp of the end-to-end tests (about 0.3 megapixels), every length times `scale`.
SyntheticStampSpec Small(double scale, double tilt, bool perforated = true) {
    SyntheticStampSpec spec = orv::testing::ScaledEndToEndStampSpec(scale);
    spec.tiltDegrees = tilt;
    spec.perforated = perforated;
    return spec;
}

// The benchmark's stamp: a 39 x 52 mm gauge-12 stamp tilted 1.5 degrees, scanned to about `megapixels`.
SyntheticStampSpec Scan(double megapixels) {
    return orv::testing::BenchmarkStampSpec(megapixels);
}

struct GoldenCase {
    std::string name;
    std::function<SyntheticStampSpec()> spec;  // a generated stamp, or
    QString photo;                             // a real photograph's file name
    bool large = false;                        // run only with ORV_GOLDEN_LARGE set
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> cases = {
        {"straight", [] { return Small(1, 0); }, {}},
        {"tilted_plus_1_5", [] { return Small(1, 1.5); }, {}},
        {"tilted_minus_2_5", [] { return Small(1, -2.5); }, {}},
        {"tilted_plus_0_3", [] { return Small(1, 0.3); }, {}},
        {"imperforate", [] { return Small(1, 0, false); }, {}},
        {"imperforate_tilted", [] { return Small(1, -1.2, false); }, {}},
        {"dark_margin",
         [] {
             SyntheticStampSpec s = Small(1, 0);
             s.darkMargin = true;
             return s;
         },
         {}},
        {"cancelled",
         [] {
             SyntheticStampSpec s = Small(1, 0.8);
             s.cancellation = true;
             return s;
         },
         {}},
        {"leaning_design",
         [] {
             SyntheticStampSpec s = Small(1, 0);
             s.designTiltDegrees = 1.0;
             return s;
         },
         {}},
        {"landscape",
         [] {
             SyntheticStampSpec s = Small(1, -1.0);
             std::swap(s.width, s.height);
             return s;
         },
         {}},
        // Outer areas across the size bands (about 1.3, 2.9, 3.9, 5.1 and 8 megapixels of picture).
        {"scale_2", [] { return Small(2, 1.5); }, {}},
        {"scale_3", [] { return Small(3, -0.7); }, {}},
        {"scale_3_5", [] { return Small(3.5, 1.5); }, {}},
        {"scale_4", [] { return Small(4, 2.0); }, {}},
        {"scale_5", [] { return Small(5, -1.5); }, {}},
        {"scan_0_5mp", [] { return Scan(0.5); }, {}},
        {"scan_2mp", [] { return Scan(2); }, {}},
        {"scan_8mp", [] { return Scan(8); }, {}},
        // Large scans: 24 megapixels and the small stamp at 8, 10 and 12 times its size (up to 6300 x 7300 pixels).
        {"scan_24mp", [] { return Scan(24); }, {}, true},
        {"scale_8", [] { return Small(8, 1.5); }, {}, true},
        {"scale_10", [] { return Small(10, -0.8); }, {}, true},
        {"scale_12", [] { return Small(12, 0.5); }, {}, true},
    };
    for (const char* photo : {"199210401.jpg", "199221001.jpg", "sc03-mint-15r.jpg", "sc05-mint-25r.jpg",
                              "sc07-mint-75r.jpg", "sc14-mint-5r.jpg"}) {
        std::string name = std::string("photo_") + QFileInfo(QString::fromLatin1(photo)).baseName().toStdString();
        std::replace(name.begin(), name.end(), '-', '_');
        cases.push_back({name, {}, QString::fromLatin1(photo)});
    }
    return cases;
}

// Digest of a picture's colours (the fourth byte left out) and size.
QString Digest(const QImage& picture) {
    if (picture.isNull()) return QStringLiteral("none");
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    std::vector<uint32_t> row(static_cast<size_t>(img.width()));
    for (int y = 0; y < img.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) row[size_t(x)] = from[x] & 0xFFFFFFu;
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(row.data()), qsizetype(row.size() * 4)));
    }
    return QStringLiteral("%1x%2 ").arg(img.width()).arg(img.height()) + QString::fromLatin1(hash.result().toHex());
}

// The grade table as shipped.
GradeTable ShippedGrades() {
    return {{QStringLiteral("Gem"), 95, 100}, {QStringLiteral("XF"), 85, 95},   {QStringLiteral("VF"), 75, 85},
            {QStringLiteral("F"), 65, 75},    {QStringLiteral("VG-F"), 55, 65}, {QStringLiteral("VG"), 45, 55},
            {QStringLiteral("G-VG"), 35, 45}, {QStringLiteral("Good"), 25, 35}, {QStringLiteral("Fair"), 15, 25},
            {QStringLiteral("Poor"), 0, 15}};
}

// One record per picture: "key value" lines in a fixed order.
using Record = std::vector<std::pair<QString, QString>>;

// The eight lines of the LineTable, then the grade and the result panel.
void AddLinesAndPanel(Record& r, const Session& s) {
    for (int i = 0; i < markup::kLineCount; ++i) {
        const LineEnds& e = s.markup.LineTable[i];
        r.push_back({QString::fromLatin1(markup::LineCodeOf(i)),
                     QStringLiteral("%1 %2 %3 %4").arg(e.X1).arg(e.Y1).arg(e.X2).arg(e.Y2)});
    }
    const ResultPanel& p = s.grading.panel;
    r.push_back({"grade", QString::number(s.grading.ComputedGradeWhole) + QLatin1Char(' ') + s.grading.ComputedGradeName});
    r.push_back({"lblVorantPlus", p.lblVorantPlus});
    r.push_back({"margins %", QStringList{p.lblLeftSidePercent, p.lblRightSidePercent, p.lblTopSidePercent,
                                          p.lblBottomSidePercent}
                                  .join(QLatin1Char(' '))});
    r.push_back({"centering", p.lblCenteringH + QLatin1Char(' ') + p.lblCenteringV});
    r.push_back({"balance", p.lblBalance + QLatin1Char(' ') + p.lblVH});
    r.push_back({"size mm", p.lblHorizMM + QLatin1Char(' ') + p.lblVertMM});
    r.push_back({"avg mm, % of stamp, edge ratio",
                 p.lblAvgMM + QLatin1Char(' ') + p.lblSpercendt + QLatin1Char(' ') + p.lblEdgeRVal});
}

// What the automatic branch gives, and what Magic Wand 2 gives when clicked on the graded picture.
struct Records {
    Record automatic;
    Record wand;
};

Records Grade(const GoldenCase& c) {
    orv::testing::TempSession session;
    platform::FakePrompter prompter;
    testing::FakeRunHost host{*session};
    Session& s = *session;
    s.services.prompter = &prompter;
    s.grading.gradeTable = ShippedGrades();
    // The recalculation reads the resolution box, which the run fills from the file's header.
    s.grading.hooks.resolutionText = [&host] { return host.resolutionText; };

    QString path;
    if (c.spec) {
        path = QDir(session.folder()).filePath(QStringLiteral("stamp.bmp"));
        if (!SaveSyntheticStamp(MakeSyntheticStamp(c.spec()), path)) return {{{"error", "cannot save the stamp"}}, {}};
    } else {
        path = orv::testing::StampPhoto(c.photo);
    }
    s.shell.CurrentImagePath = path;
    s.shell.CurrentImageName = QFileInfo(path).fileName();
    ProcessEachOne(s, host, path);

    Records out;
    Record& r = out.automatic;
    const QStringList boxes = prompter.titles();
    r.push_back({"outcome", s.markup.loaded ? QStringLiteral("graded")
                                            : QStringLiteral("not graded: ") + boxes.join(QStringLiteral(" / ")) +
                                                  (prompter.count() ? QStringLiteral(": ") + prompter.last().text()
                                                                    : QString())});
    AddLinesAndPanel(r, s);
    r.push_back({"straightened", Digest(s.workspace.picOvlHolding.picture())});
    r.push_back({"marked up", Digest(s.workspace.picImage.picture())});
    if (!s.markup.loaded) return out;

    // Magic Wand 2 on what the run shows. A failure reloads the picture (here nothing) after a message that names no
    // code, so the record names the step the finder stopped at.
    QString lastStep;
    finder::FinderSteps watched;
    watched.beforeStep = [&lastStep](const QString& step, const QString& side) { lastStep = step + QLatin1Char(' ') + side; };
    prompter.clear();
    finder::RunMagicWand2(s, host, {}, watched);
    Record& w = out.wand;
    w.push_back({"outcome", prompter.count() ? QStringLiteral("failed at ") + lastStep.trimmed() + QStringLiteral(": ") +
                                                   prompter.last().text()
                                             : QStringLiteral("placed")});
    if (prompter.count()) return out;
    AddLinesAndPanel(w, s);
    w.push_back({"marked up", Digest(s.workspace.picImage.picture())});
    return out;
}

QString Text(const Record& r) {
    QString text;
    for (const auto& [key, value] : r) text += key + QStringLiteral(": ") + value + QLatin1Char('\n');
    return text;
}

Record Parse(const QString& text) {
    Record r;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0) continue;
        r.push_back({line.left(colon), line.mid(colon + 2)});
    }
    return r;
}

QString StoredFile(const GoldenCase& c, const QString& folder) {
    return folder + QLatin1Char('/') + QString::fromStdString(c.name) + QStringLiteral(".txt");
}

Record Stored(const GoldenCase& c, const QString& folder) {
    QFile in(StoredFile(c, folder));
    if (!in.open(QIODevice::ReadOnly)) return {};
    return Parse(QString::fromUtf8(in.readAll()));
}

// What differs between the stored record and the one made now, one line per key; empty when nothing does.
std::vector<std::string> Differences(const Record& stored, const Record& now) {
    std::vector<std::string> out;
    std::map<QString, QString> nowByKey(now.begin(), now.end());
    for (const auto& [key, value] : stored) {
        if (!nowByKey.count(key))
            out.push_back("no longer produced: " + key.toStdString());
        else if (nowByKey[key] != value)
            out.push_back(key.toStdString() + ": stored " + value.toStdString() + ", now " +
                          nowByKey[key].toStdString());
    }
    if (stored.size() != now.size()) out.push_back("the stored record has other keys; rewrite it on purpose");
    return out;
}

// Compares a record with the one stored in `folder`, or rewrites the stored one with ORV_GOLDEN_UPDATE.
void ExpectSameAsStored(const GoldenCase& c, const Record& now, const QString& folder) {
    const QString file = StoredFile(c, folder);
    if (qEnvironmentVariableIsSet("ORV_GOLDEN_UPDATE")) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(Text(now).toUtf8());
        return;
    }
    const Record stored = Stored(c, folder);
    ASSERT_FALSE(stored.empty()) << "no stored results in " << file.toStdString();
    for (const std::string& difference : Differences(stored, now)) ADD_FAILURE() << c.name << ", " << difference;
}

class GoldenResults : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenResults, SameAsStored) {
    const GoldenCase& c = GetParam();
    if (c.large && !qEnvironmentVariableIsSet("ORV_GOLDEN_LARGE")) GTEST_SKIP() << "large scan: set ORV_GOLDEN_LARGE";
    if (!c.spec && orv::testing::StampPhoto(c.photo).isEmpty())
        GTEST_SKIP() << "real photograph not found: " << c.photo.toStdString();

    const Records now = Grade(c);
    {
        SCOPED_TRACE("automatic branch");
        ExpectSameAsStored(c, now.automatic, ExpectedFolder());
    }
    if (!now.wand.empty()) {
        SCOPED_TRACE("Magic Wand 2");
        ExpectSameAsStored(c, now.wand, ExpectedWandFolder());
    }
    if (qEnvironmentVariableIsSet("ORV_GOLDEN_UPDATE")) GTEST_SKIP() << "stored results rewritten: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoldenResults, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Refuses madvise(MADV_HUGEPAGE) with EINVAL in every thread of the process, as a kernel without transparent huge
// pages does; other advice passes. False when the filter could not be installed.
bool RefuseLargePageAdvice() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_madvise, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the advice's low word
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MADV_HUGEPAGE, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// Scan memory asks for large pages and is sound without them: in a process where the system gives none
// (transparent huge pages off for it) and where the advice itself fails, every result is still the stored one.
// Run in a child process, as neither setting can be undone.
TEST(GoldenResultsWithoutLargePages, SameAsStoredWhereLargePagesAreOffOrTheAdviceFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"scan_2mp", "scale_3_5", "photo_sc05_mint_25r"}) {
        const std::vector<GoldenCase> all = Cases();
        const auto c = std::find_if(all.begin(), all.end(), [&](const GoldenCase& g) { return g.name == name; });
        ASSERT_NE(c, all.end()) << name;
        if (!c->spec && orv::testing::StampPhoto(c->photo).isEmpty()) continue;
        const Record stored = Stored(*c, ExpectedFolder());
        ASSERT_FALSE(stored.empty()) << name;
        EXPECT_EXIT(
            {
                if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0 || !RefuseLargePageAdvice()) _exit(2);
                void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (page == MAP_FAILED || madvise(page, 4096, MADV_HUGEPAGE) == 0 || errno != EINVAL) _exit(3);
                const std::vector<std::string> differences = Differences(stored, Grade(*c).automatic);
                for (const std::string& d : differences) std::fprintf(stderr, "%s\n", d.c_str());
                _exit(differences.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}

}  // namespace
}  // namespace orv::grading
