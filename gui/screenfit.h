// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QWidget;

// Keeps a window with a fixed place on the screen it opens on: where that
// place would put any part of it, frame included, off the screen's
// available area, it moves just enough to lie wholly on it (its top-left
// corner first, where it is larger than the area). Where it fits it stays
// exactly where it was put. Applied each time the window is shown, and
// again once the window manager has framed it.
void keepOnScreen(QWidget *window);
