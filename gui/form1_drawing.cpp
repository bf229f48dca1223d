// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The outline editor: new, start and end drawing, rubber band, adding,
// cancelling and connecting points.

#include "form1.h"

#include "canvas.h"
#include "rounding.h"

#include <QAction>
#include <QApplication>

void Form1::RedrawOutline()
{
    ::RedrawOutline(outline, *Picture1);
}

// The two edit items are always switched tngel first, then can1.
void Form1::disableEditItems()
{
    tngel->setEnabled(false);
    can1->setEnabled(false);
}

void Form1::enableEditItems()
{
    tngel->setEnabled(true);
    can1->setEnabled(true);
}

void Form1::canall_Click()
{
    outline.PointCount = 0;
    Picture1->clear();
    disableEditItems();
}

void Form1::beginw_Click()
{
    if (outline.PointCount < 2)
        disableEditItems();
    DrawMode = true;
    Picture1->clear();
    RedrawOutline();
}

void Form1::endw_Click()
{
    Picture1->clear();
    RedrawOutline();
    DrawMode = false;
}

void Form1::Picture1_MouseMove(int, int, double X, double Y)
{
    if (!DrawMode)
        return;
    Picture1->clear();
    const int n = outline.PointCount;
    if (n == 0)
        return;
    RedrawOutline();
    Picture1->drawLine(outline.PointX[n], outline.PointY[n], X, Y);
}

void Form1::Picture1_MouseUp(int Button, int, double X, double Y)
{
    if (!DrawMode || Button != 1)
        return;
    if (outline.isFull()) {
        // The outline holds 200 points at most: nothing is added.
        QApplication::beep();
        return;
    }
    const int n = ++outline.PointCount;
    outline.PointX[n] = Rounding::toInt16Clamped(X);
    outline.PointY[n] = Rounding::toInt16Clamped(Y);
    if (n == 1)
        return;
    Picture1->drawLine(outline.PointX[n - 1], outline.PointY[n - 1], outline.PointX[n], outline.PointY[n]);
    enableEditItems();
}

void Form1::can1_Click()
{
    if (outline.PointCount >= 2) {
        --outline.PointCount;
        RedrawOutline();
    }
    if (outline.PointCount < 2)
        disableEditItems();
}

void Form1::tngel_Click()
{
    const int n = outline.PointCount;
    if (n == 0)
        return; // nothing to connect; no slot is touched
    outline.PointX[n] = outline.PointX[1];
    outline.PointY[n] = outline.PointY[1];
    RedrawOutline();
}
