#pragma once

#include <QDialog>

#include "shell/screens/about_box.h"

namespace orv {
struct Session;
}

namespace orv::shell::screens::ui {

// "About Orvalis" (OrvalisAbout): name and version, the maker's text and contact data; two e-mail links and two web
// links, blue at rest and green while the button is held on them.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(Session& session, QWidget* parent = nullptr);
};

}  // namespace orv::shell::screens::ui
