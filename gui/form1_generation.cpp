// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The generation run: make map, the timer tick and the abort/resume button.

#include "form1.h"

#include "canvas.h"
#include "subdivide.h"

#include <QPushButton>
#include <QTimer>

namespace {

const QString AbortCaption = QStringLiteral("中止");
const QString ResumeCaption = QStringLiteral("再開");

} // namespace

void Form1::run_Click()
{
    Picture1->clear();
    Command8->show();
    GenPos = 1;
    Picture1->setPersistentDrawing(false);
    Timer1->start();
    Picture1->setPersistentDrawing(true);
}

void Form1::Timer1_Timer()
{
    const int g = GenPos;
    // No segment starts at g: the outline had fewer than two points or was
    // shortened during the run. The run ends here as after its last segment,
    // and nothing beyond the outline is read.
    if (g < 1 || g + 1 > outline.PointCount) {
        Timer1->stop();
        Command8->hide();
        return;
    }
    GenPos = static_cast<std::int16_t>(g + 1);
    seg.SegX1 = outline.PointX[g];
    seg.SegY1 = outline.PointY[g];
    seg.SegX2 = outline.PointX[g + 1];
    seg.SegY2 = outline.PointY[g + 1];
    SubdivideSegment(seg, *Picture1);
    if (GenPos == outline.PointCount) {
        Timer1->stop();
        Command8->hide();
    }
}

void Form1::Command8_Click()
{
    const QString caption = Command8->text();
    if (caption == AbortCaption) {
        Timer1->stop();
        Command8->setText(ResumeCaption);
    } else if (caption == ResumeCaption) {
        Timer1->start();
        Command8->setText(AbortCaption);
    }
}
