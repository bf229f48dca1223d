// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// The generator a seed drives: SplitMix64, written out here rather than
// taken from <random>, whose distributions differ between library versions,
// so the same seed draws the same coast on every machine. Every step is
// unsigned 64-bit arithmetic, which wraps the same everywhere.
class SplitMix64
{
public:
    explicit SplitMix64(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        const std::uint64_t draw = mixed(m_state);
        m_state += 0x9e3779b97f4a7c15u;
        return draw;
    }

    // The draw a generator in state `state` gives next: a 64-bit hash of
    // the state, which also makes a draw of any value.
    static std::uint64_t mixed(std::uint64_t state)
    {
        std::uint64_t z = state + 0x9e3779b97f4a7c15u;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

    // The top 53 bits of a draw as a fraction in [0, 1): exact in a double,
    // so no rounding mode or library enters.
    static double fraction(std::uint64_t draw) { return double(draw >> 11) * 0x1.0p-53; }

private:
    std::uint64_t m_state;
};
