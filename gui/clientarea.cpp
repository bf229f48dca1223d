// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "clientarea.h"

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
}

void ClientArea::resizeEvent(QResizeEvent *)
{
    emit resized();
}
