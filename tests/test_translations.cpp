// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "translations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Builds a fresh dialog on every call and reads one caption from it without showing it, as the two
// helpers below do, so the text reflects the translators installed at that moment.
QString messageBoxCancel()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

QString fileDialogNameLabel()
{
    QFileDialog dialog;
    // A native dialog would have no Qt label to find; findChild would return null.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text();
}

QString colourDialogCancel()
{
    QColorDialog dialog;
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the user's locale, Qt's own dialogs speak Japanese once the
    // translations are loaded.
    void standardDialogsSpeakJapanese()
    {
        // The English default and the "Cancel" check come before loading, which proves that the
        // Japanese below comes from the loaded translations and not from the locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(messageBoxCancel(), QStringLiteral("Cancel"));

        QVERIFY(loadJapaneseTranslations(*qApp));
        QCOMPARE(messageBoxCancel(), QStringLiteral("キャンセル"));
        QCOMPARE(fileDialogNameLabel(), QStringLiteral("ファイル名(&N):"));
        QCOMPARE(colourDialogCancel(), QStringLiteral("キャンセル"));
    }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
