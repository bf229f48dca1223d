// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QCoreApplication>

#include <memory>

// Qt for the two helper programs, orvane-render and orvane-decode, whose
// standard error and exit status are read by other programs.

// Qt's own remarks (a missing runtime folder, odd sizes inside a picture)
// are not for the caller to parse: from now on they go nowhere.
void dropQtMessages();

enum class QtPart {
    Core, // no fonts, no platform
    Gui,  // fonts, on the offscreen platform, so no display is needed
};

// The application object. Qt sees none of the command line but the
// program's name, so a file named like a Qt option stays a file.
std::unique_ptr<QCoreApplication> startQt(QtPart part, const char *programName);
