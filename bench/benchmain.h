// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Shared start of the benchmark programs: an offscreen QApplication, Google
// Benchmark's runner, and a closing summary that sets each measured figure
// against its baseline.

#include <string>
#include <vector>

class QSize;
class Form1;

namespace benchmark::internal {
class Benchmark;
}

struct Comparison
{
    std::string what;      // printed in the summary
    std::string candidate; // benchmark function names
    std::string baseline;
    double target; // highest acceptable candidate / baseline ratio; 0 for none
};

// Repeats a benchmark and reports, among the usual aggregates, the fastest
// repetition: other load on the machine only ever adds time. The summary
// compares these best figures.
void bestOfRepetitions(benchmark::internal::Benchmark *b);

int runBenchmarks(int argc, char **argv, const std::vector<Comparison> &comparisons);

// Sizes the main window so that its Canvas measures `canvas` pixels.
void giveCanvasSize(Form1 &window, const QSize &canvas);

// Adds `count` points through the drawing handlers, spread over the canvas.
void drawSpreadOutline(Form1 &window, int count);
