// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Any bytes handed to the underlay decoder give a picture of a safe size or a
// null image. Crashes and hangs are caught by libFuzzer and the sanitizers
// (see fuzz/run.sh for the limits); so is an input whose decoding holds more
// memory at once than the decoder process may have, counted here over all
// its allocations.

#include "picture.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <sanitizer/allocator_interface.h>

#include <atomic>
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

// What one input may hold at once: the decoder process's address space
// (decoderprocess.h) less what its libraries and fonts take.
// Signed: blocks from before the input may be freed during it, on any of
// Qt's threads, which only makes the limit a little kinder.
constexpr std::int64_t InputMemoryLimit = std::int64_t(1024) << 20;
std::atomic<std::int64_t> g_liveBytes{0};
std::atomic<bool> g_counting{false};

void countAllocation(const volatile void *, std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)
        && g_liveBytes.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size) > InputMemoryLimit)
        __builtin_trap(); // the stack shows who asked for the memory
}

void countRelease(const volatile void *block)
{
    if (g_counting.load(std::memory_order_relaxed) && block)
        g_liveBytes.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void *>(block))),
                              std::memory_order_relaxed);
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
    __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    g_liveBytes = 0;
    g_counting = true;
    const QImage picture = decodePicture(bytes);
    g_counting = false;
    if (!picture.isNull() && !isSafePictureSize(picture.size()))
        __builtin_trap();
    return 0;
}
