// Many starts of the program at the same moment leave exactly one running: each start is a process of its own (this
// test executable again) that builds the program as `main` does and runs its start-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

#include "shell/single_instance.h"
#include "support/test_program.h"

namespace orv {
namespace {

constexpr char kChildFolder[] = "ORV_INSTANCE_CHILD";
constexpr int kStarts = 20;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 2;  // twenty sanitized programs at once are heavy enough
#else
constexpr int kRounds = 5;
#endif

bool Touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// One start of the program on the folder of the parent test, as soon as the parent says "go". Prints how its
// start-up ended; a running instance stays until the parent says "stop", then shuts down.
TEST(SimultaneousStarts, Child) {
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "a start run by the other tests of this file";
    while (!QFile::exists(folder + "/go")) QThread::msleep(2);

    testing::TestProgram run(folder);
    const bool running = run.program.StartUp() != app::StartupOutcome::ProgramEnded;
    std::printf("OUTCOME %s\n", running ? "running" : "ended");
    std::fflush(stdout);
    if (!running) return;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(folder + "/stop") && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    run.window->close();
    EXPECT_TRUE(run.prompter.empty()) << run.prompter.titles().join(", ").toStdString();
}

class Starts {
public:
    explicit Starts(const QString& folder) : folder_(folder) {}
    ~Starts() {
        Touch(folder_ + "/stop");
        for (auto& p : children_) p->waitForFinished(30000);
    }

    void start(int count) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildFolder, folder_);
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SimultaneousStarts.Child"});
            ASSERT_TRUE(p->waitForStarted());
            output_.emplace_back();
            children_.push_back(std::move(p));
        }
    }
    // Waits until every child has said how its start-up ended; the outcomes in order.
    std::vector<QString> outcomes() {
        std::vector<QString> out(children_.size());
        QElapsedTimer t;
        t.start();
        for (size_t i = 0; i < children_.size(); ++i) {
            while (!output_[i].contains("OUTCOME ") && t.elapsed() < 180000) {
                children_[i]->waitForReadyRead(100);
                output_[i] += QString::fromLocal8Bit(children_[i]->readAll());
            }
            const qsizetype at = output_[i].indexOf("OUTCOME ");
            out[i] = at < 0 ? QStringLiteral("none: ") + output_[i] : output_[i].mid(at + 8).section('\n', 0, 0);
        }
        return out;
    }
    // Says "stop" and waits for every child to end; true when each ended well.
    bool stopAll() {
        Touch(folder_ + "/stop");
        bool ok = true;
        for (size_t i = 0; i < children_.size(); ++i) {
            ok = children_[i]->waitForFinished(60000) && ok;
            output_[i] += QString::fromLocal8Bit(children_[i]->readAll());
            ok = ok && children_[i]->exitStatus() == QProcess::NormalExit && children_[i]->exitCode() == 0;
        }
        return ok;
    }
    QProcess& child(size_t i) { return *children_[i]; }
    QString output() const {
        QString all;
        for (const QString& o : output_) all += o;
        return all;
    }

private:
    QString folder_;
    std::vector<std::unique_ptr<QProcess>> children_;
    std::vector<QString> output_;
};

TEST(SimultaneousStarts, TwentyAtOnceLeaveExactlyOneRunning) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        Starts starts(folder.path());
        starts.start(kStarts);
        ASSERT_TRUE(Touch(folder.filePath("go")));
        const std::vector<QString> outcomes = starts.outcomes();
        int running = 0;
        int ended = 0;
        for (const QString& o : outcomes) {
            running += o == "running";
            ended += o == "ended";
        }
        EXPECT_EQ(running, 1) << starts.output().toStdString();
        EXPECT_EQ(ended, kStarts - 1) << starts.output().toStdString();
        EXPECT_TRUE(starts.stopAll()) << starts.output().toStdString();
        // The one that ran has shut down as usual: its marker and its lock are gone.
        EXPECT_FALSE(QFile::exists(folder.filePath(shell::kInstanceMarkerName)));
        EXPECT_FALSE(QFile::exists(folder.filePath(shell::kInstanceLockName)));
    }
}

// A killed instance leaves its lock file and marker behind; the next start sees that nobody holds them and runs.
TEST(SimultaneousStarts, AKilledInstanceDoesNotBlockTheNextStart) {
    QTemporaryDir folder;
    ASSERT_TRUE(Touch(folder.filePath("go")));
    {
        Starts first(folder.path());
        first.start(1);
        ASSERT_EQ(first.outcomes(), std::vector<QString>{"running"}) << first.output().toStdString();
        first.child(0).kill();
        first.child(0).waitForFinished();
    }
    QFile::remove(folder.filePath("stop"));
    EXPECT_TRUE(QFile::exists(folder.filePath(shell::kInstanceLockName)));
    Starts next(folder.path());
    next.start(2);
    std::vector<QString> outcomes = next.outcomes();
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<QString>{"ended", "running"})) << next.output().toStdString();
    EXPECT_TRUE(next.stopAll()) << next.output().toStdString();
}

}  // namespace
}  // namespace orv
