// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "descriptorwriter.h"

#include <cerrno>

#include <unistd.h>

namespace {

constexpr qsizetype BlockBytes = 1 << 20;

} // namespace

DescriptorWriter::DescriptorWriter(int fd)
    : m_fd(fd)
{
    m_block.reserve(BlockBytes);
    // Unbuffered: QIODevice's own buffer would hide which write failed.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DescriptorWriter::~DescriptorWriter() = default;

bool DescriptorWriter::finish()
{
    return drain() && m_failure == FileError::None;
}

qint64 DescriptorWriter::writeData(const char *data, qint64 length)
{
    if (m_failure != FileError::None)
        return -1;
    if (m_block.size() + length > BlockBytes && !drain())
        return -1;
    if (length >= BlockBytes)
        return writeOut(data, length) ? length : -1;
    m_block.append(data, length);
    return length;
}

bool DescriptorWriter::drain()
{
    if (m_block.isEmpty())
        return m_failure == FileError::None;
    const bool written = writeOut(m_block.constData(), m_block.size());
    m_block.resize(0); // keeps the block's memory
    return written;
}

bool DescriptorWriter::writeOut(const char *data, qint64 length)
{
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing is a full disk that gave no errno.
            m_failure = n < 0 ? fileErrorFromErrno(errno, FileError::WriteFailed) : FileError::NoSpace;
            setErrorString(fileErrorText(m_failure));
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}
