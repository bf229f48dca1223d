// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "filedescriptor.h"

#include <QByteArray>

#include <memory>

// While it lives, a catchable signal that ends the process (SIGTERM, SIGINT,
// SIGHUP) first removes the file `name` of the folder `folder` (a
// descriptor the caller keeps open while this lives), then ends the process
// as that signal does. Signals the program handles or ignores itself are
// left alone.
class RemovedOnSignal
{
public:
    RemovedOnSignal(int folder, const QByteArray &name);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal &) = delete;
    RemovedOnSignal &operator=(const RemovedOnSignal &) = delete;

private:
    int m_slot = -1;
};

// The new file a replace writes before it takes the old one's name, made
// in the folder a descriptor holds, never by the folder's name. Where the
// file system allows it the file has no name at all while it is written
// (O_TMPFILE), so no signal, crash or power cut can leave it behind; it
// gets a hidden name beside the old one only for the moment between
// linking and renaming. Elsewhere (file systems without O_TMPFILE: FAT,
// NFS, CIFS) it has a hidden name from the start, removed by the signals
// RemovedOnSignal catches.
class TemporaryFile
{
public:
    // Made readable and writable by its owner only, in the folder `folder`
    // (a descriptor, O_PATH will do; it is duplicated); the caller gives the
    // file its mode.
    explicit TemporaryFile(int folder);
    ~TemporaryFile(); // a file never moved into place is removed
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // 0 when the file was made, else the errno that said why not.
    int openError() const { return m_openError; }
    FileDescriptor &descriptor() { return m_fd; }
    // Gives the written file a hidden name beside its target; 0 or errno.
    int giveName();
    // Renames it over `target`, a name in the folder; 0 or errno.
    int moveOver(const QByteArray &target);

private:
    int makeNamed();

    FileDescriptor m_folder;
    FileDescriptor m_fd;
    QByteArray m_name; // empty while the file has none
    std::unique_ptr<RemovedOnSignal> m_guard;
    int m_openError = 0;
};
