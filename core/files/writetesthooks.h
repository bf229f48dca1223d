// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// For tests only: the moments a file write cannot be made to meet on
// purpose otherwise. Nothing in the program sets them.

#include <functional>

namespace WriteTestHooks {

// Called once a write's path is walked, before anything is made, linked,
// renamed or opened in the folder it found (another user swapping a folder
// of the path for a link).
extern std::function<void()> afterWalk;

// When true, making an unnamed file fails as on a file system without
// O_TMPFILE (EOPNOTSUPP).
extern bool noUnnamedFiles;

} // namespace WriteTestHooks
