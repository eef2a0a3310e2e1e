// Every picture that cannot be graded or read is told why. Before, a black scan and a BMP whose colour masks are all
// 0 ended "Not Graded" with only "Err: #999 - This image can not be graded"; a picture without read permission, one
// inside a folder without permission, a link to no file, a loop of links and a folder named like a picture were all
// "not a valid image", though the picture may be fine; a device, a pipe and a socket were one line that did not say
// which it was nor what to do; a file whose path is too long for the system "can't be found", though it is there; a
// file of zeros just under the size bound was read whole (501 MB) before its first bytes were looked at; one byte
// over the bound read "467.1 MB ... (at most 467.1 MB)"; and a BMP of height -2^31 was said to be 2147483647 pixels
// high.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <climits>
#include <cstring>
#include <vector>

#include "grading/grading_run.h"
#include "opened_pictures.h"
#include "outer_edges/deskew.h"
#include "platform/image_file.h"
#include "sources/picture_files.h"
#include "support/denied_access.h"
#include "support/synthetic_stamp.h"
#include "support/watched_child.h"

namespace orv::unreadable_pictures {
namespace {

QImage StampPicture() {
    return testing::MakeSyntheticStamp(testing::EndToEndStampSpec()).image;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
}

// A sparse file of `size` bytes of zeros, `head` in front.
void WriteSparseFile(const QString& path, qint64 size, const QByteArray& head = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size)) << path.toStdString();
}

// A 32-bit BMP of bit fields (BI_BITFIELDS, the three masks after the 40-byte header) holding the picture's pixels,
// whose masks of red, green and blue are all 0: no bit of a pixel is any colour.
QByteArray BmpWithoutColourMasks(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const int offset = 14 + 40 + 12;
    QByteArray b(offset + 4 * w * h, '\0');
    const auto put = [&b](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 32, 2);
    put(30, 3, 4);  // BI_BITFIELDS; the masks at 54, 58 and 62 stay 0
    put(34, uint32_t(4 * w * h), 4);
    put(38, 11811, 4);
    put(42, 11811, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(offset + 4 * ((h - 1 - y) * w + x), img.pixel(x, y) & 0xFFFFFF, 4);
    return b;
}

// The most memory the process has held so far, in kilobytes.
long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A stored file at a path longer than the system takes (PATH_MAX): a chain of folders of 250-letter names, each made
// inside the one above through its descriptor, since no path that long can be handed to the system. It goes the same
// way, from the deepest folder up.
class FileAtTooLongPath {
public:
    FileAtTooLongPath(const QString& top, const QString& fileName, const QByteArray& bytes) {
        fileName_ = QFile::encodeName(fileName);
        folders_.push_back(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folders_.back() < 0) return;
        QString path = top;
        while (QFile::encodeName(path).size() <= PATH_MAX) {
            if (::mkdirat(folders_.back(), kFolderName.constData(), 0700) != 0) return;
            const int inner = ::openat(folders_.back(), kFolderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (inner < 0) return;
            folders_.push_back(inner);
            path += QLatin1Char('/') + QString::fromLatin1(kFolderName);
        }
        const int file =
            ::openat(folders_.back(), fileName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0) return;
        const bool written = ::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size();
        if (::close(file) == 0 && written) path_ = path + QLatin1Char('/') + fileName;
    }
    ~FileAtTooLongPath() {
        if (folders_.back() >= 0) ::unlinkat(folders_.back(), fileName_.constData(), 0);
        for (size_t i = folders_.size() - 1; i > 0; --i) {
            ::close(folders_[i]);
            ::unlinkat(folders_[i - 1], kFolderName.constData(), AT_REMOVEDIR);
        }
        if (folders_.front() >= 0) ::close(folders_.front());
    }
    FileAtTooLongPath(const FileAtTooLongPath&) = delete;
    FileAtTooLongPath& operator=(const FileAtTooLongPath&) = delete;
    // Empty when it could not be made.
    const QString& path() const { return path_; }

private:
    inline static const QByteArray kFolderName = QByteArray(250, 'f');
    QByteArray fileName_;
    std::vector<int> folders_;
    QString path_;
};

// Binds a unix socket to `path`: the socket stays there as a file system entry after its descriptor is closed.
bool MakeSocketAt(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bound < 0) return false;
    const bool made = ::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(bound);
    return made;
}

// What the main window shows of the picture graded before: its grade, the notes typed for it and the drop box's
// thumbnail.
struct OnShow {
    QString grade;
    QString notes;
    QImage thumbnail;
    friend bool operator==(const OnShow&, const OnShow&) = default;
};

OnShow OnShowIn(testing::TestProgram& run) {
    return {run.window->resultText(QStringLiteral("lblVorantPlus")), run.window->resultText(QStringLiteral("txtNotes")),
            run.window->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage()};
}

// The table runs in a child of its own that has given up root's power over file permissions, so that a file or a
// folder without permission is denied to it as to any user (and as to the test run as an ordinary user).
TEST(UnreadablePictures, EachSaysWhyAndWhatOnShowStays) {
    if (!testing::IsWatchedChild()) {
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        testing::ExpectWatchedChildPassed(testing::RunWatchedChild(
            QStringLiteral("UnreadablePictures.EachSaysWhyAndWhatOnShowStays"), folder.path()));
        return;
    }
    ASSERT_TRUE(testing::DropFileAccessOverride(testing::WatchedChildFolder()))
        << testing::ThreadsOfThisProcess() << " threads";
    // On the parent's folder, which the parent removes whatever permissions the test left in it.
    testing::TestProgram run(testing::WatchedChildFolder());
    ASSERT_EQ(run.start(), app::StartupOutcome::Ready);
    const auto closed = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };

    const QDir folder(run.folder());
    const QByteArray stampJpeg = testing::JpegOf(StampPicture());
    const QString stamp = folder.filePath(QStringLiteral("stamp.jpg"));
    WriteFile(stamp, stampJpeg);
    const QString black = folder.filePath(QStringLiteral("black.jpg"));
    WriteFile(black, testing::JpegOf(testing::MakeUniformPicture(400, 400, 0, 0, 0)));
    const QString masks = folder.filePath(QStringLiteral("no colour masks.bmp"));
    WriteFile(masks, BmpWithoutColourMasks(StampPicture()));
    const QString locked = folder.filePath(QStringLiteral("locked.jpg"));
    WriteFile(locked, stampJpeg);
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("closed folder")));
    const QString inside = folder.filePath(QStringLiteral("closed folder/inside.jpg"));
    WriteFile(inside, stampJpeg);
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("closed folder")), {}));
    const QString gone = folder.filePath(QStringLiteral("usb stick/stamp.jpg"));
    const QString dangling = folder.filePath(QStringLiteral("dangling.jpg"));
    ASSERT_TRUE(QFile::link(gone, dangling));
    const QString loop = folder.filePath(QStringLiteral("loop.jpg"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("loop 2.jpg")), loop));
    ASSERT_TRUE(QFile::link(loop, folder.filePath(QStringLiteral("loop 2.jpg"))));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("x.jpg")));
    const QString pipe = folder.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString device = folder.filePath(QStringLiteral("device.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString socket = folder.filePath(QStringLiteral("socket.jpg"));
    ASSERT_TRUE(MakeSocketAt(socket));
    // A name of 256 bytes, one more than a name may have; a folder's name of that length; and a picture that is
    // there, at a path of more than 4096 bytes.
    const QString longName = QString(252, QLatin1Char('n')) + QStringLiteral(".jpg");
    const QString longFolder = QString(256, QLatin1Char('f'));
    const FileAtTooLongPath deep(folder.path(), QStringLiteral("deep.jpg"), stampJpeg);
    ASSERT_FALSE(deep.path().isEmpty());
    ASSERT_GT(QFile::encodeName(deep.path()).size(), PATH_MAX);
    // A file that can be opened but not read: this process's memory, whose first page is never mapped.
    const QString unreadable = folder.filePath(QStringLiteral("memory.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    const QString zeros = folder.filePath(QStringLiteral("zeros.jpg"));
    WriteSparseFile(zeros, platform::kMaxPictureFileBytes);

    const QString notGraded = QStringLiteral("Err: #999 - This image can not be graded");
    struct Case {
        QString path;
        QString title;
        QStringList lines;
    };
    const Case cases[] = {
        {black, grading::kNotGradedTitle, {notGraded, outer_edges::kDarkPictureText}},
        {masks,
         grading::kInvalidImageTitle,
         {"The file no colour masks.bmp holds no colours: the colour masks in its header are all 0, so every pixel of "
          "it reads as black.",
          "Save the picture again from the program that made it, and open the new file."}},
        {locked,
         "Unreadable File",
         {"The file locked.jpg cannot be read: you have no permission to read it.",
          "Ask its owner or an administrator for permission to read it, then open it again."}},
        {inside,
         "Unreadable File",
         {"The file inside.jpg cannot be read: you have no permission to open the folder it is in, or a folder above "
          "that.",
          "Ask the folder's owner or an administrator for permission to open it, then open it again."}},
        {folder.filePath(QStringLiteral("gone.jpg")), "Missing File", {"The file gone.jpg can't be found"}},
        {dangling,
         "Unreadable File",
         {"The file dangling.jpg cannot be read: it is a link to " + gone + ", and there is no such file.",
          "Connect the disk the picture is on, or open the picture where it lies now."}},
        {loop,
         "Unreadable File",
         {"The file loop.jpg cannot be read: it is a link that leads round a loop of links, never to a file.",
          "Open the picture itself instead of the link."}},
        {folder.filePath(QStringLiteral("x.jpg")),
         "Unreadable File",
         {"The file x.jpg cannot be read: it is a folder, not a file.", "Open a picture inside the folder."}},
        {pipe,
         "Unreadable File",
         {"The file pipe.jpg cannot be read: it is a pipe (FIFO), not a stored file.",
          "Save the picture to a file from the program that sends it, and open that file."}},
        {device,
         "Unreadable File",
         {"The file device.jpg cannot be read: it is a device, not a stored file.",
          "Open the picture file itself, not the device."}},
        {socket,
         "Unreadable File",
         {"The file socket.jpg cannot be read: it is a socket, not a stored file.",
          "Save the picture to a file from the program that sends it, and open that file."}},
        {folder.filePath(longName),
         "Unreadable File",
         {"The file " + longName +
              " cannot be read: its name, or the path of the folders it is in, is too long for the system.",
          "Give it a shorter name, or move it to a folder with a shorter path, then open it again."}},
        {folder.filePath(longFolder + QStringLiteral("/stamp.jpg")),
         "Unreadable File",
         {"The file stamp.jpg cannot be read: its name, or the path of the folders it is in, is too long for the "
          "system.",
          "Give it a shorter name, or move it to a folder with a shorter path, then open it again."}},
        {deep.path(),
         "Unreadable File",
         {"The file deep.jpg cannot be read: its name, or the path of the folders it is in, is too long for the "
          "system.",
          "Give it a shorter name, or move it to a folder with a shorter path, then open it again."}},
        {unreadable,
         "Unreadable File",
         {"The file memory.jpg cannot be read: the system reported an error while reading it.",
          "Check the disk it is on, then open it again."}},
        {zeros, grading::kInvalidImageTitle, {"The file zeros.jpg is not a valid image"}},
    };

    auto* notes = run.window->findChild<QTextEdit*>(QStringLiteral("txtNotes"));
    ASSERT_NE(notes, nullptr);
    const auto gradeTheStamp = [&] {
        run.prompter.clear();
        run.files.script({stamp});
        run.window->handlers().OpenImageFile();
        closed();
        ASSERT_TRUE(run.prompter.empty()) << Joined(run.prompter.last().lines);
        ASSERT_FALSE(run.window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
        notes->setPlainText(QStringLiteral("Fresh mint, light hinge."));
    };
    // Dropped on the Image Drop Box, which leaves the markup window on show, then opened through File > Open, which
    // closes it before the file is tried.
    for (const bool dropped : {true, false}) {
        gradeTheStamp();
        for (const Case& c : cases) {
            const std::string what = (dropped ? "dropped " : "opened ") + QFileInfo(c.path).fileName().toStdString();
            SCOPED_TRACE(what);
            testing::ChildStep(QString::fromStdString(what));
            const OnShow before = OnShowIn(run);
            const bool markupOnShow = run.program.grading().IsMarkupLoaded();
            const long peakBefore = PeakResidentKb();
            run.prompter.clear();
            if (dropped) {
                run.window->handlers().DropImageFiles({c.path});
            } else {
                run.files.script({c.path});
                run.window->handlers().OpenImageFile();
            }
            closed();
            EXPECT_EQ(Joined(run.prompter.titles()), c.title.toStdString());
            EXPECT_EQ(Joined(run.prompter.last().lines), Joined(c.lines));
            EXPECT_EQ(run.session.status.ErrorFlag, 0);
            if (c.title == grading::kNotGradedTitle) {
                // The grading run took it in and cleared the picture before; the stamp is graded again.
                EXPECT_TRUE(run.window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
                EXPECT_FALSE(run.program.grading().IsMarkupLoaded());
                gradeTheStamp();
                continue;
            }
            // Refused before anything of the picture on show was touched.
            EXPECT_TRUE(OnShowIn(run) == before) << "the grade, the notes or the thumbnail changed";
            if (dropped) {
                EXPECT_EQ(run.program.grading().IsMarkupLoaded(), markupOnShow);
            }
            // Refused from its first bytes: nothing near the 467 MB of zeros was read.
            EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024) << "kilobytes more held at the peak";
        }
    }
    // Given permission, the same files are graded: it was the permission that kept them out.
    ASSERT_TRUE(QFile::setPermissions(folder.filePath(QStringLiteral("closed folder")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
    for (const QString& path : {locked, inside}) {
        SCOPED_TRACE(path.toStdString());
        run.prompter.clear();
        run.files.script({path});
        run.window->handlers().OpenImageFile();
        closed();
        EXPECT_TRUE(run.prompter.empty()) << Joined(run.prompter.last().lines);
        EXPECT_FALSE(run.window->resultText(QStringLiteral("lblVorantPlus")).isEmpty());
    }
}

class SizesInWords : public testing::OpenedPictures {};

// A file just over the size bound names its size and the bound so that they differ: to the byte where a tenth of a
// megabyte would not tell them apart, in megabytes otherwise.
TEST_F(SizesInWords, AFileOverTheBoundAndTheBoundDiffer) {
    const qint64 bound = platform::kMaxPictureFileBytes;
    ASSERT_EQ(bound, 467'108'864);
    struct Case {
        qint64 size;
        QString sizeWords;
        QString boundWords;
    };
    const Case cases[] = {
        {bound + 1, "467,108,865 bytes", "467,108,864 bytes"},
        {bound + 91'135, "467,199,999 bytes", "467,108,864 bytes"},
        {bound + 91'136, "467.2 MB", "467.1 MB"},
        {qint64(3) << 30, "3.2 GB", "467.1 MB"},
    };
    const QString path = QDir(run.folder()).filePath(QStringLiteral("scan.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WriteSparseFile(path, c.size, testing::JpegOf(StampPicture()));
        EXPECT_EQ(Joined(openFile(path)), "Image Too Large");
        EXPECT_EQ(run.prompter.last().lines.value(0).toStdString(),
                  QStringLiteral("The file scan.jpg is %1: larger than any picture file of up to 100 megapixels (at "
                                 "most %2), so it was not read.")
                      .arg(c.sizeWords, c.boundWords)
                      .toStdString());
        QFile::remove(path);
    }
}

// A BMP of height -2^31 would be a top-down picture of 2147483648 rows, one more than any height can say: its header
// cannot be read, and the file is no valid image. One row fewer is a picture far too large, told with its true size.
TEST_F(SizesInWords, ABmpIsNeverSaidToBeOfAHeightItsHeaderDoesNotGive) {
    struct Case {
        int32_t height;
        QString title;
        QString words;
    };
    const Case cases[] = {
        {INT32_MIN, grading::kInvalidImageTitle, "The file tall.bmp is not a valid image"},
        {INT32_MIN + 1, "Image Too Large", "The file tall.bmp is 4 \u00D7 2147483647 pixels (8590.0 megapixels)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        QByteArray bmp = platform::EncodeBmp24(testing::MakeUniformPicture(4, 4, 20, 20, 20), 11811, 11811);
        for (int i = 0; i < 4; ++i) bmp[22 + i] = char((uint32_t(c.height) >> (8 * i)) & 0xFF);
        EXPECT_EQ(Joined(openBytes(bmp, QStringLiteral("tall.bmp"))), c.title.toStdString());
        EXPECT_EQ(run.prompter.last().lines.value(0).toStdString(), c.words.toStdString());
    }
}

}  // namespace
}  // namespace orv::unreadable_pictures
