// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "clientarea.h"
#include "filenaming.h"
#include "form4.h"
#include "guidriver.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "painthandoff.h"
#include "sessionfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using GuiDriver::chooseMenuEntry;
using GuiDriver::clickAt;
using ModalAnswer::whenShown;

namespace {

using FileNaming::Answers;
using FileNaming::fileBytes;
using FileNaming::InvalidName;
using FileNaming::writeBytes;
using namespace MainWindowFixture;
using namespace SessionFixture;

// Common ground for the command tests: it holds the window under test and the two helpers that
// drive it. A test passes a lambda to run(), the lambda triggers a button or, through viaMenu(), a
// menu entry, and the returned Answers tell which dialog title and message box came up on the way.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    // Owned by hand: init() of the test class creates it and cleanup() deletes it and sets it back
    // to null. The lambdas given to run() capture this, so they read the pointer when the command
    // runs.
    Form1 *w = nullptr;

    // The command is passed as a callable, not run beforehand, because the name has to be supplied
    // while the command is under way. In the result, message is empty when the command showed no
    // message box.
    Answers run(const std::function<void()> &command, const QString &name)
    {
        return FileNaming::nameFile(command, name);
    }

    // QVERIFY returns only from this helper. A menu entry that cannot be chosen marks the test as
    // failed, but the calling test goes on to its next check.
    void viaMenu(QAction *entry) { QVERIFY(chooseMenuEntry(w->menuBar(), entry)); }
};

} // namespace

using FileNaming::PictureError;

// Runs each file command of the main window against real files: saving and opening outlines,
// loading and clearing the underlay picture, and exporting the canvas. Every test gets its own
// window and folder from init(), so none depends on what another left behind. Slots ending in
// _data supply the rows for the slot of the same name, which then runs once for each row.
class TestFileCommands : public FileCommands
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder; // a fresh one for each test

    // Only builds the path and creates nothing, so it also serves for names that must not exist.
    // It needs the folder that init() makes.
    QString path(const char *name) const { return folder->filePath(QString::fromUtf8(name)); }

    // The message box of a failed command, or nothing.
    static void expectFileError(const Answers &a, const QString &title, const QString &text = InvalidName)
    {
        // Has to come first, as the lines below dereference the optional. A failed check here
        // leaves only this helper, so the calling test still continues.
        QVERIFY2(a.message, "no message box");
        QCOMPARE(a.message->title, title);
        QCOMPARE(a.message->text, text);
        QCOMPARE(a.message->icon, QMessageBox::NoIcon);
        // A single button: the box only informs and offers no choice.
        QCOMPARE(a.message->buttons, 1);
        // Wide enough for its title beside the frame's icon and three buttons.
        QFont titleFont = QApplication::font();
        // Measured in bold so that the estimate does not fall short where the frame draws its
        // title in bold. With a title of 70 px the box must be at least 170 px wide.
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);
        QVERIFY2(a.message->width >= titleWidth + 100,
                 qPrintable(QStringLiteral("%1 px for a %2 px title").arg(a.message->width).arg(titleWidth)));
    }

private slots:
    // Test mode moves the QStandardPaths locations to separate test folders, so the user's own
    // settings and cache stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its
        // directory with the files of the test before.
        folder = std::make_unique<QTemporaryDir>();
        w = new Form1;
        w->show();
        // The tests click into the window and read its canvas, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanup()
    {
        // Qt Test calls this after every test and every data row, failed ones included, so the
        // next init() never overwrites a live window.
        delete w;
        w = nullptr;
    }

    // Saves through the button and opens through the menu, so one round trip covers both ways into
    // the file commands.
    void saveThenOpenGivesTheOutlineBackWithEmptySlotsAbove()
    {
        const Outline drawn = outlineOf({{10, 20}, {30, 40}, {-5, 60}}, 77);
        w->mapSession().restoreOutline(drawn, false);
        const QString name = path("round trip.map");
        Answers a = run([this] { QTest::mouseClick(control<QPushButton>(*w, "Command3"), Qt::LeftButton); }, name);
        QCOMPARE(a.form4Title, QStringLiteral("Saving File"));
        QVERIFY(!a.message);
        // Shows the file layout: the count, then all x values, then all y values, each number on a
        // line ended by CR LF. The points (10,20), (30,40), (-5,60) thus give 3, then 10 30 -5,
        // then 20 40 60. Negative values are kept.
        QCOMPARE(fileBytes(name), QByteArray("3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n"));
        QVERIFY(sameOutline(w->mapSession().outline(), drawn)); // saving changes nothing

        w->canall_Click();
        a = run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, name);
        QCOMPARE(a.form4Title, QStringLiteral("Loading File"));
        QVERIFY(!a.message);
        QCOMPARE(w->mapSession().outline().PointCount, 3);
        // Point slots count from 1. Slots 1 to 3 must hold the saved points and slots 4 to 200
        // must be zero, so nothing from an earlier outline can stay behind the loaded one.
        for (int i = 1; i <= 200; ++i) {
            QCOMPARE(w->mapSession().outline().PointX[i], i <= 3 ? drawn.PointX[i] : 0);
            QCOMPARE(w->mapSession().outline().PointY[i], i <= 3 ? drawn.PointY[i] : 0);
        }
    }

    void savesEmptyAndOnePointOutlines_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QByteArray>("bytes");
        // Even an empty outline writes its count line, so the file is three bytes long and not
        // empty.
        QTest::newRow("0 points") << QList<QPoint>{} << QByteArray("0\r\n");
        QTest::newRow("1 point") << QList<QPoint>{{7, 9}} << QByteArray("1\r\n7\r\n9\r\n");
    }
    void savesEmptyAndOnePointOutlines()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QByteArray, bytes);
        w->mapSession().restoreOutline(outlineOf(points), false);
        const QString name = path("small.map");
        // The old content is longer than the 9 bytes of the larger row. A save that overwrote the
        // file without cutting it off would leave a tail, which the comparison of the whole file
        // reveals.
        writeBytes(name, "an older file of any kind, longer than the new one");
        run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, name);
        QCOMPARE(fileBytes(name), bytes);
    }

    // The damaged files come from the shared session fixture, in the column "bytes" that the test
    // fetches.
    void failedOpenLeavesEverythingAsItWas_data() { SessionFixture::addDamagedOutlineRows(); }
    void failedOpenLeavesEverythingAsItWas()
    {
        QFETCH(QByteArray, bytes);
        // Builds a state with something to lose: an outline, lines on the canvas and enabled edit
        // items. On a blank window, a failed open that reset everything could pass unnoticed.
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        clickAt(control<Canvas>(*w, "Picture1"), {20, 20});
        clickAt(control<Canvas>(*w, "Picture1"), {120, 40}); // enables the edit items
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton);
        // Outline and canvas are copied before the command, to be compared with what the session
        // and the canvas hold after it.
        const Outline before = w->mapSession().outline();
        const QImage canvas = canvasOf(*w).persistentImage();
        const QString name = path("damaged.map");
        writeBytes(name, bytes);

        const Answers a =
            run([this] { QTest::mouseClick(control<QPushButton>(*w, "Command2"), Qt::LeftButton); }, name);
        expectFileError(a, QStringLiteral("File-Open"));
        QVERIFY(sameOutline(w->mapSession().outline(), before));
        QCOMPARE(editItemsShown(*w), std::optional<bool>(true));
        // A successful open sets the client units, as openNeitherRedrawsNorMovesTheCanvas()
        // checks. They must still be unset here, so a damaged file may not get even that far.
        QVERIFY(!w->mapSession().clientUnits());
        QCOMPARE(canvasOf(*w).persistentImage(), canvas);
    }

    void wildcardAndFolderNamesFail()
    {
        // "OK" at once hands over the program's folder followed by "*.*".
        const QString initial = QCoreApplication::applicationDirPath() + QStringLiteral("/*.*");
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, initial),
                        QStringLiteral("File-Save"));
        // On systems that allow "*" in file names, a save could create a file literally called
        // "*.*". The error message alone would not rule that out.
        QVERIFY(!QFile::exists(initial));
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, initial),
                        QStringLiteral("File-Open"));
        // The name of an existing folder must fail like a wildcard, for saving and for opening.
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, folder->path()),
                        QStringLiteral("File-Save"));
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, folder->path()),
                        QStringLiteral("File-Open"));
        // A save does not create missing parent folders; it reports the name as invalid.
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, path("missing folder/a.map")),
                        QStringLiteral("File-Save"));

        // After failures the next good save and open work.
        w->mapSession().restoreOutline(outlineOf({{1, 2}, {3, 4}}), false);
        // Runs in the same window as the five failures above, so any state they left behind would
        // show in this save or in the open after it.
        QVERIFY(!run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, path("good.map")).message);
        w->canall_Click();
        QVERIFY(!run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, path("good.map")).message);
        QCOMPARE(w->mapSession().outline().PointCount, 2);
    }

    void failedSaveLeavesTheExistingFile()
    {
        const QString name = path("readonly.map");
        writeBytes(name, "1\r\n5\r\n5\r\n");
        // Takes away the write permission, so the name is valid and the file exists but cannot be
        // written.
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The outline has two points and the file only one, so any part of it that reached the
        // file would change the bytes compared below.
        w->mapSession().restoreOutline(outlineOf({{1, 2}, {3, 4}}), false);
        expectFileError(run([this] { viaMenu(control<QAction>(*w, "PicSave")); }, name), QStringLiteral("File-Save"));
        QCOMPARE(fileBytes(name), QByteArray("1\r\n5\r\n5\r\n"));
    }

    void cancelledOrEmptyNamesDoNothing()
    {
        w->mapSession().restoreOutline(outlineOf({{1, 2}, {3, 4}, {5, 6}}), false);
        const Outline before = w->mapSession().outline();
        // Four entries with two names each give eight runs in one window. The checks after the
        // loops therefore cover the sum of their effects on outline, underlay and folder.
        for (QAction *entry : {control<QAction>(*w, "PicSave"), control<QAction>(*w, "PicLoad"),
                               control<QAction>(*w, "sitae"), control<QAction>(*w, "mmbmp")}) {
            for (const QString &name : {QString(), QStringLiteral("")}) {
                const Answers a = run([this, entry] { viaMenu(entry); }, name);
                QVERIFY(!a.message);
            }
        }
        QVERIFY(sameOutline(w->mapSession().outline(), before));
        QVERIFY(canvasOf(*w).underlay().isNull());
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
    }

    // The rows spell out the rule: after the command the edit items are on only if they were on
    // before and the outline then has more than one point. Opening can switch them off but never
    // on, and the rule holds even when no file was chosen.
    void openSwitchesEditItemsOnlyOff_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<int>("countBefore");
        QTest::addColumn<QByteArray>("file"); // empty: no file chosen
        QTest::addColumn<bool>("enabledAfter");
        const QByteArray onePoint("1\r\n5\r\n5\r\n");
        QByteArray tenPoints("10\r\n");
        // Twenty numbers for ten points: x runs from 10 to 55 and y from 60 to 105, so the first
        // point is (10,60) and the last (55,105).
        for (int i = 0; i < 20; ++i)
            tenPoints += QByteArray::number(10 + i * 5) + "\r\n";
        QTest::newRow("one point, items were on") << true << 2 << onePoint << false;
        QTest::newRow("ten points, items were on") << true << 2 << tenPoints << true;
        QTest::newRow("ten points, items were off") << false << 0 << tenPoints << false;
        QTest::newRow("no file, one point") << true << 1 << QByteArray() << false;
        QTest::newRow("no file, two points") << true << 2 << QByteArray() << true;
    }
    void openSwitchesEditItemsOnlyOff()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(int, countBefore);
        QFETCH(QByteArray, file);
        QFETCH(bool, enabledAfter);
        // Sets up the row's starting state: countBefore equal points, with the second argument
        // switching the edit items on or off.
        w->mapSession().restoreOutline(outlineOf(QList<QPoint>(countBefore, QPoint(3, 3))), enabledBefore);
        QString name;
        // Without file content the name stays null, which stands for a dialog left without a
        // choice. The outline from before then remains and decides about the edit items.
        if (!file.isEmpty()) {
            name = path("items.map");
            writeBytes(name, file);
        }
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, name);
        QVERIFY(!a.message);
        QCOMPARE(editItemsShown(*w), std::optional<bool>(enabledAfter));
    }

    void openNeitherRedrawsNorMovesTheCanvas()
    {
        QByteArray file("10\r\n");
        // The largest x, 300, belongs to the fifth point and the largest y, 200, to the eighth.
        // The client units of 300 by 200 expected below therefore have to come from each axis on
        // its own, not from one farthest point.
        for (int i = 0; i < 10; ++i)
            file += QByteArray::number(i == 4 ? 300 : 30 + i) + "\r\n";
        for (int i = 0; i < 10; ++i)
            file += QByteArray::number(i == 7 ? 200 : 20 + i) + "\r\n";
        const QString name = path("ten.map");
        writeBytes(name, file);
        // Gives the canvas content that a redraw or a clearing would change; a blank canvas could
        // hide the latter.
        canvasOf(*w).drawLine(0, 100, 400, 100);
        const QImage before = canvasOf(*w).persistentImage();
        const QRect geometry = control<Canvas>(*w, "Picture1")->geometry();

        run([this] { viaMenu(control<QAction>(*w, "PicLoad")); }, name);
        QCOMPARE(w->mapSession().outline().PointCount, 10);
        QCOMPARE(w->mapSession().clientUnits(), std::optional<QSizeF>(QSizeF(300, 200)));
        QCOMPARE(control<Canvas>(*w, "Picture1")->geometry(), geometry);
        QCOMPARE(canvasOf(*w).persistentImage(), before);
        QVERIFY(!w->mapSession().drawMode());
    }

    void startUpLoad_data() { SessionFixture::addStartUpFileRows(); }
    void startUpLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        // The name is passed to the window in every row. Where the row has no content, it points
        // to a file that does not exist, and the start must still go without a message.
        const QString name = path("start up.map");
        if (!file.isEmpty())
            writeBytes(name, file);
        // Set up before the window is constructed, so a box shown by the constructor is caught
        // too. Closing it keeps a modal box from blocking the test, and the check of answered()
        // then reports it.
        const auto noMessage = whenShown<QMessageBox>([](QMessageBox *box) { box->close(); });
        Form1 started(name);
        started.show();
        QVERIFY(QTest::qWaitForWindowExposed(&started));
        // Lets the event loop run a little longer, so work queued during the start is done before
        // the results are read.
        QTest::qWait(30);
        QVERIFY(!noMessage->answered());
        QCOMPARE(started.mapSession().outline().PointCount, count);
        QVERIFY(!started.mapSession().drawMode());
        QCOMPARE(editItemsShown(started), std::optional<bool>(false));
        const QImage canvas = canvasOf(started).persistentImage();
        // Any loaded outline must be drawn at the start, unlike one opened from the menu, which
        // leaves the canvas alone.
        QCOMPARE(canvas.pixel(110, 50), count ? Black : White); // on the first segment
        QCOMPARE(canvas.pixel(110, 100), White);
    }

    void underlayLoadsAndClears()
    {
        // The macro is a string literal that the compiler joins with the file name.
        const QString picture = QStringLiteral(ORVANE_TEST_DATA_DIR "/underlay.wmf");
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "sitae")); }, picture);
        QCOMPARE(a.form4Title, QStringLiteral("Loading-Picture"));
        QVERIFY(!a.message);
        // The picture is smaller than the client area: the canvas it shrank
        // takes the client area's size back at once, the picture at its
        // top-left corner.
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        QCOMPARE(canvasOf(*w).size(), control<QWidget>(*w, "clientArea")->size());
        // One pixel inside the drawn part of the picture and one outside it: the red one proves
        // that the picture is on the canvas, the white one that it did not fill everything.
        QCOMPARE(canvasOf(*w).persistentImage().pixel(50, 40), qRgb(255, 0, 0));
        QCOMPARE(canvasOf(*w).persistentImage().pixel(10, 10), White);
        QCOMPARE(w->mapSession().outline().PointCount, 0);

        viaMenu(control<QAction>(*w, "sitaecls"));
        // The underlay is gone at once, while the canvas pixel is checked only after the resize
        // handler has run.
        QVERIFY(canvasOf(*w).underlay().isNull());
        w->Form_Resize();
        QCOMPARE(canvasOf(*w).persistentImage().pixel(50, 40), White);
    }

    // A last part with wildcards names no single file, even where a file
    // of that very name exists.
    void underlayRefusesWildcardNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("star") << QStringLiteral("under*.bmp");
        QTest::newRow("question mark") << QStringLiteral("under?.bmp");
        QTest::newRow("only a star") << QStringLiteral("*");
    }
    void underlayRefusesWildcardNames()
    {
        QFETCH(QString, name);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 200));
        const QString file = folder->filePath(name);
        // The format is given outright because the name "*" has no ending from which QImage could
        // tell it. The file is a valid picture, so only its name can be the reason for the
        // refusal.
        QVERIFY(picture.save(file, "BMP"));
        QVERIFY(QFile::exists(file));
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "sitae")); }, file);
        // The title is compared letter for letter and has to match what the command shows,
        // "Fale-Open" included.
        expectFileError(a, QStringLiteral("Fale-Open"), PictureError);
        QVERIFY(canvasOf(*w).underlay().isNull());
        QCOMPARE(canvasOf(*w).size(), QSize(401, 310));
    }

    // With no underlay to remove, the command must leave the canvas as it is and not wipe the
    // drawn lines along the way.
    void clearingWithoutUnderlayKeepsTheLines()
    {
        canvasOf(*w).drawLine(0, 50, 300, 50);
        viaMenu(control<QAction>(*w, "sitaecls"));
        QCOMPARE(canvasOf(*w).persistentImage().pixel(100, 50), Black);
    }

    void underlayRefusesWhatIsNoPicture()
    {
        // Loads a proper picture first, so there is an underlay that the failed command could
        // lose.
        run([this] { viaMenu(control<QAction>(*w, "sitae")); }, QStringLiteral(ORVANE_TEST_DATA_DIR "/underlay.rle"));
        const QImage earlier = canvasOf(*w).underlay();
        const QString text = path("outline.map");
        writeBytes(text, "3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n");
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "sitae")); }, text);
        expectFileError(a, QStringLiteral("Fale-Open"), PictureError);
        QCOMPARE(canvasOf(*w).underlay(), earlier);
        // Without this check two null images would compare equal, and the test would pass although
        // the first picture had never loaded.
        QVERIFY(!earlier.isNull());
    }

    void bmpExportWritesThePersistentImage()
    {
        canvasOf(*w).drawLine(10, 10, 200, 10);
        // From here on lines do not enter the persistent image. The export must contain the line
        // at y = 10 but not the one at y = 30.
        canvasOf(*w).setPersistentDrawing(false);
        canvasOf(*w).drawLine(10, 30, 200, 30); // on the screen only
        const QString name = path("export.bmp");
        writeBytes(name, "3\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"); // an outline file is replaced too
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "mmbmp")); }, name);
        QCOMPARE(a.form4Title, QStringLiteral("Form4"));
        QVERIFY(!a.message);

        const QByteArray bytes = fileBytes(name);
        QVERIFY(bytes.startsWith("BM"));
        // In a BMP file the 14 bytes of file header are followed by the info header, whose bit
        // count lies 14 bytes in, hence byte 28. The cast keeps a signed char from giving a
        // negative number.
        QCOMPARE(int(quint8(bytes[28])), 24); // bits a pixel
        const QImage saved = QImage::fromData(bytes, "BMP");
        QCOMPARE(saved.size(), control<Canvas>(*w, "Picture1")->size());
        QCOMPARE(saved.pixel(100, 10), Black);
        QCOMPARE(saved.pixel(100, 30), White);
        // Both images go into the same format first, so the comparison is about pixels and not
        // about how each image stores them.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 canvasOf(*w).persistentImage().convertToFormat(QImage::Format_RGB32));
    }

    // The typed name's ending picks the format; any other name is the BMP.
    void exportFormatFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The upper-case ending shows that case does not matter. The bytes are the start of the
        // PNG signature; the hex escape ends before "P", which is no hex digit.
        QTest::newRow(".PNG") << QStringLiteral("map.PNG") << QByteArray("\x89PNG\r\n");
        QTest::newRow(".svg") << QStringLiteral("map.svg") << QByteArray("<?xml");
        QTest::newRow(".pdf") << QStringLiteral("map.pdf") << QByteArray("%PDF-");
        QTest::newRow(".bmp") << QStringLiteral("map.bmp") << QByteArray("BM");
        QTest::newRow(".txt") << QStringLiteral("map.txt") << QByteArray("BM");
        QTest::newRow("no extension") << QStringLiteral("map") << QByteArray("BM");
    }
    void exportFormatFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        canvasOf(*w).drawLine(10, 10, 200, 10);
        // path() decodes UTF-8 while qPrintable() gives the local encoding. The two agree for
        // plain ASCII, so names in the rows should stay ASCII.
        const Answers a = run([this] { viaMenu(control<QAction>(*w, "mmbmp")); }, path(qPrintable(name)));
        QVERIFY(!a.message);
        const QByteArray bytes = fileBytes(path(qPrintable(name)));
        // On failure the first eight bytes are shown in hex, enough to see which format was
        // written instead.
        QVERIFY2(bytes.startsWith(start), bytes.left(8).toHex().constData());
        // PNG keeps every pixel, so here the whole image can be compared and not just the start of
        // the file.
        if (start == "\x89PNG\r\n") {
            const QImage saved = QImage::fromData(bytes, "PNG");
            QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                     canvasOf(*w).persistentImage().convertToFormat(QImage::Format_RGB32));
        }
        // An XML declaration could open any XML file, so the root element is looked for as well.
        if (start == "<?xml")
            QVERIFY(bytes.contains("<svg"));
    }

    void bmpExportFailsOnFoldersAndReadOnlyFiles()
    {
        const QString readOnly = path("locked.bmp");
        writeBytes(readOnly, "old");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
        // Four names that cannot be written: a folder, a read-only file, a file in a missing
        // folder and a wildcard name. All must give the same message under the title "BMP-Save".
        for (const QString &name : {folder->path(), readOnly, path("no folder/x.bmp"),
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/*.*")})
            expectFileError(run([this] { viaMenu(control<QAction>(*w, "mmbmp")); }, name), QStringLiteral("BMP-Save"));
        QCOMPARE(fileBytes(readOnly), QByteArray("old"));
    }
};

// The paint hand-off, with a stand-in Pbrush that records its arguments.
class TestPaintHandOff : public QObject
{
    Q_OBJECT

    static void makeStandIn(const QString &folder)
    {
        // The script appends the number of its arguments and then each one in brackets to
        // calls.txt in its own folder. One argument /t/orvane.bmp gives "1" and "[/t/orvane.bmp]";
        // a path split at its blanks would show a higher count. Appending keeps earlier calls
        // visible.
        const QString script = QDir(folder).filePath(QStringLiteral("Pbrush"));
        writeBytes(script,
                   "#!/bin/sh\n"
                   "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } "
                   ">> \"$(dirname \"$0\")/calls.txt\"\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static QByteArray calls(const QString &folder)
    {
        // Reads the file anew at each call, so QTRY_COMPARE can poll it until the separate process
        // has written its lines.
        return fileBytes(QDir(folder).filePath(QStringLiteral("calls.txt")));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startsPbrushBesideTheProgramWithTheBitmapPath()
    {
        QTemporaryDir base;
        // Blanks and shell characters reach Pbrush intact: no shell in between.
        const QString programDir = base.filePath(QStringLiteral("my program $(touch x); `y` 'z'"));
        QVERIFY(QDir().mkpath(programDir));
        makeStandIn(programDir);
        Form1 w;
        w.setProgramDirectory(programDir);
        w.show();
        canvasOf(w).drawLine(5, 5, 100, 5);
        const QString bitmap = QDir(programDir).filePath(QStringLiteral("orvane.bmp"));
        // One argument only, the full path of the bitmap, in the form that makeStandIn() records.
        const QByteArray expectedCall = "1\n[" + bitmap.toUtf8() + "]\n";

        QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
        // Pbrush runs as a process of its own, so its record may come later than the click; hence
        // the repeated comparison.
        QTRY_COMPARE(calls(programDir), expectedCall);
        const QImage handedOff(bitmap, "BMP");
        QCOMPARE(handedOff.size(), control<Canvas>(w, "Picture1")->size());
        QCOMPARE(handedOff.pixel(50, 5), Black);

        canvasOf(w).drawLine(5, 20, 100, 20);
        QVERIFY(GuiDriver::chooseMenuEntry(w.menuBar(), control<QAction>(w, "paint")));
        // The menu entry must do the same as the button. As the record is appended to, the same
        // call is now expected twice.
        QTRY_COMPARE(calls(programDir), expectedCall + expectedCall);
        QCOMPARE(QImage(bitmap, "BMP").pixel(50, 20), Black); // written anew
        QVERIFY(!QFile::exists(QDir(base.path()).filePath(QStringLiteral("x"))));
    }

    void usesTheCacheAndThePathWhenTheProgramFolderIsNotWritable()
    {
        QTemporaryDir onPath;
        makeStandIn(onPath.path());
        // The environment belongs to the whole process, so the old value is kept and put back at
        // the end for the tests that follow.
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", onPath.path().toUtf8() + ":" + oldPath);
        Form1 w;
        // A folder that does not exist can neither take the bitmap nor hold Pbrush, so both
        // fallbacks are needed at once: the cache for the file and PATH for the program.
        w.setProgramDirectory(onPath.filePath(QStringLiteral("no such folder")));
        w.show();
        QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
        const QString cached = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                   .filePath(QStringLiteral("orvane.bmp"));
        QTRY_COMPARE(calls(onPath.path()), "1\n[" + cached.toUtf8() + "]\n");
        QVERIFY(!QImage(cached, "BMP").isNull());
        qputenv("PATH", oldPath);
    }

    // An installed copy leaves its folder as the package made it, even for
    // root, who may write there; a build or unpacked folder keeps the
    // bitmap beside the program.
    void installedCopyWritesIntoTheCache_data()
    {
        // Only the first row meets all conditions for an installed copy. The last two each drop
        // one, the renderer or the command link, and that alone must bring the bitmap back beside
        // the program.
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("commandLink");
        QTest::addColumn<bool>("renderer");
        QTest::addColumn<bool>("cached");
        QTest::newRow("installed") << "usr/libexec/orvane" << true << true << true;
        QTest::newRow("build folder") << "build/app" << false << true << false;
        QTest::newRow("no renderer beside") << "usr/libexec/orvane" << true << false << false;
        QTest::newRow("no command link") << "usr/libexec/orvane" << false << true << false;
    }

    void installedCopyWritesIntoTheCache()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, commandLink);
        QFETCH(bool, renderer);
        QFETCH(bool, cached);
        QTemporaryDir root;
        const QString program = root.filePath(programFolder);
        // Two levels up from the program folder: usr/libexec/orvane leads to usr/bin, and
        // build/app to bin directly under the root.
        const QString bin = QDir(program).filePath(QStringLiteral("../../bin"));
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(bin));
        makeStandIn(program);
        writeBytes(QDir(program).filePath(QStringLiteral("orvane")), "#!/bin/sh\n");
        // The link target is relative to the folder of the link, so from usr/bin it leads to
        // usr/libexec/orvane/orvane, the file written above.
        if (commandLink)
            QVERIFY(
                QFile::link(QStringLiteral("../libexec/orvane/orvane"), QDir(bin).filePath(QStringLiteral("orvane"))));
        if (renderer) {
            const QString render = QDir(bin).filePath(QStringLiteral("orvane-render"));
            writeBytes(render, "#!/bin/sh\n");
            QFile::setPermissions(render, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Checks the decision by itself first; the click below then shows that the hand-off
        // follows it.
        QCOMPARE(isInstalledProgramFolder(program), cached);

        const QString cache = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("orvane.bmp"));
        // The cache folder is shared by all rows and by the test above, so a bitmap left there
        // could pass for one written in this row.
        QFile::remove(cache);
        Form1 w;
        w.setProgramDirectory(program);
        QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
        const QString beside = QDir(program).filePath(QStringLiteral("orvane.bmp"));
        const QString expected = cached ? cache : beside;
        QTRY_COMPARE(calls(program), "1\n[" + expected.toUtf8() + "]\n");
        QVERIFY(!QImage(expected, "BMP").isNull());
        // Exactly one place is used: an installed copy must not also leave a bitmap in its own
        // folder.
        QCOMPARE(QFile::exists(beside), !cached);
    }

    void goesOnWithoutAPaintProgram()
    {
        QTemporaryDir empty;
        const QByteArray oldPath = qgetenv("PATH");
        // PATH now holds nothing but the empty folder, which is the program folder too, so no
        // Pbrush can be found in either place.
        qputenv("PATH", empty.path().toUtf8());
        Form1 w;
        w.setProgramDirectory(empty.path());
        w.mapSession().restoreOutline(outlineOf({{1, 1}}), false);
        QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
        // Put back before the checks, since a failed check leaves the test at once.
        qputenv("PATH", oldPath);
        // The bitmap is written even though no program can take it, and the outline stays in the
        // session.
        QVERIFY(QFile::exists(QDir(empty.path()).filePath(QStringLiteral("orvane.bmp"))));
        QCOMPARE(w.mapSession().outline().PointCount, 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // QStandardPaths builds the cache location from the application name, so it has to be set
    // before the tests run.
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    TestFileCommands commands;
    TestPaintHandOff handOff;
    // The single bar runs both suites even if one fails, where a double bar would skip the other.
    // The exit code is zero only if both report no failures. C++ does not fix which operand runs
    // first, so neither suite may rely on the other; each switches on test mode itself.
    return QTest::qExec(&commands, argc, argv) | QTest::qExec(&handOff, argc, argv);
}

#include "test_filecommands.moc"
