// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "filedescriptor.h"

#include <cerrno>

#include <unistd.h>

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void FileDescriptor::reset()
{
    if (m_fd >= 0)
        ::close(release());
}

int FileDescriptor::close()
{
    if (m_fd < 0)
        return 0;
    // Linux frees the descriptor even when close is interrupted: never again.
    return ::close(release()) == 0 || errno == EINTR ? 0 : errno;
}
