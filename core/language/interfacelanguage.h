// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class QProcessEnvironment;

// The language the windows speak. Japanese is the program's own language and
// the one its texts are written in; English is the translation for everyone else.
enum class InterfaceLanguage { Japanese, English };

// The user's first interface language decides, read the way gettext-based
// desktop programs read it: the locale is the first non-empty one of LC_ALL,
// LC_MESSAGES and LANG. When that locale is C or POSIX (C.UTF-8 included),
// or none is set, LANGUAGE is ignored and the program stays Japanese;
// otherwise the first entry of the colon-separated LANGUAGE list, if any,
// wins over the locale. Japanese for "ja" (ja_JP.UTF-8, ja_JP@..., ...),
// English for any other language.
InterfaceLanguage interfaceLanguageFrom(const QString &language, const QString &lcAll, const QString &lcMessages,
                                        const QString &lang);
InterfaceLanguage interfaceLanguageFromEnvironment(const QProcessEnvironment &environment);
