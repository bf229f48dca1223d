// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Turns a "description|patterns|description|patterns" filter, patterns
// separated by semicolons, into file-dialog name filters such as
// "MAPファイル(*.map) (*.map *.MAP)". Upper-case forms of the patterns are
// added, so PHOTO.JPG is offered along with photo.jpg, and "*.*" becomes
// "*" (every file, with or without a dot). A description without patterns
// is dropped.
QStringList nameFiltersFrom(const QString &filter);
