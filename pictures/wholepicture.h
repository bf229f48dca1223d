// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picture.h"

#include <QByteArray>

// True when the bytes hold a picture to its end: the whole pixel data of a
// bitmap, the end marker of a run-length encoded bitmap, of a GIF or of a
// JPEG picture. Qt's readers decode what they find and make up the rest, so
// a cut-off file would otherwise load as a part picture. Icons and
// metafiles are checked by their own readers.
bool holdsWholePicture(PictureKind kind, const QByteArray &bytes);
