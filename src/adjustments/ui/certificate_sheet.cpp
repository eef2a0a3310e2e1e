#include "adjustments/ui/certificate_sheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "adjustments/ui/printer_dialog.h"
#include "adjustments/ui/twips.h"
#include "platform/file_chooser.h"
#include "platform/printers.h"
#include "platform/prompter.h"
#include "shell/services.h"
#include "shell/session.h"
#include "shell/ui/notes_box.h"
#include "shell/ui/text_fit.h"
#include "shell/ui/toolbar_picture.h"

namespace orv::adjustments::ui {

namespace {

int Whole(double v) {
    return static_cast<int>(std::lround(v));
}

Qt::Alignment AlignmentOf(SheetAlign a) {
    switch (a) {
        case SheetAlign::Centre:
            return Qt::AlignHCenter | Qt::AlignTop;
        case SheetAlign::Right:
            return Qt::AlignRight | Qt::AlignTop;
        case SheetAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// A stretched picture drawn from the picture itself at every paint, so that a print gets all its pixels rather
// than a copy made for the screen.
class StretchedPicture : public QWidget {
public:
    using QWidget::QWidget;
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override {
        if (image.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
};

// The notes box. On paper it draws its text only, and only the lines it has room for in full: no text cursor, no
// selection, and not the line that starts where the box ends (the widget's own painting draws a line whose top lies
// on the box's bottom edge, clipped to nothing, which a PDF would then hold as words nobody sees).
class NotesBox : public shell::ui::NotesPlainTextEdit {
public:
    using shell::ui::NotesPlainTextEdit::NotesPlainTextEdit;
    bool paper = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!paper) {
            QPlainTextEdit::paintEvent(event);
            return;
        }
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Text));
        const double room = viewport()->height();
        const QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            const QPointF at = blockBoundingGeometry(block).translated(offset).topLeft();
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (at.y() + line.y() + line.height() > room) return;
                line.draw(&painter, at);
            }
        }
    }
};

// Where each line of `text` ends (its bottom, pixels from the top) in a plain-text box `width` pixels wide with
// `font`, laid out line by line as the box `like` lays out its paragraphs.
std::vector<double> LineBottoms(const QPlainTextEdit& like, const QString& text, const QFont& font, double width) {
    const double margin = like.document()->documentMargin();
    std::vector<double> bottoms;
    double top = margin;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(like.document()->defaultTextOption());
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width - 2 * margin);
            line.setPosition(QPointF(margin, height));
            height += line.height();
            if (line.leading() < 0) height += std::ceil(line.leading());
            bottoms.push_back(top + height);
        }
        layout.endLayout();
        top += layout.boundingRect().bottom();
    }
    return bottoms;
}

// How many of the lines end within `height`.
int WholeLines(const std::vector<double>& bottoms, double height) {
    return static_cast<int>(std::upper_bound(bottoms.begin(), bottoms.end(), height) - bottoms.begin());
}

QWidget* MakeControl(const SheetControl& c, QWidget* parent) {
    QWidget* w = nullptr;
    switch (c.kind) {
        case SheetKind::Label: {
            auto* label = new QLabel(c.text, parent);
            label->setAlignment(AlignmentOf(c.align));
            label->setWordWrap(false);
            label->setTextFormat(Qt::PlainText);
            if (c.whiteBackground) {
                label->setAutoFillBackground(true);
                QPalette p = label->palette();
                p.setColor(QPalette::Window, Qt::white);
                label->setPalette(p);
            }
            w = label;
            break;
        }
        case SheetKind::TextBox: {
            auto* box = new NotesBox(parent);
            box->setFrameShape(QFrame::NoFrame);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->document()->setDocumentMargin(0);
            w = box;
            break;
        }
        case SheetKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems({QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 %")});
            combo->setCurrentText(c.text);
            w = combo;
            break;
        }
        case SheetKind::Button:
            w = new QPushButton(parent);
            break;
        case SheetKind::Picture: {
            if (c.name == QLatin1String("imgSource") || c.name == QLatin1String("imgMarkup")) {
                w = new StretchedPicture(parent);
                break;
            }
            auto* picture = new QLabel(parent);
            picture->setScaledContents(true);
            w = picture;
            break;
        }
        case SheetKind::Shape: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::Box);
            frame->setLineWidth(1);
            w = frame;
            break;
        }
    }
    w->setObjectName(c.name);
    if (!c.toolTip.isEmpty()) w->setToolTip(c.toolTip);
    if (c.hidden) w->hide();
    return w;
}

}  // namespace

PrintHolding::PrintHolding(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session) {
    setObjectName(QStringLiteral("PrintHolding"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);

    design_ =
        QSizeF(kSheetDesignWidthTwips / TwipsPerPixelX(session), kSheetDesignHeightTwips / TwipsPerPixelY(session));
    setFixedSize(Whole(design_.width()), Whole(design_.height()));

    // The sheet is a page in a view that fills the window; the view scrolls only where the screen has no room for
    // the whole page. It takes no keyboard focus of its own.
    view_ = new QScrollArea(this);
    view_->setObjectName(QStringLiteral("PrintHoldingView"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setWidgetResizable(false);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(view_);
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("PrintHoldingPage"));
    page_->setAutoFillBackground(true);
    page_->setPalette(white);
    page_->setFixedSize(size());
    view_->setWidget(page_);
    view_->viewport()->setAutoFillBackground(true);
    view_->viewport()->setPalette(white);

    for (const SheetControl& c : CertificateSheetControls()) {
        QWidget* w = MakeControl(c, page_);
        w->setGeometry(TwipsRect(session, c.left, c.top, c.width, c.height));
        if (c.pointSize > 0 || c.kind == SheetKind::Label)
            applyFont(w, c, c.pointSize > 0 ? c.pointSize : font().pointSizeF());
    }
    // The frame lies under everything, so the subtitle's white background breaks its top edge.
    findChild<QWidget*>(QStringLiteral("Shape1"))->lower();

    auto setPicture = [this](const char* name, const QString& resource, double scale = 1.0) {
        auto* label = findChild<QLabel*>(QString::fromLatin1(name));
        const QSize size(std::max(1, Whole(label->width() * scale)), std::max(1, Whole(label->height() * scale)));
        label->setPixmap(shell::ui::ResourcePicture(resource, size));
    };
    setPicture("Image1", QStringLiteral("emblem.svg"));
    for (const char* name : {"Image3", "Image4", "Image5"}) setPicture(name, QStringLiteral("ornament.svg"));
    setPicture("imgP50", QStringLiteral("printer.svg"), 0.5);
    setPicture("imgP75", QStringLiteral("printer.svg"), 0.75);
    setPicture("imgP100", QStringLiteral("printer.svg"), 0.9);

    // CaptureControlGeometry: every control's place at design size, in control order.
    for (QWidget* w : page_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!FindSheetControl(w->objectName())) continue;
        ControlGeometryTable.push_back({w->objectName(), w->geometry()});
    }

    auto* leftOut = findChild<QLabel*>(kNotesLeftOutName);
    QPalette red = leftOut->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    leftOut->setPalette(red);
    connect(findChild<QPlainTextEdit*>(QStringLiteral("txtUserNotes")), &QPlainTextEdit::textChanged, this,
            [this] { FitNotes(); });

    auto* print = findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    auto showPicture = [this, print](const char* name) {
        const QPixmap p = findChild<QLabel*>(QString::fromLatin1(name))->pixmap();
        print->setIcon(QIcon(p));
        print->setIconSize(p.size());
    };
    showPicture("imgP75");
    connect(print, &QPushButton::clicked, this, [this] { PrintCertificateSheet(); });
    auto* combo = findChild<QComboBox*>(QStringLiteral("Combo1"));
    connect(combo, &QComboBox::activated, this, [this, combo, showPicture](int index) {
        const QString entry = combo->itemText(index);
        const auto zoom = PreviewZoomOf(entry);
        if (!zoom) return;
        showPicture(*zoom == 0.5 ? "imgP50" : *zoom == 0.75 ? "imgP75" : "imgP100");
        SetPreviewZoom(entry);
    });
}

PrintHolding::~PrintHolding() = default;

QFont PrintHolding::fontFor(const QWidget* control, const SheetControl& design, double size) {
    QFont f = control->font();
    if (!design.family.isEmpty()) f.setFamily(design.family);
    f.setPointSizeF(size);
    f.setBold(design.bold);
    f.setItalic(design.italic);
    f.setUnderline(design.underline);
    return f;
}

void PrintHolding::applyFont(QWidget* control, const SheetControl& design, double size) {
    control->setFont(fontFor(control, design, size));
}

void PrintHolding::FitNotes() {
    auto* notes = findChild<QPlainTextEdit*>(QStringLiteral("txtUserNotes"));
    const auto entry = std::find_if(ControlGeometryTable.begin(), ControlGeometryTable.end(),
                                    [](const ControlGeometry& g) { return g.name == QLatin1String("txtUserNotes"); });
    if (!notes || entry == ControlGeometryTable.end()) return;
    // The box ends below its last whole line, so that no line shows (or prints) cut in half.
    const int room = Whole(heightRatio_ * entry->rect.height());
    const std::vector<double> shown = LineBottoms(*notes, notes->toPlainText(), notes->font(), notes->width());
    const int fit = WholeLines(shown, room);
    notes->resize(notes->width(), fit > 0 ? std::min(room, static_cast<int>(std::ceil(shown[fit - 1]))) : room);

    // What the page leaves out: the notes at their size on paper in the box at full size.
    const SheetControl& design = *FindSheetControl(entry->name);
    const std::vector<double> printed = LineBottoms(
        *notes, notes->toPlainText(), fontFor(notes, design, *PreviewFontSize(design, 1.0, 1.0)), entry->rect.width());
    notesLeftOut_ = static_cast<int>(printed.size()) - WholeLines(printed, entry->rect.height());
    auto* leftOut = findChild<QLabel*>(kNotesLeftOutName);
    leftOut->setText(notesLeftOut_ > 0 ? NotesLeftOutText(notesLeftOut_) : QString());
    FitLabelToText(leftOut, *FindSheetControl(kNotesLeftOutName));
    leftOut->setVisible(notesLeftOut_ > 0 && findChild<QWidget*>(QStringLiteral("cmdPrint"))->isVisibleTo(this));
}

void PrintHolding::setTexts(const CertificateTexts& texts) {
    for (const auto& [name, text] : texts.texts) {
        if (auto* box = findChild<QPlainTextEdit*>(name)) {
            box->setPlainText(text);
            continue;
        }
        if (auto* label = findChild<QLabel*>(name)) label->setText(text);
    }
    for (int i = 0; i < 4; ++i)
        findChild<QLabel*>(QStringLiteral("lblAdjusted%1Value").arg(i))->setVisible(i < texts.adjustmentLinesShown);
}

void PrintHolding::setPictures(const QImage& source, const QImage& markup, QSize measured) {
    static_cast<StretchedPicture*>(findChild<QWidget*>(QStringLiteral("imgSource")))->image = source;
    static_cast<StretchedPicture*>(findChild<QWidget*>(QStringLiteral("imgMarkup")))->image = markup;
    measured_ = measured;
    page_->update();
}

QImage PrintHolding::picture(const QString& name) const {
    if (name != QLatin1String("imgSource") && name != QLatin1String("imgMarkup")) return {};
    return static_cast<const StretchedPicture*>(findChild<QWidget*>(name))->image;
}

void PrintHolding::zoomSize() {
    whileBusy([this] { layOutForZoom(); });
}

QScreen* PrintHolding::placingScreen() const {
    // Until it is placed the sheet opens on its owner's screen.
    if (!placed_) return parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    return screen();
}

void PrintHolding::fitWindow(QSize outer) {
    // The frame the window system adds comes off the page; it is known once the window is on screen.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize page = (outer - frame).expandedTo(QSize(1, 1));
    page_->setFixedSize(page);
    // A page larger than the screen's work area (the sheet at 100 % on a small screen, or with a tall panel) is
    // shown in a window that fits the work area, and scrolls: no part of the sheet is out of reach.
    QSize client = page;
    if (const QScreen* screen = placingScreen()) {
        const QSize room = screen->availableGeometry().size() - frame;
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
        const bool tall = page.height() > room.height();
        const bool wide = page.width() + (tall ? bar : 0) > room.width();
        if (tall) client = QSize(page.width() + bar, room.height());
        if (wide) client = QSize(room.width(), std::min(client.height() + (tall ? 0 : bar), room.height()));
        client = client.expandedTo(QSize(1, 1));
    }
    if (client != minimumSize() || client != maximumSize()) setFixedSize(client);
}

QSize PrintHolding::sheetOuterSize() const {
    return page_->size() + (frameGeometry().size() - geometry().size());
}

void PrintHolding::layOutForZoom() {
    const double zoom = session_.adjustments.PreviewZoom;
    // The sheet's outer size is the design size times the zoom.
    const QSize outer(Whole(design_.width() * zoom), Whole(design_.height() * zoom));
    fitWindow(outer);
    if (!isVisible()) {
        show();
        QApplication::processEvents();
        fitWindow(outer);
    }
    ResizeTheControls();
    FitHoldingMarkup();
    FitHoldingSource();
    page_->update();
    if (!placed_) {
        // Opened centred on the screen.
        if (QScreen* screen = placingScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize shown = frameGeometry().size();
            move(area.left() + std::max(0, (area.width() - shown.width()) / 2),
                 area.top() + std::max(0, (area.height() - shown.height()) / 2));
        }
        placed_ = true;
    }
    show();
    raise();
    // A sheet grown at a larger scale stays on its screen as far as it fits.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = frameGeometry();
        if (frame.right() > area.right()) frame.moveRight(area.right());
        if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
        if (frame.left() < area.left()) frame.moveLeft(area.left());
        if (frame.top() < area.top()) frame.moveTop(area.top());
        if (frame.topLeft() != frameGeometry().topLeft()) move(frame.topLeft());
    }
    QApplication::processEvents();
}

void PrintHolding::ResizeTheControls() {
    // The ratios are read back from the sheet, so a size the system adjusted is taken as it became.
    const QSize outer = sheetOuterSize();
    heightRatio_ = outer.height() / design_.height();
    widthRatio_ = outer.width() / design_.width();
    for (QWidget* w : page_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const auto entry = std::find_if(ControlGeometryTable.begin(), ControlGeometryTable.end(),
                                        [&](const ControlGeometry& g) { return g.name == w->objectName(); });
        if (entry == ControlGeometryTable.end()) continue;
        const SheetControl* design = FindSheetControl(entry->name);
        const QRect& r = entry->rect;
        const bool keepHeight = design->kind == SheetKind::ComboBox;
        QRect place(Whole(widthRatio_ * r.left()), Whole(heightRatio_ * r.top()), Whole(widthRatio_ * r.width()),
                    keepHeight ? w->height() : Whole(heightRatio_ * r.height()));
        if (const auto size = PreviewFontSize(*design, session_.adjustments.PreviewZoom, heightRatio_))
            applyFont(w, *design, *size);
        w->setGeometry(place);
        FitLabelToText(w, *design);
    }
    KeepValuesClearOfCaptions();
    FitNotes();
    // The page is the paper: a text it has no room for steps its font down.
    shell::ui::FitTextsToBoxes(page_, shell::ui::TextRoom::KeepWindow);
}

void PrintHolding::KeepValuesClearOfCaptions() {
    // A caption whose font is wider than the layout allowed for ("Certificate No." at the preview's 10.5 points)
    // would run under its figure: the figure then starts a blank after the caption's text.
    for (const SheetControl& c : CertificateSheetControls()) {
        if (c.caption.isEmpty()) continue;
        auto* value = findChild<QWidget*>(c.name);
        auto* caption = findChild<QLabel*>(c.caption);
        const auto entry = std::find_if(ControlGeometryTable.begin(), ControlGeometryTable.end(),
                                        [&](const ControlGeometry& g) { return g.name == c.name; });
        if (!value || !caption || entry == ControlGeometryTable.end()) continue;
        const QFontMetrics metrics = caption->fontMetrics();
        const int left = ValueLeftAfterCaption(Whole(widthRatio_ * entry->rect.left()),
                                               caption->x() + metrics.horizontalAdvance(caption->text()),
                                               metrics.horizontalAdvance(QLatin1Char(' ')));
        value->move(left, value->y());
    }
}

void PrintHolding::FitLabelToText(QWidget* w, const SheetControl& design) {
    if (design.kind != SheetKind::Label) return;
    // A label sized to its text is as wide as the text; any other label grows to its text where the font is wider
    // than the design allowed for, away from its alignment, so no word is cut off.
    QRect place = w->geometry();
    const QSize text = w->sizeHint();
    const int width = design.autoSize ? text.width() : std::max(place.width(), text.width());
    const int grow = width - place.width();
    if (design.align == SheetAlign::Centre)
        place.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else if (design.align == SheetAlign::Right)
        place.adjust(-grow, 0, 0, 0);
    else
        place.adjust(0, 0, grow, 0);
    place.setHeight(std::max(place.height(), text.height()));
    w->setGeometry(place);
}

void PrintHolding::FitHolding(const QString& name) {
    auto* picture = findChild<QWidget*>(name);
    auto* frame = findChild<QWidget*>(QStringLiteral("Shape1"));
    const QSize fitted = FitHoldingPicture(measured_, picture->size());
    const int left = HoldingLeft(name == QLatin1String("imgMarkup"), frame->x(), frame->width(), fitted.width());
    picture->setGeometry(left, picture->y(), fitted.width(), fitted.height());
}

void PrintHolding::FitHoldingSource() {
    FitHolding(QStringLiteral("imgSource"));
}

void PrintHolding::FitHoldingMarkup() {
    FitHolding(QStringLiteral("imgMarkup"));
}

void PrintHolding::SetPreviewZoom(const QString& entry) {
    const auto zoom = PreviewZoomOf(entry);
    if (!zoom) return;
    session_.adjustments.PreviewZoom = *zoom;
    zoomSize();
}

void PrintHolding::setPrintVisible(bool visible) {
    findChild<QWidget*>(QStringLiteral("Combo1"))->setVisible(visible);
    findChild<QWidget*>(QStringLiteral("cmdPrint"))->setVisible(visible);
    findChild<QWidget*>(kNotesLeftOutName)->setVisible(visible && notesLeftOut_ > 0);
}

void PrintHolding::whileBusy(const std::function<void()>& work) {
    // Work that lets window events run holds a close of the main window till it ends (the close would unload the
    // sheet under it); a close of the sheet itself waits the same way. The held closes come inside the hold, so
    // that nothing of the sheet is touched once the main window's close has been let go.
    const auto inner = [this, &work] {
        ++busy_;
        work();
        if (--busy_ == 0 && closeAsked_) {
            closeAsked_ = false;
            close();
        }
    };
    if (holdClose)
        holdClose(inner);
    else
        inner();
}

void PrintHolding::PrintCertificateSheet() {
    whileBusy([this] {
        platform::PrinterProvider* printers = session_.services.printers;
        const QStringList names = printers ? printers->printerNames() : QStringList();
        if (names.isEmpty()) {
            if (auto* p = session_.services.prompter)
                p->information(QStringLiteral("No Printer"),
                               {QStringLiteral("No printer is installed!"),
                                QStringLiteral("Install a printer before you print a certificate")});
            return;
        }
        session_.adjustments.PrintCancelled = false;
        // The earlier choice's window goes now, never from inside its own signal.
        if (auto* old = findChild<PrinterDialog*>()) delete old;
        auto* dialog = new PrinterDialog(session_, names, printers->currentPrinter(), this);
        connect(dialog, &QDialog::finished, this, [this, dialog, printers](int result) {
            if (result == QDialog::Accepted) {
                finishPrint(dialog->chosenPrinter());
            } else if (dialog->closedByBox()) {
                // Closing the choice is no cancel: the current printer prints.
                finishPrint(printers->currentPrinter());
            } else {
                session_.adjustments.PrintCancelled = true;
            }
        });
        if (runModal)
            runModal(*dialog);
        else
            dialog->exec();
    });
}

std::optional<QString> PrintHolding::choosePdfFile() {
    auto* chooser = session_.services.fileChooser;
    if (!chooser) return std::nullopt;
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Save Certificate");
    r.initialFolder = shell::DialogStartFolder(session_);
    r.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
    r.fileName = QStringLiteral("Certificate %1.pdf").arg(certificateNumber);
    r.mustExist = false;
    r.confirmOverwrite = true;
    for (;;) {
        const auto chosen = chooser->saveFile(r);
        if (!chosen || chosen->isEmpty()) return std::nullopt;
        if (QFileInfo(*chosen).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) return *chosen;
        // The dialog asked about the name as typed; the file written is the name with ".pdf", which it never saw.
        const QString file = *chosen + QStringLiteral(".pdf");
        const QFileInfo info(file);
        auto* prompter = session_.services.prompter;
        if (!info.exists() || !prompter ||
            prompter->question(r.title, {QStringLiteral("\"%1\" already exists.").arg(info.fileName()),
                                         QStringLiteral("Do you want to replace it?")}) == platform::PromptAnswer::Yes)
            return file;
        r.initialFolder = info.absolutePath();
        r.fileName = info.fileName();
    }
}

void PrintHolding::finishPrint(const QString& printer) {
    whileBusy([this, &printer] {
        platform::PrinterProvider* printers = session_.services.printers;
        if (!printers || printer.isEmpty()) return;
        if (printers->printerNames().contains(printer)) printers->setCurrentPrinter(printer);

        QString pdfFile;
        if (!printers->pdfFilePrinterName().isEmpty() && printer == printers->pdfFilePrinterName()) {
            const auto chosen = choosePdfFile();
            if (!chosen) return;
            pdfFile = *chosen;
        }

        const double zoomBefore = session_.adjustments.PreviewZoom;
        session_.adjustments.PreviewZoom = 1.0;
        zoomSize();
        for (const SheetControl& c : CertificateSheetControls()) {
            const auto size = PrintFontSize(c.name);
            if (!size) continue;
            if (QWidget* w = findChild<QWidget*>(c.name)) {
                applyFont(w, c, *size);
                FitLabelToText(w, c);
            }
        }
        KeepValuesClearOfCaptions();
        shell::ui::FitTextsToBoxes(page_, shell::ui::TextRoom::KeepWindow);
        setPrintVisible(false);
        setCursor(Qt::WaitCursor);
        const platform::PrintOutcome outcome = printers->printPage(
            printer, pdfFile, QStringLiteral("Orvalis Certificate %1").arg(certificateNumber),
            [this](QPainter& painter, const QRectF& printable, double) { paintPage(painter, printable); });
        unsetCursor();
        if (outcome.printed) return;

        if (auto* p = session_.services.prompter)
            p->exclamation(QStringLiteral("Print Failed"), {QStringLiteral("The certificate could not be printed!"),
                                                            QStringLiteral("%1: %2").arg(printer, outcome.error)});
        // The preview as it was before the print: its scale, its fonts, its zoom box and print button.
        session_.adjustments.PreviewZoom = zoomBefore;
        setPrintVisible(true);
        zoomSize();
    });
}

void PrintHolding::paintPage(QPainter& painter, const QRectF& printable) {
    // Once the zoom box and the print button are hidden, the keyboard focus falls to the notes box, which would
    // then show its text cursor in the preview after the print: it gives the focus up. On paper it draws its text
    // only (NotesBox).
    auto* notes = static_cast<NotesBox*>(findChild<QPlainTextEdit*>(QStringLiteral("txtUserNotes")));
    if (notes && notes->hasFocus()) notes->clearFocus();
    // The sheet is recorded as drawing commands (texts stay texts, pictures keep their pixels) and played back.
    QPicture recording;
    {
        QPainter recorder(&recording);
        if (notes) notes->paper = true;
        page_->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (notes) notes->paper = false;
    }
    // A recording plays back scaled from its own resolution to the device's: one sheet pixel then covers what it
    // covers on the screen.
    const double playback = double(painter.device()->logicalDpiX()) / recording.logicalDpiX();
    const QSize page = page_->size();
    const double scale = std::min({playback, printable.width() / page.width(), printable.height() / page.height()});
    painter.save();
    painter.translate(printable.left() + (printable.width() - page.width() * scale) / 2, printable.top());
    painter.scale(scale / playback, scale / playback);
    painter.drawPicture(0, 0, recording);
    painter.restore();
}

void PrintHolding::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        closeAsked_ = true;
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        emit unloaded();
    }
    QWidget::closeEvent(event);
}

}  // namespace orv::adjustments::ui
