// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Inputs that once crashed a reader, read past its buffer or asked for an
// oversized block (found by the fuzz targets in fuzz/). Every file under
// data/regressions/ must now give what any input must give.

#include "outlinefile.h"
#include "picture.h"
#include "largestallocation.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

QString regressions(const char *kind)
{
    return QStringLiteral(ORVANE_TEST_DATA_DIR "/regressions/") + QLatin1String(kind);
}

// One row a file; a missing folder gives no rows.
void addFileRows(const QString &folder)
{
    QTest::addColumn<QString>("file");
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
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

    void everyKindHasItsFolder()
    {
        QVERIFY(!QDir(regressions("pictures")).isEmpty(QDir::Files));
    }

    void picturesGiveASafePictureOrNone_data() { addFileRows(regressions("pictures")); }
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

    void outlinesGiveAGoodOutlineOrNone_data() { addFileRows(regressions("outlines")); }
    void outlinesGiveAGoodOutlineOrNone()
    {
        if (!QTest::currentDataTag())
            QSKIP("no outline file has been a finding yet");
        QFETCH(QString, file);
        const std::optional<Outline> read = readOutline(contents(file));
        if (!read)
            return;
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
