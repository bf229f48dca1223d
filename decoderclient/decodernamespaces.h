// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

// The decoder's own user, network and mount namespaces, and its view of the
// file system: an empty, read-only root that shows, read-only, only what
// decoding reads (the system's programs and libraries under /usr, Qt's
// plugins among them, the fonts and their configuration, the library
// cache) and the decoder's own /proc/self; never a home, /tmp, /run, /dev
// or another process. Planned in the caller before it forks, made in the
// child before it runs the decoder: in a forked copy of a program with
// threads only system calls may be made, and a program once running under
// the sanitizers has a thread of theirs, which no new user namespace takes.
class DecoderNamespaces
{
public:
    DecoderNamespaces();

    // In the child, between fork and exec, system calls only. False where
    // the kernel makes no user namespace (some containers); the child may
    // then already be in some of them, and goes on with the caller's view.
    bool enter() const;

private:
    struct Step
    {
        enum Kind { Folder, EmptyFile, Bind, Link } kind;
        QByteArray target;           // in the new root, before it becomes the root
        QByteArray source;           // what is bound, or what the link says
        unsigned long keptFlags = 0; // a bound mount's own flags, which a remount must keep
    };
    void plan(const QByteArray &path);
    void planFolders(const QByteArray &path);

    QByteArray m_userMap, m_groupMap;
    std::vector<Step> m_steps;
    bool m_possible = false;
};
