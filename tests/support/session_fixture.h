#pragma once

#include <QTemporaryDir>
#include <memory>

#include "shell/session.h"

namespace orv::testing {

// A fresh Session in a temporary program folder; resources from the build tree's data folder.
class TempSession {
public:
    TempSession();
    Session& operator*() { return *session_; }
    Session* operator->() { return session_.get(); }
    Session& get() { return *session_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
};

// The shipped data files as built (build/data).
QString BuiltDataFolder();

}  // namespace orv::testing
