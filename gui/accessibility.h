// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QWidget;

// Gives screen readers the roles Qt cannot guess from the class alone: the
// windows built on plain widgets are windows (the line-width window) or
// dialogs (the splash), the Canvas is a canvas, plain frames are lines or panels, and a
// container leaves out the children marked with
// hideFromAssistiveTechnology(). Safe to call more than once; every window
// calls it before its first widget is made.
void installAccessibleRoles();

// Leaves `widget` out of its parent's accessible children: for a control
// that is never seen (the hidden file-name field), which a screen reader
// must not announce.
void hideFromAssistiveTechnology(QWidget *widget);
