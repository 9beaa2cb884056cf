/*
 * Tests App81Print, which prints the window through the scripted print dialog into a PDF file. The
 * file is then checked two ways: its raw bytes are scanned for page, media-box and image counts,
 * and pdftotext reports where each word stands. The kept printer a->ps and the kept page layout
 * a->pss are reset or set before each print, and the tests check how printing changes them.
 */
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "gridtest.h"

namespace {

using PrintTest = GridTest;

// Prints to a PDF file through the scripted print dialog.
void printTo(const QString& path) {
    // Queuing true accepts the print dialog. The callback switches the printer to PDF output, so
    // no real printer is used.
    scripted().printAnswers.push_back(true);
    scripted().onPrint = [path](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path);
    };
}

// Each field stays 0 when the file can't be read or the pattern isn't found.
struct PdfPages {
    int pages = 0;
    double width = 0, height = 0;
    int images = 0;
};

PdfPages readPdf(const QString& path) {
    QFile f(path);
    PdfPages r;
    if (!f.open(QIODevice::ReadOnly)) return r;
    const QByteArray pdf = f.readAll();
    // Requiring a newline, CR, slash or space after "/Page" keeps "/Type /Pages" objects out of
    // the count.
    r.pages = static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                               pdf.count("/Type /Page "));
    // Only the first MediaBox that starts at 0 0 is read.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"));
    const auto m = box.match(QString::fromLatin1(pdf));
    if (m.hasMatch()) {
        r.width = m.captured(1).toDouble();
        r.height = m.captured(2).toDouble();
    }
    r.images = static_cast<int>(pdf.count("/Subtype /Image"));
    return r;
}

// A word of the page's text and where it stands, in points from the page's top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

// The words of a PDF's first page, read back by poppler's pdftotext.
QList<PdfWord> pdfWords(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (Debian package poppler-utils, installed by the scripts) is needed";
        return {};
    }
    QProcess p;
    // The -bbox option writes HTML with one word element per word. The -f 1 -l 1 options limit the
    // output to the first page, and "-" sends it to standard output.
    p.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), path, QStringLiteral("-")});
    // Waits up to 30 seconds; if the tool hasn't finished, the output read so far may hold fewer
    // words.
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QString::fromLatin1(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// Ten operators, the most the planner plans: more rows than the grid's height shows. The printed page holds
// every one of them, whichever rows the window shows, at the place and scale of the picture where the page
// is large enough for it, made smaller where it is not.
TEST_F(PrintTest, EveryOperatorOfATenOperatorMonthIsPrinted) {
    CONNECT_OR_SKIP();
    const QStringList names = {"Anna", "Bruno", "Carla", "Dario", "Elena", "Fabio", "Gina", "Hugo", "Ines", "Jonas"};
    for (const QString& name : names) addOperator(name.left(2).toUpper(), name);
    addPeriod("202402", "N", "06E");
    a->userid = "JO";
    build();
    BiddingGrid* g = grid();
    // 20 rows: one day-tag row, 10 operator rows and the 9 separator rows between them.
    ASSERT_EQ(g->rowCount(), 20);  // the day-tag row, ten operators and the nine rows between them
    ASSERT_TRUE(g->verticalScrollBar()->maximum() > 0) << "the window shows only part of the rows";

    QTemporaryDir dir;
    const struct {
        const char* page;
        QPageSize size;
        int scrolledTo;  // the grid's scroll position: top or bottom
        bool fits;
    } cases[] = {
        {"A4, the grid scrolled to its top", QPageSize(QPageSize::A4), 0, true},
        {"A4, the grid scrolled to its end", QPageSize(QPageSize::A4), 1, true},
        {"A7, too small for the picture", QPageSize(QPageSize::A7), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Resetting ps makes each case build a new printer from the page layout in pss.
        a->ps.reset();
        a->pss = std::make_unique<QPageLayout>(c.size, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
        g->verticalScrollBar()->setValue(c.scrolledTo ? g->verticalScrollBar()->maximum() : 0);
        // The file name is the case's first two characters plus the scroll case, e.g. "A40.pdf",
        // "A41.pdf" and "A71.pdf".
        const QString path = dir.filePath(QString::fromLatin1(c.page).left(2) + QString::number(c.scrolledTo) + ".pdf");
        printTo(path);
        a->App81Print();
        const QList<PdfWord> words = pdfWords(path);
        // Page sizes are portrait, so they are transposed for landscape; A4 becomes about 842 ×
        // 595 points.
        const QSizeF page = c.size.size(QPageSize::Point).transposed();

        QList<QRectF> boxes;
        for (const QString& name : names) {
            const auto found =
                std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == name; });
            ASSERT_NE(found, words.end()) << name.toStdString() << " is not on the page";
            boxes.append(found->box);
            EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(found->box)) << name.toStdString();
        }
        // In the grid's order, one below the other, two rows (operator and separator) apart.
        const double pitch = boxes[1].top() - boxes[0].top();
        for (int i = 1; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].top() - boxes[i - 1].top(), pitch, 0.2) << names[i].toStdString();
            EXPECT_NEAR(boxes[i].left(), boxes[0].left(), 0.2) << names[i].toStdString();
        }
        // Names are two grid rows apart because a separator row lies between each pair of operator
        // rows.
        const double rowsPitch = 2.0 * g->rowHeight(1);  // in the grid's pixels
        if (c.fits) {
            // At a third of the window's size, the picture's corner at 10, 90 points within the margins.
            EXPECT_NEAR(pitch, rowsPitch * 0.33, 0.05);
            // This is the top-left of the first cell below the header, in Content coordinates: the
            // grid's offset plus its frame width and header height.
            const QPoint nameCell = g->mapTo(w()->Content, QPoint(0, 0)) +
                                    QPoint(g->frameWidth(), g->frameWidth() + g->horizontalHeader()->height());
            EXPECT_NEAR(boxes[0].left(), 10 + 10 + (nameCell.x() + 4) * 0.33, 1.0);
            // Row 0 is the day-tag row, so the first name must lie within row 1: below row 0 and
            // above the end of row 1, with 1 point of slack.
            EXPECT_GT(boxes[0].top(), 10 + 90 + (nameCell.y() + g->rowHeight(0)) * 0.33 - 1.0);
            EXPECT_LT(boxes[0].bottom(), 10 + 90 + (nameCell.y() + g->rowHeight(0) + g->rowHeight(1)) * 0.33 + 1.0);
        } else {
            // Here the picture is scaled at least 20% below the one-third scale.
            EXPECT_LT(pitch, rowsPitch * 0.33 * 0.8) << "made smaller to fit the page";
        }
        const QString shots = qEnvironmentVariable("ZORVIX_GRID_SHOTS");
        // When ZORVIX_GRID_SHOTS is set, the PDF is copied there for inspection.
        if (!shots.isEmpty()) QFile::copy(path, shots + "/print-ten-" + QFileInfo(path).fileName());
    }
    // Clears both so later tests start without a kept printer or page layout.
    a->ps.reset();
    a->pss.reset();
}

TEST_F(PrintTest, OneLandscapePageWithThePictureOfTheWindow) {
    a->ps.reset();
    a->pss.reset();
    build();
    QTemporaryDir dir;
    const QString path = dir.filePath("main.pdf");
    const QString shots = qEnvironmentVariable("ZORVIX_GRID_SHOTS");
    // With ZORVIX_GRID_SHOTS set, the PDF is written straight into that directory and read back
    // from there.
    printTo(shots.isEmpty() ? path : shots + "/print.pdf");
    a->App81Print();
    EXPECT_EQ(scripted().dialogs, QStringList{"print"});
    ASSERT_TRUE(a->ps);
    EXPECT_EQ(a->ps->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(a->pss);
    EXPECT_EQ(a->pg, nullptr);
    const PdfPages pdf = readPdf(shots.isEmpty() ? path : shots + "/print.pdf");
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_GT(pdf.width, pdf.height) << "landscape";
    EXPECT_GE(pdf.images, 1);
    EXPECT_EQ(scripted().beeps, 0);
}

// No answer is queued for the dialog, so the print is cancelled. The printer made for it is kept
// and reused by the next print.
TEST_F(PrintTest, CancellingPrintsNothingAndKeepsThePrinter) {
    a->ps.reset();
    a->pss.reset();
    build();
    a->App81Print();
    EXPECT_EQ(scripted().dialogs, QStringList{"print"});
    ASSERT_TRUE(a->ps);
    EXPECT_EQ(a->ps->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(scripted().messages.isEmpty());
    QPrinter* kept = a->ps.get();
    a->App81Print();
    EXPECT_EQ(a->ps.get(), kept);
}

// Letter in landscape measures 792 × 612 points. After printing, pss must still equal the layout
// that was set.
TEST_F(PrintTest, TheKeptPageSetUpIsAppliedAndNeverChanged) {
    a->ps.reset();
    const QPageLayout kept(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20));
    a->pss = std::make_unique<QPageLayout>(kept);
    build();
    QTemporaryDir dir;
    printTo(dir.filePath("letter.pdf"));
    a->App81Print();
    EXPECT_EQ(a->ps->pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_TRUE(a->pss->isEquivalentTo(kept));
    const PdfPages pdf = readPdf(dir.filePath("letter.pdf"));
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_EQ(qRound(pdf.width), 792);
    EXPECT_EQ(qRound(pdf.height), 612);
    a->pss.reset();
}

}  // namespace
