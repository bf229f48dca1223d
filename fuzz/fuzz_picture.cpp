// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Any bytes handed to the underlay decoder give a picture of a safe size or a
// null image. Crashes, hangs and oversized allocations are caught by
// libFuzzer and the sanitizers (see fuzz/run.sh for the limits).

#include "picture.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ignoreMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// Loads the font database once before any input, as the first text of a
// metafile would, so that its one-time set-up is not counted against an input.
void warmUpFonts()
{
    QImage scratch(64, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(QFont(QStringLiteral("Sans"), 10));
    painter.drawText(0, 12, QStringLiteral("Ag"));
}

} // namespace

// fontconfig keeps some of its blocks reachable only through its font cache,
// which it maps from files into memory; the leak checker does not look
// there and takes those blocks for leaks.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Metafiles may hold text, and fonts need a GUI application, as in the
    // program; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(ignoreMessages);
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    initialisePictureDecoding();
    warmUpFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage picture = decodePicture(bytes);
    if (!picture.isNull() && !isSafePictureSize(picture.size()))
        __builtin_trap();
    return 0;
}
