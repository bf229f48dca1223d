// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

class ImageCanvas;

// The drawing surface Picture1: shows the map's canvas (its persistent image
// and, over it, the lines drawn for the screen only) and reports the mouse.
// It takes the canvas's size and repaints only what the canvas says changed.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(const ImageCanvas &image, QWidget *parent = nullptr);

signals:
    // Button values: 1 left, 2 right, 4 middle. Shift values: 1 shift, 2 ctrl, 4 alt.
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const ImageCanvas &m_image;
};
