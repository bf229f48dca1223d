// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A full disk for tests of what a failed write leaves behind.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>

// A small tmpfs mounted for one test, where the machine allows it.
class SmallDisk
{
public:
    // `size` as mount takes it ("64k", "1m").
    explicit SmallDisk(const QString &folder, const QString &size = QStringLiteral("64k"))
        : m_folder(folder)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder})
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool isMounted() const { return m_mounted; }
    // Takes no more writes from now on; false where the system refuses.
    bool makeReadOnly() const
    {
        return m_mounted
            && QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder})
            == 0;
    }

    static constexpr const char *WhyNot =
        "no small tmpfs could be mounted here (needs root and a system that allows mounts)";

private:
    QString m_folder;
    bool m_mounted = false;
};

// Fills the disk that holds `folder` up to its last byte, then gives back
// `leaveFree` bytes.
inline void fillDisk(const QString &folder, qint64 leaveFree = 0)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot make the filler");
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {}
    for (char c = 'f'; filler.write(&c, 1) == 1;) {}
    if (leaveFree > 0 && !filler.resize(std::max<qint64>(0, filler.size() - leaveFree)))
        qFatal("cannot shorten the filler");
}
