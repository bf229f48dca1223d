// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The outline editor: new, start and end drawing, rubber band, adding,
// cancelling and connecting points.

#include "form1.h"

#include "mapsession.h"

#include <QApplication>

void Form1::canall_Click()
{
    m_session->newOutline();
}

void Form1::beginw_Click()
{
    m_session->startDrawing();
}

void Form1::endw_Click()
{
    m_session->endDrawing();
}

void Form1::Picture1_MouseMove(int, int, double X, double Y)
{
    m_session->mouseMove(X, Y);
}

void Form1::Picture1_MouseUp(int Button, int, double X, double Y)
{
    // The outline holds 200 points at most: a further click only beeps.
    if (m_session->mouseUp(Button, X, Y) == MapSession::PointAdded::OutlineFull)
        QApplication::beep();
}

void Form1::can1_Click()
{
    m_session->cancelOne();
}

void Form1::tngel_Click()
{
    m_session->connectFirstAndLast();
}
