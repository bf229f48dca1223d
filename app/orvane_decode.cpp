// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-decode: decodes one picture apart from the program that asked for
// it. The picture file comes as standard input, the answer goes to standard
// output (decoderprotocol.h); the exit status is 0 for a picture and 1 for
// a refusal. Its limits, namespaces, view of the file system and Landlock
// rules are set by the caller before it starts (decoderprocess.cpp); it
// confines itself further before it reads the picture (decodersandbox.h).
// It opens no file by the picture's say. Within its namespaces it is its
// PID namespace's init: a signal it sends itself with its default action
// is not taken, while faults end it as anywhere.

#include "decoderprotocol.h"
#include "decodersandbox.h"
#include "picture.h"
#include "picturefile.h"
#include "quietqt.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#ifdef ORVANE_DECODER_TEST_TRIGGERS
#include "decodertesttriggers.h"
#endif

namespace {

bool writeAll(const void *data, size_t length)
{
    const auto *bytes = static_cast<const char *>(data);
    while (length > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written <= 0)
            return false;
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

bool handBack(QImage picture)
{
    if (!DecoderProtocol::isHandedBackFormat(picture.format()))
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull() || picture.bytesPerLine() != qsizetype(picture.width()) * 4)
        return false;
    DecoderProtocol::Header header;
    header.width = quint32(picture.width());
    header.height = quint32(picture.height());
    header.format = quint32(picture.format());
    const quint32 end = DecoderProtocol::EndMark;
    return writeAll(&header, sizeof header) && writeAll(picture.constBits(), size_t(picture.sizeInBytes()))
        && writeAll(&end, sizeof end);
}

// Drawings and metafiles may hold text, and fonts need a GUI application;
// bitmaps do without, and start sooner.
bool needsFonts(PictureKind kind)
{
    return !isBitmapKind(kind);
}

// PNG and BMP are read by Qt Gui itself. For them the image-format plugins
// are not looked for: finding them opens and reads every plugin in the
// folder and loads some, which costs more than a whole-screen picture's
// start.
bool isReadWithoutPlugins(PictureKind kind)
{
    return kind == PictureKind::Png || kind == PictureKind::Bitmap;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The address space cannot be limited under AddressSanitizer; its own
// limit on resident memory stands in, at the same size. A fault it finds
// still ends the decoder on a signal, as it would without it (the caller's
// sanitizer options do not reach the decoder's environment): as its PID
// namespace's init the decoder takes no signal it sends itself, so the
// abort that ends a report ends in the C library's last resort, a fault,
// which the kernel delivers; AddressSanitizer must leave faults to it
// rather than catch that one as a second report and exit.
extern "C" const char *__asan_default_options()
{
    return "hard_rss_limit_mb=" QT_STRINGIFY(
        ORVANE_DECODER_MEMORY_MIB) ":allocator_may_return_null=1:detect_leaks=0:abort_on_error=1:handle_segv=0";
}
#endif

int main(int argc, char **argv)
{
    dropQtMessages();
#ifdef ORVANE_DECODER_TEST_TRIGGERS
    runDecoderTestTrigger(TriggerStage::BeforeConfinement);
#endif
    if (const char *failedStep = ""; !confineDecoder(&failedStep)) {
        std::fprintf(stderr, "orvane-decode: cannot confine itself: %s\n", failedStep);
        return 1;
    }
#ifdef ORVANE_DECODER_TEST_TRIGGERS
    runDecoderTestTrigger(TriggerStage::Confined);
#endif
    QFile input;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly))
        return 1;
    const std::optional<QByteArray> bytes = readPictureFile(input);
    if (!bytes)
        return 1;
    const PictureKind kind = pictureKindOf(*bytes);
    if (isReadWithoutPlugins(kind))
        QCoreApplication::setLibraryPaths({});
    std::unique_ptr<QCoreApplication> app;
    if (needsFonts(kind))
        app = startQt(QtPart::Gui, argc > 0 ? argv[0] : nullptr);
    initialisePictureDecoding();
    const QImage picture = decodePicture(*bytes);
    if (picture.isNull() || !handBack(picture))
        return 1;
    // Done: tearing down fonts and plugins would only cost time.
    ::_exit(0);
}
