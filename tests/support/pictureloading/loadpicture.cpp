// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "loadpicture.h"

#include "picture.h"
#include "picturefile.h"

#include <QFile>

// Opens the file, reads its bytes and decodes them in turn; a failed open or read ends in a null
// image.
QImage loadPicture(const QString &fileName)
{
    QFile file;
    if (!openPictureFile(file, fileName))
        return {};
    const std::optional<QByteArray> bytes = readPictureFile(file);
    return bytes ? decodePicture(*bytes) : QImage();
}
