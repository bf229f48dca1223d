// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Only in the decoder built for the tests (orvane-decode beside the test
// programs, never installed): ORVANE_DECODER_TEST makes it misbehave as a
// broken reader could, so the tests can see the caller survive each way.
//   hang   waits for ever without working
//   spin   works for ever
//   hog    takes memory until there is no more
//   crash  ends on a segmentation fault
//   noise  writes much to standard error, then decodes as usual

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

inline void runDecoderTestTrigger()
{
    const QByteArray trigger = qgetenv("ORVANE_DECODER_TEST");
    if (trigger == "hang") {
        for (;;)
            ::pause();
    } else if (trigger == "spin") {
        volatile unsigned long n = 0;
        for (;;)
            n = n + 1;
    } else if (trigger == "hog") {
        for (;;) {
            constexpr size_t Block = 64 << 20;
            char *block = static_cast<char *>(std::malloc(Block));
            if (!block)
                std::abort();
            std::memset(block, 1, Block);
        }
    } else if (trigger == "crash") {
        std::raise(SIGSEGV);
    } else if (trigger == "noise") {
        for (int i = 0; i < 10000; ++i)
            std::fputs("orvane-decode test noise on standard error\n", stderr);
    }
}
