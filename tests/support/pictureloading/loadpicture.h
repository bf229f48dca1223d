// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

// A picture file decoded in the calling process, for the tests and the
// benchmarks. The program and orvane-render never decode in their own
// process: they hand the file to orvane-decode (decoderprocess.h).
QImage loadPicture(const QString &fileName);
