// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "interfacelanguage.h"

#include <QProcessEnvironment>
#include <QTest>

// Checks how the locale variables choose between Japanese and English. Each table row gives four
// variables and the expected answer, and the test asks for it three ways: from the plain values,
// from an environment without the unset variables, and from one where those are present but blank.
// The rows fix the precedence: LC_ALL, then LC_MESSAGES, then LANG name the locale, and LANGUAGE
// overrides it unless that locale is C or unset.
class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private slots:
    void fromEnvironment_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("japanese");

        // A null string marks a variable as unset; the test checks isNull() to decide what goes
        // into the environment.
        const QString none;
        QTest::newRow("nothing set") << none << none << none << none << true;
        QTest::newRow("LANG=ja_JP.UTF-8") << none << none << none << "ja_JP.UTF-8" << true;
        QTest::newRow("LANG=ja_JP.eucJP") << none << none << none << "ja_JP.eucJP" << true;
        QTest::newRow("LANG=ja") << none << none << none << "ja" << true;
        QTest::newRow("LANG=en_US.UTF-8") << none << none << none << "en_US.UTF-8" << false;
        QTest::newRow("LANG=de_DE.UTF-8") << none << none << none << "de_DE.UTF-8" << false;
        // Shares its first letter with ja, so a match on less than the whole language code would
        // fail here.
        QTest::newRow("LANG=jv_ID (not ja)") << none << none << none << "jv_ID.UTF-8" << false;
        // The C and POSIX locales name no language and give Japanese, the same as when nothing is
        // set.
        QTest::newRow("LANG=C") << none << none << none << "C" << true;
        QTest::newRow("LANG=POSIX") << none << none << none << "POSIX" << true;
        QTest::newRow("LANG=C.UTF-8") << none << none << none << "C.UTF-8" << true;
        QTest::newRow("LANGUAGE=ja, LANG=en_US") << "ja" << none << none << "en_US.UTF-8" << true;
        QTest::newRow("LANGUAGE=en:ja, LANG=ja_JP") << "en:ja" << none << none << "ja_JP.UTF-8" << false;
        QTest::newRow("LANGUAGE=:ja, empty entry skipped") << ":ja" << none << none << "en_US.UTF-8" << true;
        // The first non-empty entry decides: de_DE gives English, and the search does not go on to
        // ja.
        QTest::newRow("LANGUAGE=de_DE:ja") << "de_DE:ja" << none << none << "ja_JP.UTF-8" << false;
        QTest::newRow("LC_ALL=C over LANG=en_US") << none << "C" << none << "en_US.UTF-8" << true;
        QTest::newRow("LC_ALL=ja_JP over LANG=en_US") << none << "ja_JP.UTF-8" << none << "en_US.UTF-8" << true;
        QTest::newRow("LC_MESSAGES=en_GB over LANG=ja_JP") << none << none << "en_GB.UTF-8"
                                                           << "ja_JP.UTF-8" << false;
        QTest::newRow("LC_ALL over LC_MESSAGES") << none << "en_US.UTF-8"
                                                 << "ja_JP.UTF-8" << none << false;
        // gettext ignores LANGUAGE in the C locale, and so does the program.
        QTest::newRow("LANGUAGE=en, LC_ALL=C") << "en"
                                               << "C" << none << "ja_JP.UTF-8" << true;
        // With no locale set, LANGUAGE is ignored just as in the C locale, so en has no effect.
        QTest::newRow("LANGUAGE=en, nothing else") << "en" << none << none << none << true;
        QTest::newRow("LANGUAGE=ja, LC_ALL=C") << "ja"
                                               << "C" << none << "en_US.UTF-8" << true;
        QTest::newRow("LANGUAGE=C, LANG=en_US") << "C" << none << none << "en_US.UTF-8" << true;
    }

    void fromEnvironment()
    {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(bool, japanese);
        const InterfaceLanguage expected = japanese ? InterfaceLanguage::Japanese : InterfaceLanguage::English;

        QCOMPARE(interfaceLanguageFrom(language, lcAll, lcMessages, lang), expected);

        // The same through an environment, where an empty value counts as unset.
        QProcessEnvironment environment;
        const std::pair<const char *, QString> values[] = {
            {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
        for (const auto &[name, value] : values) {
            if (!value.isNull())
                environment.insert(QString::fromLatin1(name), value);
        }
        // In the rows that expect English, reading this variable by mistake would turn the answer
        // to Japanese.
        environment.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("ja_JP.UTF-8")); // not about messages
        QCOMPARE(interfaceLanguageFromEnvironment(environment), expected);

        // Starts from the same environment, so the set values stay and only the unset names gain
        // blank entries. A blank LC_ALL, for instance, must not hide a LANG that is set.
        QProcessEnvironment blanks = environment;
        for (const auto &[name, value] : values) {
            if (value.isNull())
                blanks.insert(QString::fromLatin1(name), QString());
        }
        QCOMPARE(interfaceLanguageFromEnvironment(blanks), expected);
    }
};

QTEST_GUILESS_MAIN(TestInterfaceLanguage)
#include "test_interfacelanguage.moc"
