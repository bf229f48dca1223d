// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturekinds.h"

#include <QByteArray>
#include <QImage>

// The decoders decodePicture() chooses from, one for each family of kinds.
// Each gives a null image on any fault.

// Bitmap kinds, by Qt's readers.
QImage decodeBitmapPicture(const QByteArray &bytes, PictureKind kind);

// The metafile kinds, converted into SVG by libwmf and libemf2svg; that SVG
// is then read as an SVG file is (decodeConvertedSvg()).
QImage decodeWindowsMetafile(const QByteArray &bytes);
QImage decodeEnhancedMetafile(const QByteArray &bytes);

// The work a metafile's records ask of its converter, counted as they are
// walked: each record makes about one SVG element, and text records make
// SVG text. False once it goes beyond what the SVG may hold
// (picturekinds.h).
class MetafileWork
{
public:
    bool add(qint64 recordBytes, bool isText)
    {
        ++m_records;
        if (isText)
            m_textBytes += recordBytes;
        return m_records <= PictureLimits::MaxSvgElements && m_textBytes <= PictureLimits::MaxSvgTextCharacters * 2;
    }

private:
    qint64 m_records = 0;
    qint64 m_textBytes = 0;
};
