/*
 * Builds the fixed-size About dialog from twip positions and sizes converted to pixels, with the
 * title, maker and contact captions supplied by ReadAboutText. Its four contact links are
 * LinkLabels whose clicks go through the session's URL opener. After every label exists, the
 * captions are fitted to their boxes, and the dialog is then centred over its parent.
 */
#include "shell/screens/ui/about_box.h"

#include <QLabel>
#include <QMouseEvent>
#include <functional>

#include "platform/url_opener.h"
#include "shell/session.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::shell::screens::ui {

namespace {

// A label that opens a link: blue at rest, green while the mouse button is held on it.
class LinkLabel : public QLabel {
public:
    // Set after construction by the link helper; when it is left empty, a click only resets the
    // colour.
    std::function<void()> onClick;

    LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
        setColour(Qt::blue);
    }

protected:
    // Any mouse button turns the link green; only a left-button release counts as a click.
    void mousePressEvent(QMouseEvent*) override { setColour(QColor(0, 255, 0)); }
    // Releasing outside the label still restores blue but opens nothing, so a press can be
    // cancelled by dragging away.
    void mouseReleaseEvent(QMouseEvent* event) override {
        setColour(Qt::blue);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
    }

private:
    void setColour(const QColor& c) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, c);
        setPalette(p);
        // Keeps the current colour's name, such as "#0000ff", as a property next to the palette.
        setProperty("linkColour", c.name());
    }
};

}  // namespace

AboutBox::AboutBox(Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrvalisAbout"));
    setWindowTitle(QStringLiteral("About Orvalis"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // A ratio of zero or less, for example before it has been measured, falls back to 15 twips per
    // pixel, which also keeps the divisions below from dividing by zero.
    const int tx = session.shell.ScreenTwipsPerPixelX > 0 ? session.shell.ScreenTwipsPerPixelX : 15;
    const int ty = session.shell.ScreenTwipsPerPixelY > 0 ? session.shell.ScreenTwipsPerPixelY : 15;
    auto place = [tx, ty](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(left / tx, top / ty, width / tx, height / ty);
    };
    // At 15 twips per pixel the 5535 x 3240 twip design becomes 369 x 216 pixels.
    setFixedSize(5535 / tx, 3240 / ty);
    QFont arial(QStringLiteral("Arial"), 9);
    setFont(arial);

    const AboutText text = ReadAboutText(session.services.settings);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    place(logo, 225, 225, 990, 990);
    logo->setScaledContents(true);
    // The picture is rendered at the label's pixel size (990 / 15 = 66 pixels square at the
    // fallback ratio), so `place` has to run first.
    logo->setPixmap(shell::ui::ResourcePicture(QStringLiteral("logo.svg"), logo->size()));

    auto label = [&](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* lab = new QLabel(caption, this);
        lab->setObjectName(QString::fromLatin1(name));
        place(lab, l, t, w, h);
        return lab;
    };
    label("Label1", text.title, 1455, 360, 2475, 360);
    // Two small pictures: one in the blanks between the name and the version, one before the maker's first line.
    auto picture = [&](const char* name, const char* file, int l, int t, int w, int h) {
        auto* pic = new QLabel(this);
        pic->setObjectName(QString::fromLatin1(name));
        place(pic, l, t, w, h);
        pic->setPixmap(shell::ui::ResourcePicture(QString::fromLatin1(file), pic->size()));
        return pic;
    };
    picture("Image4", "emblem.svg", 1395, 630, 240, 285)->setScaledContents(true);
    picture("Image5", "ornament.svg", 2220, 300, 240, 150);
    label("Label2", text.makerLine1, 1650, 675, 2800, 240);
    label("Label3", text.makerLine2, 1455, 1050, 3900, 300);
    label("Label4", QStringLiteral("Email:"), 1455, 1395, 960, 300);
    label("Label7", text.telephone, 1455, 2130, 3000, 255);

    auto openUrl = [&session](const QUrl& url) {
        // When no mail program or browser is set up, nothing happens and nothing is reported.
        if (session.services.urlOpener) session.services.urlOpener->open(url);
    };
    auto link = [&](const char* name, const QString& caption, int l, int t, int w, int h, QUrl url) {
        auto* lab = new LinkLabel(caption, this);
        lab->setObjectName(QString::fromLatin1(name));
        place(lab, l, t, w, h);
        // The URL is captured by value, so each label keeps its own link after the helper returns.
        lab->onClick = [openUrl, url] { openUrl(url); };
    };
    link("Label5", text.email1, 2235, 1395, 3000, 300, SupportMailUrl(text.email1));
    link("Label6", text.email2, 2235, 1785, 3000, 300, SupportMailUrl(text.email2));
    link("Label8", text.web1, 1440, 2430, 3800, 300, QUrl(text.web1));
    link("Label9", text.web2, 1455, 2790, 3800, 300, QUrl(text.web2));
    // Runs last so that every caption, including the link captions, is measured; if a caption
    // needs more room, its box grows and the dialog grows with it.
    shell::ui::FitTextsToBoxes(this, shell::ui::TextRoom::GrowWindow);

    // Moves the dialog so that its centre lands on the centre of the parent's geometry rectangle.
    if (parent) move(parent->geometry().center() - rect().center());
}

}  // namespace orv::shell::screens::ui
