#include "clientarea.h"

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
}

void ClientArea::resizeEvent(QResizeEvent *)
{
    if (onResize)
        onResize();
}

void ClientArea::paintEvent(QPaintEvent *)
{
    if (onPaint)
        onPaint();
}
