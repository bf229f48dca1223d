// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "wholepicture.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

// Reads little-endian fields; a field past the end reads as absent.
class LittleEndian
{
public:
    explicit LittleEndian(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at + length <= m_bytes.size(); }
    quint8 byte(qint64 at) const { return quint8(m_bytes[qsizetype(at)]); }
    quint16 word(qint64 at) const { return qFromLittleEndian<quint16>(m_bytes.constData() + at); }
    quint32 dword(qint64 at) const { return qFromLittleEndian<quint32>(m_bytes.constData() + at); }
    qint64 size() const { return m_bytes.size(); }

private:
    const QByteArray &m_bytes;
};

constexpr qint64 FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 Uncompressed = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3, AlphaBitFields = 6;

// Run-length encoded pixels end with the end-of-bitmap escape (0, 1).
bool runLengthDataEnds(const LittleEndian &in, qint64 at, bool fourBits)
{
    while (in.has(at, 2)) {
        const quint8 count = in.byte(at), code = in.byte(at + 1);
        at += 2;
        if (count != 0 || code == 0)
            continue; // a run, or the end of a line
        if (code == 1)
            return true;
        if (code == 2) {
            at += 2; // a move by (dx, dy)
            continue;
        }
        // Pixels as they are, padded to 16 bits.
        const qint64 length = fourBits ? (code + 1) / 2 : code;
        at += length + (length & 1);
    }
    return false;
}

bool isWholeBitmap(const LittleEndian &in)
{
    if (!in.has(0, FileHeaderSize + 4))
        return false;
    const qint64 pixelsAt = in.dword(10);
    const quint32 headerSize = in.dword(FileHeaderSize);
    qint64 width = 0, height = 0;
    quint32 bitCount = 0, compression = Uncompressed;
    if (headerSize == CoreHeaderSize) {
        if (!in.has(FileHeaderSize, CoreHeaderSize))
            return false;
        width = in.word(18);
        height = in.word(20);
        bitCount = in.word(24);
    } else {
        if (headerSize < 40 || !in.has(FileHeaderSize, 40))
            return false;
        width = qint32(in.dword(18));
        height = std::abs(qint64(qint32(in.dword(22))));
        bitCount = in.word(28);
        compression = in.dword(30);
    }
    if (compression == RunLength8 || compression == RunLength4)
        return runLengthDataEnds(in, pixelsAt, compression == RunLength4);
    if (compression != Uncompressed && compression != BitFields && compression != AlphaBitFields)
        return true; // kinds the reader refuses itself
    if (width <= 0 || height <= 0 || width > PictureLimits::MaxSide || height > PictureLimits::MaxSide)
        return false; // no picture, or one that is refused for its size
    const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
    return in.has(pixelsAt, rowBytes * height);
}

// After the header: extensions and frames, each ended by an empty sub-block,
// up to the trailer ';'.
bool isWholeGif(const LittleEndian &in)
{
    constexpr qint64 HeaderSize = 13;
    const auto colourTable = [&in](qint64 flagsAt) -> qint64 {
        const quint8 flags = in.byte(flagsAt);
        return (flags & 0x80) ? 3 * (qint64(2) << (flags & 0x07)) : 0;
    };
    const auto skipSubBlocks = [&in](qint64 at) -> qint64 {
        while (in.has(at, 1) && in.byte(at) != 0)
            at += 1 + in.byte(at);
        return in.has(at, 1) ? at + 1 : -1;
    };
    if (!in.has(0, HeaderSize))
        return false;
    qint64 at = HeaderSize + colourTable(10);
    while (in.has(at, 1)) {
        const quint8 block = in.byte(at);
        if (block == ';')
            return true;
        if (block == '!') { // extension: label, then sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (block == ',') { // frame: descriptor, colour table, code size, data
            if (!in.has(at, 10))
                return false;
            at = skipSubBlocks(at + 10 + colourTable(at + 9) + 1);
        } else {
            return false;
        }
        if (at < 0)
            return false;
    }
    return false;
}

// Segments up to the end-of-image marker; the entropy-coded data after a
// start of scan runs up to the next marker that is neither a stuffed 0xFF
// nor a restart.
bool isWholeJpeg(const LittleEndian &in)
{
    constexpr quint8 EndOfImage = 0xD9, StartOfScan = 0xDA;
    const auto isRestart = [](quint8 m) { return m >= 0xD0 && m <= 0xD7; };
    qint64 at = 2; // after the start-of-image marker
    while (in.has(at, 2)) {
        if (in.byte(at) != 0xFF)
            return false;
        const quint8 marker = in.byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == EndOfImage)
            return true;
        at += 2;
        if (isRestart(marker) || marker == 0x01)
            continue; // no length
        if (!in.has(at, 2))
            return false;
        const quint16 length = quint16(in.byte(at) << 8 | in.byte(at + 1));
        if (length < 2)
            return false;
        at += length;
        if (marker != StartOfScan)
            continue;
        while (in.has(at, 2) && !(in.byte(at) == 0xFF && in.byte(at + 1) != 0 && !isRestart(in.byte(at + 1))))
            ++at;
    }
    return false;
}

// Chunks, each of length, type, data and checksum, up to a whole IEND.
bool isWholePng(const QByteArray &bytes)
{
    constexpr qint64 SignatureSize = 8, ChunkFrame = 12;
    qint64 at = SignatureSize;
    while (at + ChunkFrame <= bytes.size()) {
        const qint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > bytes.size() - at - ChunkFrame)
            return false;
        if (std::memcmp(bytes.constData() + at + 4, "IEND", 4) == 0)
            return true;
        at += ChunkFrame + length;
    }
    return false;
}

// The RIFF container's size covers the whole picture.
bool isWholeWebP(const LittleEndian &in)
{
    constexpr qint64 RiffFrame = 8;
    return in.has(0, 12) && in.dword(4) >= 4 && in.has(RiffFrame, in.dword(4));
}

// The first directory, which is the picture Qt's reader takes, and every
// strip or tile it names lie inside the file.
class TiffFile
{
public:
    explicit TiffFile(const QByteArray &bytes)
        : m_bytes(bytes)
        , m_big(bytes.startsWith("MM"))
    {
    }

    bool isWhole() const
    {
        constexpr quint16 StripOffsets = 273, StripByteCounts = 279, TileOffsets = 324, TileByteCounts = 325;
        constexpr qint64 EntrySize = 12;
        if (!has(0, 8))
            return false;
        const qint64 directory = dword(4);
        if (!has(directory, 2))
            return false;
        const qint64 entries = word(directory);
        if (!has(directory + 2, entries * EntrySize + 4))
            return false;
        qint64 offsets = -1, counts = -1;
        for (qint64 i = 0; i < entries; ++i) {
            const qint64 entry = directory + 2 + i * EntrySize;
            const quint16 tag = word(entry);
            if (tag == StripOffsets || tag == TileOffsets)
                offsets = entry;
            else if (tag == StripByteCounts || tag == TileByteCounts)
                counts = entry;
        }
        if (offsets < 0 || counts < 0)
            return true; // no picture data: the reader refuses it itself
        const qint64 n = count(offsets);
        if (n != count(counts) || n <= 0)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const qint64 at = value(offsets, i), length = value(counts, i);
            if (at < 0 || length < 0 || !has(at, length))
                return false;
        }
        return true;
    }

private:
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at + length <= m_bytes.size(); }
    quint16 word(qint64 at) const
    {
        return m_big ? qFromBigEndian<quint16>(m_bytes.constData() + at)
                     : qFromLittleEndian<quint16>(m_bytes.constData() + at);
    }
    quint32 dword(qint64 at) const
    {
        return m_big ? qFromBigEndian<quint32>(m_bytes.constData() + at)
                     : qFromLittleEndian<quint32>(m_bytes.constData() + at);
    }
    qint64 count(qint64 entry) const { return dword(entry + 4); }
    // The i-th value of a SHORT (3) or LONG (4) entry; -1 when it is neither
    // or lies outside the file.
    qint64 value(qint64 entry, qint64 i) const
    {
        const quint16 type = word(entry + 2);
        const qint64 size = type == 3 ? 2 : type == 4 ? 4 : 0;
        if (size == 0)
            return -1;
        const qint64 at = count(entry) * size <= 4 ? entry + 8 + i * size : dword(entry + 8) + i * size;
        if (!has(at, size))
            return -1;
        return size == 2 ? qint64(word(at)) : qint64(dword(at));
    }

    const QByteArray &m_bytes;
    bool m_big;
};

} // namespace

bool holdsWholePicture(PictureKind kind, const QByteArray &bytes)
{
    const LittleEndian in(bytes);
    switch (kind) {
    case PictureKind::Bitmap:
        return isWholeBitmap(in);
    case PictureKind::Gif:
        return isWholeGif(in);
    case PictureKind::Jpeg:
        return isWholeJpeg(in);
    case PictureKind::Png:
        return isWholePng(bytes);
    case PictureKind::WebP:
        return isWholeWebP(in);
    case PictureKind::Tiff:
        return TiffFile(bytes).isWhole();
    case PictureKind::Svg:           // cut-off documents are not well formed
    case PictureKind::CompressedSvg: // nor gzip data without its end
    case PictureKind::Icon:
    case PictureKind::Metafile:
    case PictureKind::EnhancedMetafile:
    case PictureKind::Unknown:
        break;
    }
    return true;
}
