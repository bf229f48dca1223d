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

#include <cstdint>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Scripts read standard error for the one line that says what failed. The
// libraries the renderer uses write their own remarks there (libpng's
// "Write Error", libtiff's warnings, Qt's notes on a missing runtime
// folder): standard error is set aside for the renderer's own line, and
// what the libraries write goes nowhere.
std::FILE *keepStandardErrorForOurLines()
{
    const int ours = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (ours < 0 || nowhere < 0)
        return stderr;
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer's report is no library remark: it keeps the real stream.
    __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<std::intptr_t>(ours)));
#endif
    std::FILE *stream = ::fdopen(ours, "w");
    return stream ? stream : stderr;
}

void printLine(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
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
    std::FILE *messages = keepStandardErrorForOurLines();
    qInstallMessageHandler(dropQtMessages);
    const ParsedCommandLine parsed = parseRenderCommandLine(argumentsOf(argc, argv));
    if (!parsed.options) {
        printLine(parsed.exitStatus == 0 ? stdout : messages, parsed.message);
        return parsed.exitStatus;
    }
    const std::unique_ptr<QCoreApplication> app = makeApplication(!parsed.options->underlayFile.isEmpty(), argv[0]);
    initialisePictureDecoding();
    QString error;
    QStringList notes;
    const int status = renderMap(*parsed.options, error, &notes);
    for (const QString &note : notes)
        printLine(messages, QStringLiteral("orvane-render: ") + note);
    if (status == 2)
        printLine(messages, usageError(error).message);
    else if (status != 0)
        printLine(messages, QStringLiteral("orvane-render: ") + error);
    return status;
}
