// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTranslator>

namespace {

// Where qt_add_translations puts the program's compiled translations.
const QString EnglishTranslation = QStringLiteral(":/i18n/orvane_en.qm");

} // namespace

// The file is looked up by locale, so ja_JP can be met by a file named for the language alone,
// such as qtbase_ja.qm.
bool loadJapaneseTranslations(QCoreApplication &app)
{
    // The application is the parent and so the owner: installing a translator does not pass
    // ownership, and it must outlive this function.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

InterfaceLanguage installInterfaceTranslators(QCoreApplication &app)
{
    const InterfaceLanguage language = interfaceLanguageFromEnvironment(QProcessEnvironment::systemEnvironment());
    if (language == InterfaceLanguage::Japanese) {
        // The result is dropped: without Qt's files its dialogs stay untranslated, but the
        // interface is Japanese all the same.
        loadJapaneseTranslations(app);
        return language;
    }
    auto *translator = new QTranslator(&app);
    // Installing is tried only after a successful load; either failure gives a warning, and
    // English is still returned.
    if (!translator->load(EnglishTranslation) || !QCoreApplication::installTranslator(translator)) {
        qWarning("Orvane: cannot load its English texts from %s", qPrintable(EnglishTranslation));
        delete translator;
    }
    return language;
}
