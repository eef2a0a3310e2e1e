#pragma once

#include <QList>
#include <QUrl>

namespace orv::platform {

// Hands documents, "mailto:" links and web links to the desktop. The result says whether the desktop accepted the
// request (false where it has no program to hand it to). The mail and web links ignore it; the user manual says so
// in a box.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl& url) = 0;
};

// Through the desktop's handlers (QDesktopServices).
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;
};

// Records every URL; answers with `result`.
class FakeUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        urls_ << url;
        return result;
    }
    const QList<QUrl>& urls() const { return urls_; }
    bool result = true;

private:
    QList<QUrl> urls_;
};

}  // namespace orv::platform
