// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "replacefile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The mode bits, not the caller's rights: a file nobody may write stays
// read-only also for a user who could override that.
constexpr QFileDevice::Permissions AnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

bool isReadOnlyFile(const QFileInfo &info)
{
    return info.exists() && (!info.isWritable() || !(info.permissions() & AnyWrite));
}

} // namespace

bool isWildcardName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write)
{
    const QFileInfo info(fileName);
    // Only regular files are replaced: a folder, a FIFO or a device such as
    // /dev/null would be swapped for a regular file by the final rename.
    if (fileName.isEmpty() || isWildcardName(fileName) || (info.exists() && !info.isFile()) || isReadOnlyFile(info))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The buffered bytes go out before the commit: a full disk shows here,
    // where the commit alone would let the short file replace the old one.
    if (!write(file) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
