// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// What a screen reader hears: every window's accessible tree, its roles and
// names, in the language the environment asks for. CTest runs this program
// once for English and once for Japanese; ORVANE_EXPECTED_LANGUAGE says which.

#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "frmsplash.h"
#include "mainwindowfixture.h"
#include "translations.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using MainWindowFixture::control;
#include <QTest>

namespace {

// One accessible object: "<window>" for the window itself, else
// "<window>/<object name>".
struct Expected
{
    // Doubles as the row name in rolesAndNames_data() and as the key looked up in the walked tree,
    // so it must be unique and spelled just as walk() joins it, such as "Form2/Label1".
    const char *where;
    QAccessible::Role role;
    const char *japanese;
    const char *english;
};

// The check runs from this table to the tree: an object met in the tree but not listed here gets
// no row. An empty name, as for Form3/Line1, demands that the accessible name be empty too. The
// order of entries does not matter, since each is looked up by its key.
const Expected Objects[] = {
    {"Form1", QAccessible::Window, "Orvane", "Orvane"},
    {"Form1/Command1", QAccessible::Button, "新規作成", "New"},
    {"Form1/Command2", QAccessible::Button, "開く", "Open"},
    {"Form1/Command3", QAccessible::Button, "保存", "Save"},
    {"Form1/Command4", QAccessible::Button, "描画開始", "Start Drawing"},
    {"Form1/Command5", QAccessible::Button, "描画終了・再描画", "End Drawing and Redraw"},
    {"Form1/Command6", QAccessible::Button, "地図化", "Make Map"},
    {"Form1/Command7", QAccessible::Button, "ペイントの起動", "Open in Paint Program"},
    {"Form1/Command8", QAccessible::Button, "中止", "Stop"},
    {"Form1/Picture1", QAccessible::Canvas, "地図を描くキャンバス", "Map canvas"},
    {"Form2", QAccessible::Window, "線の太さ", "Line Width"},
    {"Form2/Label1", QAccessible::StaticText, "線の太さ", "Width"},
    {"Form2/Label2", QAccessible::StaticText, "1", "1"},
    {"Form2/HScroll1", QAccessible::ScrollBar, "線の太さ", "Line width"},
    {"Form2/Command1", QAccessible::Button, "戻る", "OK"},
    {"Form3", QAccessible::Dialog, "Form3", "Form3"},
    {"Form3/Label1", QAccessible::StaticText, "色の設定", "Colours"},
    {"Form3/Command1", QAccessible::Button, "海の色", "Sea Colour"},
    {"Form3/Command2", QAccessible::Button, "線の色", "Line Colour"},
    {"Form3/Command3", QAccessible::Button, "OK", "OK"},
    {"Form4", QAccessible::Dialog, "Form4", "Form4"},
    {"Form4/Text1", QAccessible::EditableText, "ファイル名", "File name"},
    {"Form4/Command1", QAccessible::Button, "OK", "OK"},
    {"Form4/Command2", QAccessible::Button, "Cancel", "Cancel"},
    {"Form4/Command3", QAccessible::Button, "参照", "Browse..."},
    {"Form3/Line1", QAccessible::Separator, "", ""},
    {"Splash", QAccessible::Dialog, "Orvane", "Orvane"},
    {"Splash/frame", QAccessible::Pane, "", ""},
    {"Splash/Image1", QAccessible::Graphic, "地図の絵", "Map picture"},
    {"Splash/imgLogo", QAccessible::Graphic, "Orvaneのアイコン", "Orvane icon"},
    {"Splash/lblProductName", QAccessible::StaticText, "Orvane", "Orvane"},
    {"Splash/lblVersion", QAccessible::StaticText, "ﾊﾞｰｼﾞｮﾝ 2.4.0", "Version 2.4.0"},
    {"Splash/rightsLabel", QAccessible::StaticText, "Copyright (C) Orvane project team",
     "Copyright (C) Orvane project team"},
    {"Splash/lblCompany", QAccessible::StaticText, "The Orvane Project", "The Orvane Project"},
    {"Splash/lblWarning", QAccessible::StaticText, "警告：不正な事を禁じます", "Warning: No unauthorised use"},
    {"Splash/Command1", QAccessible::Button, "戻る", "OK"},
};

// A copy of what an accessible object reported, kept because the windows are gone by the time the
// tests compare it.
struct Seen
{
    QAccessible::Role role;
    QString name;
};

// Every object reached from `top` through the accessible children, by
// where the table names it; `reached` gets each object met on the way.
void walk(QAccessibleInterface *iface, const QString &window, QHash<QString, Seen> &seen, QSet<QObject *> &reached,
          int depth = 0)
{
    // A failed check leaves only this call; the caller's loop goes on with its next child, and the
    // test is still marked as failed.
    QVERIFY(iface && iface->isValid());
    // The window itself is depth 0. Without this bound a child that led back to its parent would
    // recurse until the stack ran out.
    QVERIFY2(depth < 20, "the accessible tree loops");
    QObject *object = iface->object();
    reached.insert(object);
    // The key is flat whatever the depth: an Image1 inside the splash window's frame is
    // "Splash/Image1", not "Splash/frame/Image1". An object without a name, or an interface
    // without an object, ends in a bare slash, as in "Form1/".
    const QString where = depth == 0 ? window : window + QLatin1Char('/') + (object ? object->objectName() : QString());
    // The first object met under a key stays; a later one with the same key does not replace it,
    // though its children are still walked.
    if (!seen.contains(where))
        seen.insert(where, {iface->role(), iface->text(QAccessible::Name)});
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY(child);
        // Parent and child must agree on the position, or a screen reader stepping from one
        // sibling to the next would land on the wrong object.
        QCOMPARE(iface->indexOfChild(child), i);
        walk(child, window, seen, reached, depth + 1);
    }
}

// Hexadecimal, as Qt's header lists the roles, so a failed comparison prints a number that can be
// looked up: a button gives "2b".
QString roleName(QAccessible::Role role)
{
    return QString::number(int(role), 16);
}

} // namespace

// The trees are read once, in initTestCase(), and most checks use only what was stored there, so
// they do not depend on each other's order. A test that needs a live window builds its own Form2.
class TestAccessibility : public QObject
{
    Q_OBJECT

    InterfaceLanguage language = InterfaceLanguage::Japanese;
    QHash<QString, Seen> seen;
    // These pointers outlive the window they came from. They may be compared only while form1
    // exists, which is why the answer is kept in hiddenFieldReached.
    QSet<QObject *> reachedInForm1;
    // Starts as true so that hiddenFieldIsNotInTheTree() can pass only after initTestCase() has
    // really looked.
    bool hiddenFieldReached = true;
    QString splashDescription;

    // Adds one window's tree to `seen`; the window name in front keeps equal object names apart,
    // such as the Command1 of several windows. Without `reached` the set of objects is thrown
    // away.
    void record(const QString &window, QWidget *top, QSet<QObject *> *reached = nullptr)
    {
        QSet<QObject *> ignored;
        walk(QAccessible::queryAccessibleInterface(top), window, seen, reached ? *reached : ignored);
    }

private slots:
    void initTestCase()
    {
        // Comes before the first window is built, so that the windows' texts are made with the
        // translators already in place.
        language = installInterfaceTranslators(*qApp);
        const QByteArray wanted = qgetenv("ORVANE_EXPECTED_LANGUAGE");
        // Without the variable, as in a run by hand, whatever language was chosen is accepted and
        // the tests expect that one.
        if (!wanted.isEmpty())
            QCOMPARE(language == InterfaceLanguage::Japanese ? "Japanese" : "English", wanted);

        Form1 form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        form1.run_Click(); // Command8 shows its caption only during a run
        record(QStringLiteral("Form1"), &form1, &reachedInForm1);
        // control() ends the program if Text1 does not exist, so false here means that the field
        // exists and was not reached, not that it was renamed or removed.
        hiddenFieldReached = reachedInForm1.contains(control<QLineEdit>(form1, "Text1"));
        form1.Command8_Click();

        Form2 form2;
        record(QStringLiteral("Form2"), &form2);
        Form3 form3;
        record(QStringLiteral("Form3"), &form3);
        Form4 form4;
        record(QStringLiteral("Form4"), &form4);
        auto *splash = new frmSplash;
        splash->showAsAbout(&form1);
        record(QStringLiteral("Splash"), splash);
        // Copied out before the window is deleted, because the description is not part of what
        // walk() stores.
        splashDescription = QAccessible::queryAccessibleInterface(splash)->text(QAccessible::Description);
        delete splash;
    }

    void rolesAndNames_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Objects)); ++i)
            QTest::newRow(Objects[i].where) << i;
    }

    void rolesAndNames()
    {
        QFETCH(int, index);
        const Expected &expected = Objects[index];
        const QString where = QString::fromLatin1(expected.where);
        // Checked before value(), which would hand back a default entry for an absent key and turn
        // a missing object into a confusing role mismatch.
        QVERIFY2(seen.contains(where), qPrintable(where + QStringLiteral(" is not in the accessible tree")));
        const Seen &got = seen.value(where);
        QCOMPARE(roleName(got.role), roleName(expected.role));
        QCOMPARE(got.name,
                 QString::fromUtf8(language == InterfaceLanguage::Japanese ? expected.japanese : expected.english));
    }

    // Whatever a screen reader reaches is named: no control is announced as
    // a bare button, box or picture.
    void everyControlIsNamed()
    {
        // Roles that only hold or divide other objects may stay nameless; a name is demanded for
        // every other role recorded.
        const QList<QAccessible::Role> containers{QAccessible::Client, QAccessible::Pane, QAccessible::MenuBar,
                                                  QAccessible::Separator};
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (containers.contains(it->role))
                continue;
            QVERIFY2(!it->name.isEmpty(),
                     qPrintable(it.key() + QStringLiteral(" has no name, role ") + roleName(it->role)));
        }
    }

    // The About window is announced as a dialog whose description reads out
    // its texts, the version and the copyright among them; the line-width
    // window has a name of its own, not the main window's title.
    void aboutIsReadOutAndWidthWindowNamed()
    {
        const QString version =
            QString::fromUtf8(language == InterfaceLanguage::Japanese ? "ﾊﾞｰｼﾞｮﾝ 2.4.0" : "Version 2.4.0");
        QVERIFY2(splashDescription.contains(version), qPrintable(splashDescription));
        QVERIFY2(splashDescription.contains(QStringLiteral("Copyright (C) Orvane project team")),
                 qPrintable(splashDescription));
        QVERIFY(splashDescription.contains(QStringLiteral("Orvane")));
        // The recorded names are "線の太さ" or "Line Width" against "Orvane". The title checked below
        // is still "Orvane", so the accessible name cannot simply be taken from the title.
        QVERIFY(seen.value(QStringLiteral("Form2")).name != seen.value(QStringLiteral("Form1")).name);
        Form2 form2;
        QCOMPARE(form2.windowTitle(), QStringLiteral("Orvane"));
    }

    // The hidden file-name field lies under the buttons: never seen, so
    // never announced.
    void hiddenFieldIsNotInTheTree()
    {
        // The key rules out a Text1 anywhere below Form1, even one belonging to a child window;
        // the pointer check rules out the main window's own field under whatever key.
        QVERIFY(!seen.contains(QStringLiteral("Form1/Text1")));
        QVERIFY(!hiddenFieldReached);
        // Guards the two checks above, which an empty tree would also pass.
        QVERIFY(seen.contains(QStringLiteral("Form1/Command4"))); // its neighbours are
    }

    // The width scroll bar tells its value as well as what it sets.
    void scrollBarReportsItsValue()
    {
        Form2 form2;
        // 7 lies inside the range 1 to 10 and is neither end, so a value that was clamped or never
        // set would show.
        control<QScrollBar>(form2, "HScroll1")->setValue(7);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control<QScrollBar>(form2, "HScroll1"));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7"));
        QAccessibleValueInterface *value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 7);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 10);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
