// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QCoreApplication;

// Makes Qt's own dialogs (colour, file, message boxes) speak Japanese, as
// the rest of the program does, whatever the user's locale is. Returns
// false when Qt's Japanese translations are not installed.
bool loadJapaneseTranslations(QCoreApplication &app);
