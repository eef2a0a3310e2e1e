// Lays out the Markdown text of the user manual and prints it to a PDF file:
//   orv_make_manual <manual.md> <output.pdf>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>
#include <cstdio>

int main(int argc, char* argv[]) {
    // The application comes first, even before the arguments are checked, because the fonts and
    // the text layout need it.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orv_make_manual <manual.md> <output.pdf>\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setTitle(QStringLiteral("Orvalis 3 User Manual"));
    writer.setCreator(QStringLiteral("Orvalis 3"));
    // At 300 dpi, A4 with 20 mm side margins gives a printable width of 170 mm, about 2008 pixels.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18),
                                     QPageLayout::Millimeter));

    QTextDocument document;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10.5);
    document.setDefaultFont(body);
    document.setDefaultStyleSheet(
        QStringLiteral("h1 { color: #16324f; } h2 { color: #2f6fbf; } "
                       "code { font-family: monospace; }"));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // Fonts are measured at the writer's resolution, so the lines break where they will print.
    document.documentLayout()->setPaintDevice(&writer);

    // Lay the text out on the page's printable area, in the writer's device pixels.
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    // The document splits itself into pages of this height, and `pageCount` depends on that.
    document.setPageSize(page.size());
    QPainter painter(&writer);
    if (!painter.isActive()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        // The writer opens with one page, so only later pages need `newPage`.
        if (i > 0) writer.newPage();
        painter.save();
        // The shift and the clip together pick out page i's strip of the document and draw it at
        // the top of the sheet. For example, page 2 with a height of 3083 px covers y = 6166 to
        // 9249.
        painter.translate(0, -i * page.height());
        document.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
    }
    painter.end();
    return 0;
}
