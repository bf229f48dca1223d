// Colour and line-width settings, the About window.

#include "app/form1.h"

void Form1::setcolor_Click()
{
}

void Form1::ww_Click()
{
}

void Form1::ver_Click()
{
}
