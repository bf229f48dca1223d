// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "canvasops.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QWidget>

#include <vector>

// The drawing surface Picture1. It owns a persistent image (sea colour,
// underlay and every line drawn while persistent drawing is on) and, over it,
// a layer of transient lines that only the screen shows. A clear with
// persistent drawing off just drops that layer.
class Canvas : public QWidget, public CanvasOps
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);
    ~Canvas() override;

    // CanvasOps
    void clear() override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override;
    void setPersistentDrawing(bool on) override;
    bool persistentDrawing() const override { return m_persistent; }
    QRgb lineColour() const override { return m_lineColour; }
    void setLineColour(QRgb colour) override;
    QRgb seaColour() const override { return m_seaColour; }

    // Erases every line, the persistent image's too, leaving the new colour and the underlay.
    void setSeaColour(QRgb colour);
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int pixels);

    // Assigning a picture makes the canvas exactly as large as it (auto-size);
    // a null image removes the underlay. Either resets the persistent image.
    void setUnderlay(const QImage &picture);
    const QImage &underlay() const { return m_underlay; }

    // The persistent image at the canvas's size.
    QImage persistentImage() const;

    // Number of lines currently shown only on screen.
    int transientLineCount() const { return int(m_transient.size()); }

signals:
    // Button values: 1 left, 2 right, 4 middle. Shift values: 1 shift, 2 ctrl, 4 alt.
    void mouseMoved(int button, int shift, double x, double y);
    void mouseReleased(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct TransientLine
    {
        QLineF line;
        QRgb colour;
        int width;
    };

    QPen penFor(QRgb colour, int width) const;
    void addLine(const QLineF &line, QRgb colour);
    void resetPersistentImage();
    void endImagePainter() const;
    void syncImageToSize() const;
    void markDirty(const QLineF &line, int width);
    void flushDirtyArea();

    void drawPersistentImage(QPainter &painter, const QRect &area) const;
    void drawTransientLines(QPainter &painter) const;

    mutable QImage m_image;
    QImage m_underlay;
    std::vector<TransientLine> m_transient;
    // Stays open on m_image across the lines of one handler, so a burst of
    // persistent lines costs one painter; its pen is changed only when needed.
    mutable QPainter m_imagePainter;
    QRgb m_imagePenColour = 0;
    int m_imagePenWidth = 0;

    // Bounds of the lines drawn since the widget was last told, handed to
    // update() once, after the drawing handler has returned.
    bool m_dirty = false;
    double m_dirtyLeft = 0, m_dirtyTop = 0, m_dirtyRight = 0, m_dirtyBottom = 0;
    int m_dirtyMargin = 0;
    bool m_flushQueued = false;

    QRgb m_lineColour = qRgb(0, 0, 0);
    QRgb m_seaColour = qRgb(255, 255, 255);
    int m_penWidth = 1;
    bool m_persistent = true;
};
