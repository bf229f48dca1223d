// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render: the coastline generation for scripts, with no window and
// no display.

#include "picture.h"
#include "rendermap.h"
#include "renderoptions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Qt's picture decoders need Qt Gui's fonts, so an underlay brings up a
// display-less Qt Gui; a plain render starts as a bare Qt Core program.
std::unique_ptr<QCoreApplication> makeApplication(bool withUnderlay, char *programName)
{
    static char platformOption[] = "-platform";
    static char platformName[] = "offscreen";
    static char *qtArguments[] = {programName, platformOption, platformName, nullptr};
    static int qtArgumentCount = 3;
    if (withUnderlay)
        return std::make_unique<QGuiApplication>(qtArgumentCount, qtArguments);
    static int coreArgumentCount = 1;
    return std::make_unique<QCoreApplication>(coreArgumentCount, qtArguments);
}

// Scripts read standard error for the one line that says what failed; Qt's
// own remarks (a missing runtime folder, odd sizes inside a metafile) are
// not theirs to parse.
void dropQtMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(dropQtMessages);
    const ParsedCommandLine parsed = parseRenderCommandLine(argumentsOf(argc, argv));
    if (!parsed.options) {
        printLine(parsed.exitStatus == 0 ? stdout : stderr, parsed.message);
        return parsed.exitStatus;
    }
    const std::unique_ptr<QCoreApplication> app = makeApplication(!parsed.options->underlayFile.isEmpty(), argv[0]);
    initialisePictureDecoding();
    QString error;
    const int status = renderMap(*parsed.options, error);
    if (status != 0)
        printLine(stderr, QStringLiteral("orvane-render: ") + error);
    return status;
}
