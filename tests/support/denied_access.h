#pragma once

// Files and folders without permission, denied for real: the tests run as root (CI too), whose capabilities
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH read and search whatever the permissions say.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>

namespace orv::testing {

// The threads of this process now.
inline int ThreadsOfThisProcess() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Takes the two capabilities that pass by file permissions out of every capability set of this thread (effective,
// permitted, inheritable) and out of the bounding set, so that this process is denied a file or folder without
// permission as any user is. The sets belong to each thread, and a thread takes those of the thread that made it:
// call this in a process of its own (a watched child) before anything there has made a thread. Does nothing harmful
// where the process never had them (a test run as an ordinary user). True when it then holds for real: a file
// without any permission, made in `folder`, cannot be opened.
inline bool DropFileAccessOverride(const QString& folder) {
    if (ThreadsOfThisProcess() != 1) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (capability % 32);
        auto& set = data[capability / 32];
        set.effective &= ~bit;
        set.permitted &= ~bit;
        set.inheritable &= ~bit;
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);  // refused without CAP_SETPCAP: the sets above are what count
    }
    if (syscall(SYS_capset, &header, data) != 0) return false;
    const QString probe = QDir(folder).filePath(QStringLiteral("no permission.probe"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions({})) return false;
    file.close();
    const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY);
    const bool denied = fd < 0 && errno == EACCES;
    if (fd >= 0) ::close(fd);
    QFile::remove(probe);
    return denied;
}

}  // namespace orv::testing
