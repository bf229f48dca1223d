// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <span>
#include <vector>

#include <sched.h>
#include <sys/types.h>

// The folders and files the decoder's view shows: all it reads.
std::span<const char *const> decoderViewPaths();

// The decoder's own user, PID, IPC, network and mount namespaces, and its
// view of the file system: an empty, read-only root that shows, read-only,
// only what decoding reads (the system's programs and libraries under /usr,
// Qt's plugins among them, the fonts and their configuration, the library
// cache) and the decoder's own /proc/self; never a home, /tmp, /run, /dev
// or another process. The child is cloned into the namespaces by the
// caller (a new user namespace cannot be entered by a process with
// threads, and a new PID namespace takes only children), so the decoder is
// its PID namespace's init: whatever it starts ends with it, and it sees
// no other process. Planned in the caller before the clone, its ids mapped
// by the caller right after it, its view made in the child before it runs
// the decoder: in a copy of a program with threads only system calls may
// be made there.
class DecoderNamespaces
{
public:
    DecoderNamespaces();

    static constexpr int CloneFlags = CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWIPC | CLONE_NEWNET | CLONE_NEWNS;

    bool possible() const { return m_possible; }

    // In the caller, right after the clone: the child's ids in its user
    // namespace (its own; a caller running as root also maps the
    // unprivileged id the child then takes, see dropRoot()).
    bool mapIds(pid_t child) const;

    // In the child, once its ids are mapped, system calls only: its view.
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
    bool m_denyGroups = true;
    std::vector<Step> m_steps;
    bool m_possible = false;
};

// The id a decoder started by root runs as: the kernel exempts root from
// the limit on processes and threads, and root may read every file.
constexpr unsigned UnprivilegedId = 65534;

// In the child, system calls only: a decoder started by root takes the
// unprivileged id, its groups dropped; others keep their own. False when a
// step failed.
bool dropRoot();
