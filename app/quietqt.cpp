// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "quietqt.h"

#include <QGuiApplication>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

void dropQtMessages()
{
    qInstallMessageHandler(dropMessage);
}

std::unique_ptr<QCoreApplication> startQt(QtPart part, const char *programName)
{
    // Qt keeps these for the application's lifetime, and may change them.
    static char name[256] = "orvane";
    static char platformOption[] = "-platform";
    static char platformName[] = "offscreen";
    static char *arguments[] = {name, platformOption, platformName, nullptr};
    // A null or empty name keeps the default "orvane". A name longer than 255 bytes is cut, and
    // qstrncpy still ends it with a NUL.
    if (programName && *programName)
        qstrncpy(name, programName, sizeof name);
    static int argumentCount = 0;
    if (part == QtPart::Gui) {
        argumentCount = 3;
        return std::make_unique<QGuiApplication>(argumentCount, arguments);
    }
    // A count of 1 hides the two platform words that follow the name in the array. The Gui part
    // passes 3, so Qt reads them as if they had been typed.
    argumentCount = 1;
    return std::make_unique<QCoreApplication>(argumentCount, arguments);
}
