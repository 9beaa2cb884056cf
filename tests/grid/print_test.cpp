#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "gridtest.h"

namespace {

using PrintTest = GridTest;

// Prints to a PDF file through the scripted print dialog.
void printTo(const QString& path) {
    scripted().printAnswers.push_back(true);
    scripted().onPrint = [path](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path);
    };
}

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
    r.pages = static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                               pdf.count("/Type /Page "));
    const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)"));
    const auto m = box.match(QString::fromLatin1(pdf));
    if (m.hasMatch()) {
        r.width = m.captured(1).toDouble();
        r.height = m.captured(2).toDouble();
    }
    r.images = static_cast<int>(pdf.count("/Subtype /Image"));
    return r;
}

TEST_F(PrintTest, OneLandscapePageWithThePictureOfTheWindow) {
    a->ps.reset();
    a->pss.reset();
    build();
    QTemporaryDir dir;
    const QString path = dir.filePath("main.pdf");
    const QString shots = qEnvironmentVariable("ZORVIX_GRID_SHOTS");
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
