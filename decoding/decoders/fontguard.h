// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// libemf2svg uses fontconfig and FreeType in ways that break the rest of the
// process, so this library replaces two of their entry points (see
// fontguard.cpp). That holds for every program linked with orvane_decoders:
// orvane-decode, which converts the metafiles, and the tests, fuzzers and
// benchmarks that decode in their own process. The program and orvane-render
// do not link it: they leave all decoding to orvane-decode.

// While one lives, FreeType does not start: libemf2svg then keeps a text
// as it is instead of walking the font's character map. Not reentrant; one
// thread converts at a time.
class MetafileFontGuard
{
public:
    MetafileFontGuard();
    ~MetafileFontGuard();
    MetafileFontGuard(const MetafileFontGuard &) = delete;
    MetafileFontGuard &operator=(const MetafileFontGuard &) = delete;

    static bool isActive();
};
