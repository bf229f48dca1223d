// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a step of the history may change, as the user can see it, taken
// from the session and compared between the history tests.

#include "mapsession.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace HistoryFixture {

struct State
{
    Outline outline;
    bool editItems;
    QImage image;
    QRgb sea, line;
    int width;
    QImage underlay;
    bool drawMode; // not part of the history: steps and their undos leave it alone
    std::vector<RecordedLine> screen;
    QSize size;
    RunState run;
};

inline State stateOf(const MapSession &s)
{
    return {s.outline(),
            s.editItemsEnabled(),
            s.canvas().persistentImage(),
            s.canvas().seaColour(),
            s.canvas().lineColour(),
            s.canvas().penWidth(),
            s.canvas().underlay(),
            s.drawMode(),
            s.canvas().screenLines(),
            s.canvas().size(),
            s.runState()};
}

// The same document: points up to the count, edit items, pixels, colours,
// width, underlay; drawing mode aside.
inline bool sameDocument(const State &a, const State &b)
{
    if (a.outline.PointCount != b.outline.PointCount || a.editItems != b.editItems || a.sea != b.sea || a.line != b.line
        || a.width != b.width || !(a.image == b.image) || !(a.underlay == b.underlay))
        return false;
    for (int i = 1; i <= a.outline.PointCount; ++i)
        if (a.outline.PointX[i] != b.outline.PointX[i] || a.outline.PointY[i] != b.outline.PointY[i])
            return false;
    return true;
}

// The same document, field by field, so a failure names what differs.
inline void compareDocument(const State &actual, const State &expected)
{
    QCOMPARE(actual.outline.PointCount, expected.outline.PointCount);
    for (int i = 1; i <= expected.outline.PointCount; ++i) {
        QCOMPARE(actual.outline.PointX[i], expected.outline.PointX[i]);
        QCOMPARE(actual.outline.PointY[i], expected.outline.PointY[i]);
    }
    QCOMPARE(actual.editItems, expected.editItems);
    QCOMPARE(actual.sea, expected.sea);
    QCOMPARE(actual.line, expected.line);
    QCOMPARE(actual.width, expected.width);
    QVERIFY(actual.underlay == expected.underlay);
    QCOMPARE(actual.image.size(), expected.image.size());
    QVERIFY(actual.image == expected.image); // pixel for pixel
}

// What undo right after a step and redo right after an undo give back
// exactly: the document, the canvas's pixels and size, the run.
inline void compareAtStep(const State &actual, const State &expected)
{
    compareDocument(actual, expected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(actual.size, expected.size);
    QCOMPARE(actual.screen.size(), expected.screen.size());
    QVERIFY(actual.screen == expected.screen);
    QCOMPARE(actual.run.genPos, expected.run.genPos);
    QCOMPARE(actual.run.timerRunning, expected.run.timerRunning);
    QCOMPARE(actual.run.buttonShown, expected.run.buttonShown);
    QCOMPARE(actual.run.button, expected.run.button);
}

// The same document and all the session shows and runs besides, field by
// field, so a failure names what differs.
inline void compareStates(const State &actual, const State &expected)
{
    compareAtStep(actual, expected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(actual.drawMode, expected.drawMode);
}

// Keeps what a failed random session showed and should have shown, by its seed.
inline void savePictures(quint32 seed, const State &actual, const State &expected)
{
    const QString stem = QDir::temp().filePath(QStringLiteral("orvane-history-%1-").arg(seed));
    actual.image.save(stem + QStringLiteral("actual.png"));
    expected.image.save(stem + QStringLiteral("expected.png"));
    qWarning("seed %u: pictures in %sactual.png and %sexpected.png", seed, qPrintable(stem), qPrintable(stem));
}

} // namespace HistoryFixture
