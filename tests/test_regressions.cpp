// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Inputs that once crashed a reader, read past its buffer or asked for an
// oversized block (found by the fuzz targets in fuzz/), and outline files at
// the edges of the reader's rules, one folder a reader. Every file under
// data/regressions/ must now give what any input must give.

#include "largestallocation.h"
#include "outlinefile.h"
#include "picture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

QString regressions(const QString &kind = QString())
{
    return QStringLiteral(ORVANE_TEST_DATA_DIR "/regressions/") + kind;
}

// The kinds of input kept, one folder each.
const QStringList Kinds = {QStringLiteral("pictures"), QStringLiteral("outlines")};

// One row a file; a missing or empty folder fails, so that no reader goes unchecked.
void addFileRows(const QString &folder)
{
    QTest::addColumn<QString>("file");
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(folder + QStringLiteral(" holds no file")));
    for (const QFileInfo &info : files)
        QTest::newRow(qPrintable(info.fileName())) << info.absoluteFilePath();
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file));
    return f.readAll();
}

bool sameOutline(const Outline &a, const Outline &b)
{
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

} // namespace

class TestRegressions : public QObject
{
    Q_OBJECT

    // The running program's font database holds fonts from fontconfig; the
    // test holds some the same way, so that a library which tears fontconfig
    // down under it shows here.
    FcPattern *pattern = nullptr;
    FcFontSet *heldFonts = nullptr;

private slots:
    void initTestCase()
    {
        pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("Sans"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        heldFonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        QVERIFY(heldFonts && heldFonts->nfont > 0);
    }
    void cleanupTestCase()
    {
        FcFontSetDestroy(heldFonts);
        FcPatternDestroy(pattern);
    }

    // Each kind has its files, and no folder holds a kind nothing reads.
    void everyKindHasItsFolder()
    {
        for (const QString &kind : Kinds)
            QVERIFY2(!QDir(regressions(kind)).isEmpty(QDir::Files), qPrintable(kind));
        const QStringList folders = QDir(regressions()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &folder : folders)
            QVERIFY2(Kinds.contains(folder), qPrintable(folder + QStringLiteral(" is read by no test")));
    }

    void picturesGiveASafePictureOrNone_data() { addFileRows(regressions(QStringLiteral("pictures"))); }
    void picturesGiveASafePictureOrNone()
    {
        QFETCH(QString, file);
        const QByteArray bytes = contents(file);
        LargestAllocation::reset();
        const QImage picture = decodePicture(bytes);
        QVERIFY2(picture.isNull() || isSafePictureSize(picture.size()),
                 qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        if (LargestAllocation::isWatched())
            QVERIFY2(LargestAllocation::sinceReset() <= LargestAllocation::LimitBytes,
                     qPrintable(QStringLiteral("a block of %1 bytes").arg(LargestAllocation::sinceReset())));
    }

    // Each outline file names its verdict: refused-*.map must be refused,
    // read-*.map must give the outline its read-*.map.expected holds, in the
    // file's own bytes. A file without a verdict fails, and so does an
    // expected outline without its file.
    void outlinesGiveTheirVerdict_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(regressions(QStringLiteral("outlines")));
        const QStringList maps = folder.entryList({QStringLiteral("*.map")}, QDir::Files, QDir::Name);
        QVERIFY2(!maps.isEmpty(), "the outline folder holds no .map file");
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            if (name.endsWith(QLatin1String(".expected")))
                QVERIFY2(maps.contains(name.chopped(9)) && name.startsWith(QLatin1String("read-")),
                         qPrintable(name + QStringLiteral(" is the expected outline of no read-*.map")));
            else
                QVERIFY2(name.endsWith(QLatin1String(".map")), qPrintable(name + QStringLiteral(" is no .map")));
        }
        for (const QString &name : maps)
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void outlinesGiveTheirVerdict()
    {
        QFETCH(QString, file);
        const QString name = QFileInfo(file).fileName();
        const std::optional<Outline> read = readOutline(contents(file));
        if (name.startsWith(QLatin1String("refused-"))) {
            QVERIFY2(!read, "read, though its name says it is refused");
            return;
        }
        QVERIFY2(name.startsWith(QLatin1String("read-")), "the name says no verdict: refused-* or read-*");
        QVERIFY2(read, "refused, though its name says it is read");
        QCOMPARE(outlineFileBytes(*read), contents(file + QStringLiteral(".expected")));
        QVERIFY(read->PointCount >= 0 && read->PointCount <= Outline::Capacity);
        for (int i = read->PointCount + 1; i <= Outline::Capacity; ++i)
            QVERIFY(read->PointX[i] == 0 && read->PointY[i] == 0);
        const std::optional<Outline> again = readOutline(outlineFileBytes(*read));
        QVERIFY(again && sameOutline(*again, *read));
    }
};

// Metafile text needs a GUI application, as in the program.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestRegressions test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_regressions.moc"
