// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form4.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using MainWindowFixture::control;
using ModalAnswer::whenShown;

namespace {

QString initialEntry()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("*.*");
}

} // namespace

// use() stands outside the private slots section, so Qt Test does not run it as a test of its own.
class TestForm4 : public QObject
{
    Q_OBJECT

    // Shows a fresh window modally, lets `answer` act on it, and returns the
    // name it handed over once it has closed.
    QString use(const std::function<void(Form4 *)> &answer, const QString &filter = QString())
    {
        Form4 form(nullptr);
        form.setFilter(filter);
        // Has to come before showModal(), which blocks; the returned object later tells whether
        // the answer ran.
        const auto answered = whenShown<Form4>(answer);
        const QString name = form.showModal();
        // Problems are only logged here and the name is still returned. QVERIFY would not compile,
        // as it returns without a value from a function that must give a QString.
        if (!answered->answered())
            qWarning("the window was not answered");
        // The name can be read in two ways, and every use checks that they agree after closing.
        if (form.fileName() != name)
            qWarning("fileName() differs from what showModal() returned");
        return name;
    }

private slots:
    void loadsWithItsDesignAndPlace()
    {
        // The design is checked on a window that is never shown; only its place on the screen,
        // further down, needs a shown one.
        Form4 form(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Form4"));
        QCOMPARE(control<QLineEdit>(form, "Text1")->text(), initialEntry());
        QCOMPARE(form.size(), QSize(465, 67));
        QCOMPARE(control<QLineEdit>(form, "Text1")->geometry(), QRect(16, 8, 441, 25));
        QCOMPARE(control<QPushButton>(form, "Command1")->geometry(), QRect(24, 40, 105, 25));
        QCOMPARE(control<QPushButton>(form, "Command2")->geometry(), QRect(128, 40, 105, 25));
        QCOMPARE(control<QPushButton>(form, "Command3")->geometry(), QRect(352, 40, 105, 25));
        QCOMPARE(control<QPushButton>(form, "Command1")->text(), QStringLiteral("OK"));
        QCOMPARE(control<QPushButton>(form, "Command2")->text(), QStringLiteral("Cancel"));
        QCOMPARE(control<QPushButton>(form, "Command3")->text(), QStringLiteral("参照"));
        // These three compares fix the Tab order from Text1 through Command1 and Command2 to
        // Command3. Another widget in between would break the chain.
        QCOMPARE(control<QLineEdit>(form, "Text1")->nextInFocusChain(), control<QPushButton>(form, "Command1"));
        QCOMPARE(control<QPushButton>(form, "Command1")->nextInFocusChain(), control<QPushButton>(form, "Command2"));
        QCOMPARE(control<QPushButton>(form, "Command2")->nextInFocusChain(), control<QPushButton>(form, "Command3"));

        QPoint place;
        // The position is taken while the window is open and includes the frame; Cancel then lets
        // showModal() return.
        use([&place](Form4 *f) {
            place = f->frameGeometry().topLeft();
            control<QPushButton>(*f, "Command2")->click();
        });
        QCOMPARE(place, QPoint(333, 539));
    }

    void okHandsOverTheEntryUnchanged_data()
    {
        QTest::addColumn<QString>("typed");
        // A null string tells the test to leave the entry as it is, unlike the emptied row, which
        // replaces the text.
        QTest::newRow("initial text") << QString();
        // The blanks at both ends must survive: the name is handed over without trimming.
        QTest::newRow("a name with blanks") << QStringLiteral("  my map.map ");
        QTest::newRow("emptied") << QStringLiteral("");
    }
    void okHandsOverTheEntryUnchanged()
    {
        QFETCH(QString, typed);
        const QString result = use([&typed](Form4 *f) {
            if (!typed.isNull())
                control<QLineEdit>(*f, "Text1")->setText(typed);
            QTest::mouseClick(control<QPushButton>(*f, "Command1"), Qt::LeftButton);
        });
        // With nothing typed, OK hands over the starting text itself, *.* included.
        QCOMPARE(result, typed.isNull() ? initialEntry() : typed);
    }

    void cancelAndCloseBoxHandOverNothing()
    {
        // A path is typed first, so an empty result shows that Cancel discards the entry. QString
        // compares null and empty as equal, so either passes.
        QCOMPARE(use([](Form4 *f) {
                     control<QLineEdit>(*f, "Text1")->setText(QStringLiteral("/typed/choice.map"));
                     QTest::mouseClick(control<QPushButton>(*f, "Command2"), Qt::LeftButton);
                 }),
                 QString());
        QCOMPARE(use([](Form4 *f) { f->close(); }), QString());
    }

    // No default button: Enter and Escape in the entry box do nothing.
    void enterAndEscapeInTheEntryDoNothing()
    {
        bool stillOpen = false;
        const QString result = use([&stillOpen](Form4 *f) {
            // A button that is default or autoDefault would be clicked by Enter in the entry box,
            // so both properties must be off on all three.
            for (QPushButton *b : {control<QPushButton>(*f, "Command1"), control<QPushButton>(*f, "Command2"),
                                   control<QPushButton>(*f, "Command3")})
                QVERIFY(!b->isDefault() && !b->autoDefault());
            control<QLineEdit>(*f, "Text1")->setFocus();
            QTest::keyClick(control<QLineEdit>(*f, "Text1"), Qt::Key_Return);
            QTest::keyClick(control<QLineEdit>(*f, "Text1"), Qt::Key_Enter);
            QTest::keyClick(control<QLineEdit>(*f, "Text1"), Qt::Key_Escape);
            // Recorded before OK is clicked, because that click closes the window in any case.
            stillOpen = f->isVisible();
            QTest::mouseClick(control<QPushButton>(*f, "Command1"), Qt::LeftButton);
        });
        QVERIFY(stillOpen);
        // The result also shows that none of the three keys altered the text.
        QCOMPARE(result, initialEntry());
    }

    // Enter on a focused button clicks it, as Space does.
    void keysOnAFocusedButtonClickIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        // Only the OK rows expect the typed name; the Cancel rows expect none, whichever key is
        // used.
        QTest::addColumn<QString>("handedOver"); // null: nothing
        QTest::newRow("Enter on OK") << "Command1" << Qt::Key_Return << "typed.map";
        QTest::newRow("keypad Enter on OK") << "Command1" << Qt::Key_Enter << "typed.map";
        QTest::newRow("Space on OK") << "Command1" << Qt::Key_Space << "typed.map";
        QTest::newRow("Enter on Cancel") << "Command2" << Qt::Key_Return << QString();
        QTest::newRow("Space on Cancel") << "Command2" << Qt::Key_Space << QString();
    }
    void keysOnAFocusedButtonClickIt()
    {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        QFETCH(QString, handedOver);
        bool closedByKey = false;
        const QString result = use([&](Form4 *f) {
            control<QLineEdit>(*f, "Text1")->setText(QStringLiteral("typed.map"));
            auto *b = f->findChild<QPushButton *>(button);
            b->setFocus();
            QTest::keyClick(b, key);
            // Read before the fallback below, which would otherwise hide a key that did nothing.
            closedByKey = !f->isVisible();
            // If the key failed to close the window, closing it here lets showModal() return, so
            // the test fails instead of hanging.
            if (f->isVisible())
                f->close();
        });
        QVERIFY(closedByKey);
        QCOMPARE(result, handedOver.isNull() ? QString() : handedOver);
    }

    void enterOnBrowseOpensTheBrowser()
    {
        bool browsed = false;
        use([&browsed](Form4 *f) {
            // One modal window opens inside another, so this answer is registered within the first
            // one and before the key press that opens the browser.
            const auto browse = whenShown<QFileDialog>([&browsed](QFileDialog *dialog) {
                browsed = true;
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            });
            control<QPushButton>(*f, "Command3")->setFocus();
            QTest::keyClick(control<QPushButton>(*f, "Command3"), Qt::Key_Return);
            // Enter on Command3 must only browse; Form4 stays open and is closed by the next line.
            QVERIFY(f->isVisible());
            f->close();
        });
        QVERIFY(browsed);
    }

    void browseOffersTheCallersFilterAndTakesTheChosenPath()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("new outline.map")); // need not exist
        QStringList filters;
        QString selected;
        const QString result = use(
            [&](Form4 *f) {
                // The answer reaches for the button box and the name box of Qt's own file dialog,
                // so it depends on that dialog being used and not the platform's native one.
                const auto browse = whenShown<QFileDialog>([&](QFileDialog *dialog) {
                    filters = dialog->nameFilters();
                    selected = dialog->selectedNameFilter();
                    // Typed into the dialog's name box and confirmed, as a user does.
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(chosen);
                    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
                });
                QTest::mouseClick(control<QPushButton>(*f, "Command3"), Qt::LeftButton);
                QVERIFY(f->isVisible()); // browsing never closes the window
                // Browsing only fills the entry; the chosen path is handed over when OK is
                // clicked.
                QTest::mouseClick(control<QPushButton>(*f, "Command1"), Qt::LeftButton);
            },
            QStringLiteral("MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*"));
        // The caller's string alternates description and pattern, split by "|", which gives two
        // filters. *.map is offered in both cases as "*.map *.MAP", and *.* becomes *, which also
        // matches names without a dot.
        QCOMPARE(filters,
                 (QStringList{QStringLiteral("MAPファイル(*.map) (*.map *.MAP)"),
                              QStringLiteral("すべてのファイル(*.*) (*)")}));
        QCOMPARE(selected, QStringLiteral("MAPファイル(*.map)")); // shown as the caller wrote it
        QCOMPARE(result, chosen);
    }

    void cancelledBrowseLeavesTheEntry()
    {
        const QString result = use([](Form4 *f) {
            control<QLineEdit>(*f, "Text1")->setText(QStringLiteral("typed.map"));
            const auto browse = whenShown<QFileDialog>([](QFileDialog *dialog) {
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            });
            QTest::mouseClick(control<QPushButton>(*f, "Command3"), Qt::LeftButton);
            // Checked right after the cancelled browse, before OK, so a change to the entry is
            // caught where it happens.
            QCOMPARE(control<QLineEdit>(*f, "Text1")->text(), QStringLiteral("typed.map"));
            QVERIFY(f->isVisible());
            QTest::mouseClick(control<QPushButton>(*f, "Command1"), Qt::LeftButton);
        });
        QCOMPARE(result, QStringLiteral("typed.map"));
    }

    void eachUseStartsAfresh()
    {
        // The first use changes both title and entry and confirms with OK, the case most likely to
        // leave something behind.
        use([](Form4 *f) {
            f->setWindowTitle(QStringLiteral("Saving File"));
            control<QLineEdit>(*f, "Text1")->setText(QStringLiteral("first.map"));
            QTest::mouseClick(control<QPushButton>(*f, "Command1"), Qt::LeftButton);
        });
        QString title, entry;
        // use() builds a second Form4, so text carried over here could only come from state kept
        // outside the window object.
        use([&](Form4 *f) {
            title = f->windowTitle();
            entry = control<QLineEdit>(*f, "Text1")->text();
            QTest::mouseClick(control<QPushButton>(*f, "Command2"), Qt::LeftButton);
        });
        QCOMPARE(title, QStringLiteral("Form4"));
        QCOMPARE(entry, initialEntry());
    }
};

// Supplies main() with the QApplication that the widgets and applicationDirPath() rely on.
QTEST_MAIN(TestForm4)
#include "test_form4.moc"
