// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "decoderprotocol.h"
#include "fileerror.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures from outside are decoded apart from the caller, by orvane-decode,
// within limits on its memory and time: a reader that crashes, hangs or
// takes all the memory then costs a refusal, never the caller or its
// document. The file is opened here and handed over as the decoder's
// standard input; the decoder opens nothing by the picture's say. It runs
// confined: in a process group of its own, ended as a whole; in its own
// user, PID, IPC, network and mount namespaces where the kernel gives them,
// seeing only the system's libraries and fonts (decodernamespaces.h), its
// reads also confined to those by Landlock (decoderlandlock.h); never as
// root; with an environment of the locale only, no capabilities, a filter
// on its sessions from its start (decoderstartfilter.h) and a system-call
// filter it sets itself before it reads the picture (decodersandbox.h).
//
// Why not QProcess: the answer is read straight into the memory of the
// picture it becomes (a mapping in huge pages), not through QProcess's
// buffers; the child's set-up (limits, process group, namespaces, the
// narrow view, running the program through a descriptor) must run between
// fork and exec and fail the start when a step fails, which
// QProcess::setChildProcessModifier cannot report before Qt 6.7; and the
// whole process group, not one process, is ended and waited for within the
// deadline, which QProcess's waitForFinished does not do for a decoder
// that has closed its pipes or left a process behind.

struct DecoderLimits
{
    // Address space of the whole decoder, its libraries, threads and fonts
    // included: the largest bitmaps (16384 × 1525) need 300 MiB, the largest
    // drawings with text 1 GiB.
    qint64 addressSpaceBytes = qint64(ORVANE_DECODER_MEMORY_MIB) << 20;
    // Processor time: the largest bitmaps decode in about a second, a
    // 16384-pixel drawing of 20,000 shapes and 2,000 texts in five.
    int cpuSeconds = 15;
    // Time on the clock, for a decoder that waits rather than works.
    int wallMilliseconds = 20'000;
    // Its own namespaces and narrow view, where the kernel gives them, and
    // its reads confined by Landlock to that view, where the kernel has it.
    // Off only in the tests, to see Landlock, the filter and the limits
    // hold on their own, as they must where the kernel gives less.
    bool namespaces = true;
    bool landlock = true;
};

enum class DecoderOutcome {
    Picture,   // a picture within the pixel cap
    Refused,   // the decoder found no picture it may hand back
    Crashed,   // ended by a signal of its own
    OverTime,  // the processor or the clock limit ended it
    NotStarted // no decoder program, one that cannot run, or the file could not be opened
};

struct DecodedPicture
{
    QImage picture;
    DecoderOutcome outcome = DecoderOutcome::NotStarted;
    QByteArray errorOutput;                // the start of the decoder's standard error, for diagnosis
    FileError fileError = FileError::None; // why the file could not be opened, if it could not
    qint64 processId = 0;                  // the decoder's, which was also its process group's
    int endSignal = 0;                     // the signal it ended on, 0 if it exited
    bool stoppedByClock = false;           // ended by the caller when its wall-clock time was up
    QString problem;                       // why the decoder could not be started or run (NotStarted), for the user
};

// The decoder installed beside the running program: in its own folder, or,
// for the commands folder orvane-render lives in, in the program's folder.
// Never found through PATH or anything the user's input sets.
QString decoderProgramPath();

// Why the installed decoder cannot be run (missing, a folder, not
// executable), naming where it was looked for; empty when it can be.
QString decoderProgramProblem();

// Decodes the picture file in `program` within `limits`. While it waits,
// the caller's event loop runs on (windows repaint, timers tick) but the
// user's input to its windows is held back, as a modal window would;
// without an application object it simply blocks.
DecodedPicture decodeInDecoderProcess(const QString &fileName, const QString &program,
                                      const DecoderLimits &limits = DecoderLimits());

// The picture from the installed decoder within the standard limits; a
// null image for any refusal, crash or limit.
QImage loadPictureApart(const QString &fileName);
