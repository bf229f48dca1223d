// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <linux/filter.h>

#include <vector>

// A system-call filter the caller puts on the decoder before it runs, for
// the time until the decoder's own (decodersandbox.h) holds, and after:
// no session or process group of its own, which the caller's end of the
// group would miss where no PID namespace ends it. Made with
// libseccomp in the caller before it forks; loaded in the child, between
// fork and exec, by a system call.
class DecoderStartFilter
{
public:
    DecoderStartFilter();

    // In the child, system calls only; no new privileges follows from it.
    bool load() const;

private:
    std::vector<sock_filter> m_program;
};
