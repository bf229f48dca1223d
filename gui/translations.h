// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "interfacelanguage.h"

class QCoreApplication;

// Makes Qt's own dialogs (colour, file, message boxes) speak Japanese, as
// the rest of the program does, whatever the user's locale is. Returns
// false when Qt's Japanese translations are not installed.
bool loadJapaneseTranslations(QCoreApplication &app);

// Sets the windows' language from the environment before any window is
// made: in Japanese the program's own texts and Qt's Japanese dialogs; in
// English the program's English translation, compiled into it, and Qt's
// dialogs untranslated. Returns the language chosen.
InterfaceLanguage installInterfaceTranslators(QCoreApplication &app);
