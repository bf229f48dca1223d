// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QtGlobal>

// What orvane-decode hands back on its standard output: this header, then
// the picture's rows as QImage holds them (bytesPerLine() = 4 × width), then
// the end mark. Both ends are built from the same source for the same
// machine, so the fields are in its own byte order. Anything else, or less,
// is a refusal; so is no answer at all.
// The decoder's memory, in MiB: the caller's limit on its address space
// (decoderprocess.h), and under AddressSanitizer, where the address space
// cannot be limited, the sanitizer's own limit on resident memory
// (orvane_decode.cpp). A macro, so the decoder can spell it in a string.
#define ORVANE_DECODER_MEMORY_MIB 1536

namespace DecoderProtocol {

constexpr quint32 Magic = 0x4F52'5644;   // "ORVD"
constexpr quint32 EndMark = 0x454E'4421; // "END!"

struct Header
{
    quint32 magic = Magic;
    quint32 width = 0;
    quint32 height = 0;
    quint32 format = 0; // a QImage::Format of 32 bits a pixel
};

// The formats handed back as they are; the decoder converts any other.
inline bool isHandedBackFormat(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_RGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace DecoderProtocol
