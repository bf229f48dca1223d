// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// orvane-decode's last steps into its confinement, taken before it reads a
// byte of the picture, so that a reader bug turned into running code can do
// little more than hand back a wrong picture: no capabilities, no new
// privileges, and a system-call filter that lets it compute, map memory,
// start threads, read what its view of the file system shows and write to
// the pipes it was given, and refuses opening anything for writing or
// truncating, creating, renaming or deleting files, sockets, new
// processes, running programs, tracing, signalling any process but itself,
// descriptor commands that make the kernel signal a process (an owner, a
// signal, O_ASYNC, a lease, a notification) and process settings but its
// threads' names (its parent-death signal above all).
// The caller (decoderprocess.cpp) has already put it in its own namespaces,
// view, process group, limits and environment (decodernamespaces.h), under
// Landlock (decoderlandlock.h) and its start filter (decoderstartfilter.h).

// True when every step held; otherwise the decoder must not decode.
// `failedStep` then names the step, for the caller's diagnosis.
bool confineDecoder(const char **failedStep);
