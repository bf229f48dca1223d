// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

// The decoder's reads confined by Landlock to the folders its view shows
// (decodernamespaces.h), so that where the kernel makes no namespaces the
// user's files and the caller's /proc stay closed all the same; within
// namespaces it is a second wall. The rights the kernel knows are found in
// the caller before it forks (best effort: an older kernel handles fewer,
// one without Landlock none); the rules are made in the child between fork
// and exec, system calls only.
class DecoderLandlock
{
public:
    DecoderLandlock();

    // The kernel's Landlock version, 0 where it has none.
    static int abiVersion();

    bool possible() const { return m_handled != 0; }

    // In the child, after its view is in place: only the view's folders
    // may be read, and only the program behind `programFd` and the
    // system's libraries run. False when the kernel refused a step.
    bool restrict(int programFd) const;

private:
    unsigned long long m_handled = 0;
    std::vector<QByteArray> m_paths;
};
