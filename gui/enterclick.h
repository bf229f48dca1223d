// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QPushButton;

// Makes Enter on the focused button click it, as Space does, without making
// it a default button: Enter elsewhere in the window still does nothing.
void clickOnEnter(QPushButton *button);
