// Outline files and picture commands.

#include "app/form1.h"

// These handlers have empty bodies, so calling them changes nothing; loadAtStartup ignores its
// argument.
void Form1::PicSave_Click()
{
}

void Form1::PicLoad_Click()
{
}

void Form1::loadAtStartup(const QString &)
{
}

void Form1::sitae_Click()
{
}

void Form1::sitaecls_Click()
{
}

void Form1::mmbmp_Click()
{
}

void Form1::paint_Click()
{
}
