// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render: the coastline generation for scripts, with no window and
// no display.

#include "quietqt.h"
#include "rendermap.h"
#include "renderoptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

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

// Bytes as a message line may show them: anything but printable ASCII as \xNN.
QString escapedBytes(const QByteArray &bytes)
{
    QString shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte >= 0x20 && byte < 0x7f ? QString(QLatin1Char(c))
                                             : QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

// Qt holds the arguments as text, and a name that is not valid in the
// locale's encoding would come back from the text as another name (its
// bad bytes replaced): such an argument is refused, never read or written
// under a name nobody gave. Empty when every argument is kept exactly.
QString argumentNotKeptExactly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray given(argv[i]);
        if (QFile::encodeName(QFile::decodeName(given)) != given)
            return QStringLiteral("'%1' is not valid in the locale's character encoding: no file of that name can be "
                                  "opened or written exactly")
                .arg(escapedBytes(given));
    }
    return {};
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

// Ends the process at once, as the decoder does: what is written is
// flushed, and no library's teardown (Qt's fonts over a broken fontconfig
// set-up never finish) can keep a finished render running.
[[noreturn]] void endWith(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

int main(int argc, char **argv)
{
    std::FILE *messages = keepStandardErrorForOurLines();
    dropQtMessages();
    if (const QString wrong = argumentNotKeptExactly(argc, argv); !wrong.isEmpty()) {
        printLine(messages, usageError(wrong).message);
        endWith(2);
    }
    const ParsedCommandLine parsed = parseRenderCommandLine(argumentsOf(argc, argv));
    if (!parsed.options) {
        printLine(parsed.exitStatus == 0 ? stdout : messages, parsed.message);
        endWith(parsed.exitStatus);
    }
    // Pictures are decoded by orvane-decode, and a map holds no text:
    // QPainter on a QImage and QPdfWriter need no fonts and no platform.
    const std::unique_ptr<QCoreApplication> app = startQt(QtPart::Core, argv[0]);
    QString error;
    QStringList notes;
    int status = 1;
    try {
        status = renderMap(*parsed.options, error, &notes);
    } catch (const std::bad_alloc &) {
        // The record of a large map's lines, or what an export builds from
        // it, found no room: one line, not an abort.
        error = QStringLiteral("out of memory: use fewer subdivisions or islands, or a smaller canvas");
        status = 1;
    }
    for (const QString &note : notes)
        printLine(messages, QStringLiteral("orvane-render: ") + note);
    if (status == 2)
        printLine(messages, usageError(error).message);
    else if (status != 0)
        printLine(messages, QStringLiteral("orvane-render: ") + error);
    endWith(status);
}
