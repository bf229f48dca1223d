// The generation run: make map, the timer tick and the abort/resume button.

#include "app/form1.h"

void Form1::run_Click()
{
}

void Form1::Timer1_Timer()
{
}

void Form1::Command8_Click()
{
}
