// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"
#include "clientarea.h"
#include "form1.h"
#include "guidriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void windowTitleIconAndClientArea()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvane"));
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(w.clientArea->size(), QSize(401, 310));
        QCOMPARE(w.clientArea->mapToGlobal(QPoint(0, 0)), QPoint(320, 256));
        QVERIFY(w.clientArea->mapTo(&w, QPoint(0, 0)).y() >= w.menuBar()->height());
    }

    void menusHoldEveryEntryInOrder()
    {
        Form1 w;
        const QList<QPair<QString, QStringList>> expected = {
            {"ファイル", {"新規作成", "保存", "開く", "現在の状態をBmpで保存", "-", "ペイントの起動", "-", "閉じる"}},
            {"描画/地図化",
             {"描画開始", "描画終了", "-", "一つキャンセル", "最初と最後をつなげる", "-", "下絵の読み込み",
              "下絵のクリア", "-", "地図化"}},
            {"設定", {"色", "線の太さ"}},
            {"ヘルプ", {"バージョン情報"}},
        };
        const QList<QAction *> tops = w.menuBar()->actions();
        QCOMPARE(tops.size(), expected.size());
        for (int m = 0; m < tops.size(); ++m) {
            QCOMPARE(tops[m]->text(), expected[m].first);
            QStringList captions;
            for (QAction *a : tops[m]->menu()->actions()) {
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
                QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
                QVERIFY(!a->isCheckable());
                QVERIFY(a->isVisible());
                const bool editItem = a == w.can1 || a == w.tngel;
                QCOMPARE(a->isEnabled(), a->isSeparator() || !editItem);
            }
            QCOMPARE(captions, expected[m].second);
        }
    }

    void buttonsSitAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("pictureSize");
        QTest::newRow("Command1") << "Command1" << 0 << 33 << "新規作成" << 16;
        QTest::newRow("Command2") << "Command2" << 32 << 33 << "開く" << 16;
        QTest::newRow("Command3") << "Command3" << 64 << 33 << "保存" << 16;
        QTest::newRow("Command4") << "Command4" << 112 << 33 << "描画開始" << 32;
        QTest::newRow("Command5") << "Command5" << 144 << 33 << "描画終了・再描画" << 32;
        QTest::newRow("Command6") << "Command6" << 176 << 33 << "地図化" << 32;
        QTest::newRow("Command7") << "Command7" << 216 << 33 << "ペイントの起動" << 48;
        QTest::newRow("Command8") << "Command8" << 264 << 57 << "" << 0;
    }
    void buttonsSitAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(QString, tooltip);
        QFETCH(int, pictureSize);
        Form1 w;
        w.show();
        auto *b = w.findChild<QPushButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->geometry(), QRect(left, 0, width, 33));
        QCOMPARE(b->toolTip(), tooltip);
        if (pictureSize) {
            QVERIFY(b->text().isEmpty());
            const QList<QSize> sizes = b->icon().availableSizes();
            QVERIFY2(sizes.contains(QSize(pictureSize, pictureSize)), qPrintable(name));
            QVERIFY(b->isVisible());
        } else {
            QCOMPARE(b->text(), QStringLiteral("中止"));
            QVERIFY(!b->isVisible());
        }
    }

    void hiddenFileFieldAndStoppedTimer()
    {
        Form1 w;
        w.show();
        QCOMPARE(w.Text1->text(), QStringLiteral("Text1"));
        QCOMPARE(w.Text1->geometry(), QRect(128, 8, 73, 18));
        // Every pixel of Text1 lies under Command4..Command6.
        const QRect covered = w.Command4->geometry() | w.Command6->geometry();
        QVERIFY(covered.contains(w.Text1->geometry()));
        const QWidget *top = w.clientArea->childAt(w.Text1->geometry().center());
        QVERIFY(top != w.Text1);
        QVERIFY(!w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 1);
        QCOMPARE(w.Timer1->timerType(), Qt::PreciseTimer);
    }

    void canvasStartsWhiteBelowTheButtons()
    {
        Form1 w;
        w.show();
        QCOMPARE(w.Picture1->geometry(), QRect(0, 32, 401, 310));
        const QImage img = w.Picture1->persistentImage();
        QCOMPARE(img.size(), QSize(401, 310));
        QCOMPARE(img.pixel(200, 150), qRgb(255, 255, 255));
        QCOMPARE(w.Picture1->penWidth(), 1);
        QCOMPARE(w.Picture1->lineColour(), qRgb(0, 0, 0));
        QVERIFY(w.Picture1->persistentDrawing());
        QCOMPARE(w.outline.PointCount, 0);
        QVERIFY(!w.DrawMode);
    }

    void canvasFollowsTheClientArea_data()
    {
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("larger") << QSize(640, 480);
        QTest::newRow("smaller") << QSize(200, 100);
    }
    void canvasFollowsTheClientArea()
    {
        QFETCH(QSize, clientSize);
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Picture1->drawLine(0, 5, 150, 5);
        w.resize(clientSize + QSize(0, w.menuBar()->height()));
        QTRY_COMPARE(w.clientArea->size(), clientSize);
        QCOMPARE(w.Picture1->geometry(), QRect(QPoint(0, 32), clientSize));
        const QImage img = w.Picture1->persistentImage();
        QCOMPARE(img.size(), clientSize);
        QCOMPARE(img.pixel(100, 5), qRgb(0, 0, 0)); // the drawing stays
        QCOMPARE(img.pixel(img.width() - 1, img.height() - 1), qRgb(255, 255, 255));
    }

    void underlaySizeLastsUntilTheNextResize()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QImage picture(600, 500, QImage::Format_RGB32);
        picture.fill(Qt::green);
        w.Picture1->setUnderlay(picture);
        QCoreApplication::processEvents();
        QCOMPARE(w.Picture1->size(), QSize(600, 500));
        w.resize(w.width() + 10, w.height());
        QTRY_COMPARE(w.Picture1->size(), w.clientArea->size());
    }

    void closeEndsTheProgramAtOnce()
    {
        Form1 w;
        int exits = 0;
        w.exitProgram = [&] { ++exits; };
        w.show();
        w.Timer1->start();
        QVERIFY(GuiDriver::chooseMenuEntry(w.menuBar(), w.end));
        QCOMPARE(exits, 1);
        QVERIFY(!w.Timer1->isActive());
    }

    void closeBoxLeavesNoWindowOpen()
    {
        auto *w = new Form1;
        w->show();
        auto *other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QPointer<QWidget> otherGuard(other);
        w->close();
        QTRY_VERIFY(!otherGuard || !otherGuard->isVisible());
        QVERIFY(!w->isVisible());
        delete w;
    }
};

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
