// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The one owner of an open file descriptor in the program's own code:
// closed on every way out, moved, never copied.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.release())
    {
    }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Hands the descriptor to a new owner (a QFile that closes it).
    int release();
    // Closes it now, ignoring the outcome.
    void reset();
    // Closes it now: 0, or the errno the close reported (NFS reports a
    // full disk only here).
    int close();

private:
    int m_fd = -1;
};
