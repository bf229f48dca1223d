// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A full disk for tests of what a failed write leaves behind.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A small tmpfs mounted for one test, where the machine allows it.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder)
        : m_folder(folder)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder})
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

    static constexpr const char *WhyNot =
        "no small tmpfs could be mounted here (needs root and a system that allows mounts)";

private:
    QString m_folder;
    bool m_mounted = false;
};

// Fills the disk that holds `folder` up to its last byte.
inline void fillDisk(const QString &folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot make the filler");
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {}
    for (char c = 'f'; filler.write(&c, 1) == 1;) {}
}
