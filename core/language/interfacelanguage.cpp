// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "interfacelanguage.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

namespace {

// "C", "POSIX" and their codeset forms ("C.UTF-8", "C.utf8") name no language.
bool isPlainLocale(const QString &locale)
{
    // Codeset and modifier are cut off in turn, so "C.UTF-8" is compared as "C".
    const QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return name == QLatin1String("C") || name == QLatin1String("POSIX");
}

// The language part of "ll_CC.codeset@modifier"; glibc's old alias
// "japanese" counts as "ja".
bool isJapanese(const QString &locale)
{
    QString code = locale;
    // Cutting first and comparing the whole code keeps longer codes apart: "ja_JP.UTF-8" becomes
    // "ja" and matches, "jam_JM" becomes "jam" and does not.
    const qsizetype cut = code.indexOf(QRegularExpression(QStringLiteral("[_.@]")));
    if (cut >= 0)
        code.truncate(cut);
    return code.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0
        || code.compare(QLatin1String("japanese"), Qt::CaseInsensitive) == 0;
}

} // namespace

InterfaceLanguage interfaceLanguageFrom(const QString &language, const QString &lcAll, const QString &lcMessages,
                                        const QString &lang)
{
    QString locale;
    for (const QString *value : {&lcAll, &lcMessages, &lang}) {
        if (!value->isEmpty()) {
            locale = *value;
            break;
        }
    }
    // This has to come before LANGUAGE is looked at: with LC_ALL=C and LANGUAGE=en the result is
    // still Japanese.
    if (locale.isEmpty() || isPlainLocale(locale))
        return InterfaceLanguage::Japanese;

    const QStringList preferred = language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Later entries have no say: "de:ja" gives "de", hence English. Empty entries are skipped, so
    // ":ja" gives "ja".
    const QString first = preferred.isEmpty() ? locale : preferred.first();
    // The plain test runs again because LANGUAGE itself may begin with "C".
    if (isPlainLocale(first) || isJapanese(first))
        return InterfaceLanguage::Japanese;
    return InterfaceLanguage::English;
}

InterfaceLanguage interfaceLanguageFromEnvironment(const QProcessEnvironment &environment)
{
    // An unset variable reads as an empty string, so unset and empty count the same.
    return interfaceLanguageFrom(
        environment.value(QStringLiteral("LANGUAGE")), environment.value(QStringLiteral("LC_ALL")),
        environment.value(QStringLiteral("LC_MESSAGES")), environment.value(QStringLiteral("LANG")));
}
