// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Printing: Ctrl+P opens Qt's print dialog, and the printed page holds the
// map as the PDF export draws it. Pages go to PDF files through QPrinter,
// so no print server is needed; pdftocairo judges both files.

#include "mainwindowfixture.h"
#include "mappage.h"
#include "modalanswer.h"

#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace MainWindowFixture;

namespace {

// The page `pdf` as pdftocairo draws it at 96 dpi, aliased; null on failure.
QImage rasterised(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftocairo"),
              {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-antialias"), QStringLiteral("none"),
               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, pdf});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return QImage(pdf + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels of `a` within `area` whose colour differs from `b`'s at the same
// place by more than a shade, as a share of the area.
double differingShare(const QImage &a, const QImage &b, const QRect &area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24;
        }
    }
    return double(differing) / (area.width() * area.height());
}

// A main window with a map: an underlay, a grown outline in red, a pen of 3.
std::unique_ptr<Form1> windowWithAMap()
{
    auto w = shownMainWindow();
    if (!w)
        return w;
    QImage underlay(220, 160, QImage::Format_RGB32);
    for (int y = 0; y < underlay.height(); ++y)
        for (int x = 0; x < underlay.width(); ++x)
            underlay.setPixel(x, y, qRgb(120 + x / 2, 180, 255 - y));
    w->mapSession().setUnderlay(underlay);
    w->Form_Resize(); // the window's size again, the picture at its top-left
    w->mapSession().setLineColour(qRgb(200, 0, 0));
    w->mapSession().setPenWidth(3);
    w->beginw_Click();
    for (const QPoint p : {QPoint(40, 40), QPoint(330, 60), QPoint(300, 240), QPoint(60, 220), QPoint(40, 40)})
        w->Picture1_MouseUp(1, 0, p.x(), p.y());
    w->run_Click();
    if (!QTest::qWaitFor([&] { return !w->mapSession().timerRunning(); }, 60000))
        return nullptr;
    return w;
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty())
            QSKIP("no pdftocairo (package poppler-utils) to draw the pages");
    }

    // At the printer's resolution the page holds the PDF export's picture,
    // at its exported size from the corner of the paintable area.
    void printedPageIsThePdfExport()
    {
        auto w = windowWithAMap();
        QVERIFY(w);
        QVERIFY(w->mapSession().exportPicture(path("export.pdf")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("printed.pdf"));
        QVERIFY(printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF(36, 36, 36, 36), QPageLayout::Point)));
        QVERIFY(printer.resolution() > 96);
        QVERIFY(printMap(printer, w->mapSession().canvas().record()));

        const QImage exported = rasterised(path("export.pdf"));
        const QImage printed = rasterised(path("printed.pdf"));
        QVERIFY(!exported.isNull() && !printed.isNull());
        QCOMPARE(exported.size(), w->mapSession().canvas().size());
        // Half an inch is 48 pixels at 96 dpi; the page is A4 (794 x 1123 pixels).
        // Edges may fall the other way here and there; one pixel off is about 1 %.
        QCOMPARE(printed.size(), QSize(794, 1123));
        const QPoint corner(48, 48);
        const QImage onPage = printed.copy(QRect(corner, exported.size()));
        const double differing = differingShare(onPage, exported, exported.rect());
        QVERIFY2(differing < 0.002, qPrintable(QString::number(differing)));
        // The picture has ink and the page holds nothing else.
        QVERIFY(exported.pixel(40, 40) != exported.pixel(200, 140));
        QImage blank(printed.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        const QRect below(0, corner.y() + exported.height() + 2, printed.width(), 200);
        QCOMPARE(differingShare(printed, blank, below), 0.0);
    }

    // A picture larger than the page is shrunk to it, its proportions kept.
    void placeOnThePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QRectF>("placed");
        // A paintable area of 700 x 1000 pixels at 192 dpi.
        QTest::newRow("fits") << QSize(300, 200) << 1 << QRectF(0, 0, 600, 400);
        QTest::newRow("fits at 2x") << QSize(150, 100) << 2 << QRectF(0, 0, 600, 400);
        QTest::newRow("too wide") << QSize(700, 350) << 1 << QRectF(0, 0, 700, 350);
        QTest::newRow("too tall") << QSize(200, 1000) << 1 << QRectF(0, 0, 200, 1000);
    }
    void placeOnThePage()
    {
        QFETCH(QSize, size);
        QFETCH(int, scale);
        QFETCH(QRectF, placed);
        QCOMPARE(mapPlaceOnPage(size, scale, QRectF(0, 0, 700, 1000), 192), placed);
    }

    // Ctrl+P, a key of the whole window, opens the print dialog; printing
    // to a file there prints the map.
    void ctrlPOpensThePrintDialog()
    {
        auto w = shownMainWindow();
        QVERIFY(w);
        QString shownTitle;
        const auto watch = ModalAnswer::whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            shownTitle = dialog->windowTitle();
            if (auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                fileName->setText(path("dialog.pdf"));
            dialog->printer()->setOutputFileName(path("dialog.pdf"));
            dialog->accept();
        });
        control<QWidget>(*w, "Picture1")->setFocus();
        QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(watch->answered());
        QVERIFY(!shownTitle.isEmpty());
        QVERIFY(QFile::exists(path("dialog.pdf")));
        const QImage page = rasterised(path("dialog.pdf"));
        QVERIFY(!page.isNull());
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
