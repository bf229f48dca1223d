// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QString>

#include <chrono>
#include <functional>

class QIODevice;

// Writes a file through a temporary one beside it that replaces it only
// when `write` has succeeded and every byte reached the disk; an existing
// file stays as it was otherwise. `write` gets a device that checks every
// write, so a writer that ignores a failed write still fails here. The
// temporary file has no name while it is written where the file system
// allows it, and a signal that ends the program removes it elsewhere.
//
// A symbolic link is written through: the link stays, the file it names is
// replaced, as editors and cp do; but only where the kernel's
// protected-symlinks rule would follow it (see outputpath.h), so a link
// another user planted in a shared folder is refused and named. The path
// is checked once, by descriptors, and the temporary file is made, named
// and renamed in the folder that check reached, never by its name again.
// Where no temporary file can be made (the folder takes no new files) but
// the existing file may be written, it is written in place (see
// writeFileInPlace).
//
// Refuses an empty or wildcard name, anything but a regular file (folders,
// FIFOs, devices) and files without write permission (also for a user who
// could override it); a file system that takes no writes is told as such.
//
// Why not QSaveFile: it follows every link itself (the kernel's rule never
// applies), it would swap a FIFO or a device such as /dev/null for a
// regular file, it falls back to writing in place without reserving the
// room first or locking the file, its temporary file keeps its name when a
// signal ends the program, and it gives no reason a user could read.
FileResult replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write);

// Writes an existing file in place, so it stays the same file and every
// descriptor open on it reads the new bytes (a file manager's thumbnail
// service reads the thumbnail through the descriptor it opened before it
// ran the command); a new name is written as replaceFile writes it. The
// checks are replaceFile's. The whole file is made in memory first, room for
// it is reserved on the disk (allocated blocks: the holes of a sparse file
// are no room), and the file is locked (flock) while it is overwritten and
// cut to its new length; a picture that cannot be made or a disk without
// room leaves the old file whole. What no in-place write can promise: a
// kill, crash or power cut while the bytes go out leaves part new bytes.
// Any reader may take a lock and keep it: the write waits for it at most a
// few seconds (see LockWaiter), then fails with Locked, the file untouched.
FileResult writeFileInPlace(const QString &fileName, const std::function<bool(QIODevice &)> &write);

// How an in-place write waits for the lock another program holds.
// `tryLock` answers 0 once the lock is taken, EWOULDBLOCK while another
// holds it, or the errno that ends the wait. The waiter asks it every
// `retry` until it answers anything but EWOULDBLOCK or `limit` has passed,
// and returns its last answer. Without one the thread sleeps between tries.
using LockWaiter = std::function<int(const std::function<int()> &tryLock, std::chrono::milliseconds retry,
                                     std::chrono::milliseconds limit)>;

// Sets the calling thread's waiter (an empty one: sleep), and returns the
// one it replaces. A window's thread waits in its event loop, so that its
// timers and painting go on.
LockWaiter setLockWaiter(LockWaiter waiter);
