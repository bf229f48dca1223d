// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picturefile.h"

#include "picturekinds.h"
#include "regularfile.h"

// Opens and reads picture files whole, holding each to the size limit of its content's kind.
FileResult openPictureFile(QFile &file, const QString &fileName)
{
    return openRegularFileForReading(file, fileName);
}

std::optional<QByteArray> readPictureFile(QFile &file)
{
    const qint64 size = file.size();
    if (size > PictureLimits::MaxAnyFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(size);
    // A short read fails too; the kind's own limit can only be tested once the bytes are here.
    if (bytes.size() != size || size > maxFileBytes(pictureKindOf(bytes)))
        return std::nullopt;
    return bytes;
}
