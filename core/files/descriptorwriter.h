// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QIODevice>

// A write-only device over an open file descriptor that checks every byte.
// Writers that ignore what their device answers (Qt's PDF engine does)
// cannot make a short file pass: the first failed write is kept, every later
// write fails, and finish() reports it. Bytes are gathered into large
// blocks, so writers that go row by row cost few system calls. The
// descriptor stays open; its owner closes it.
class DescriptorWriter : public QIODevice
{
public:
    explicit DescriptorWriter(int fd);
    ~DescriptorWriter() override;

    // Writes out what is gathered. True when every byte reached the descriptor.
    bool finish();
    // Why a write failed; None while all went well.
    FileError failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool writeOut(const char *data, qint64 length);
    bool drain();

    int m_fd;
    QByteArray m_block;
    FileError m_failure = FileError::None;
};
