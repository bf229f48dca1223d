// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Colour and line-width settings, the About window.

#include "form1.h"

#include "form2.h"
#include "form3.h"
#include "frmsplash.h"
#include "mapsession.h"

namespace {

// A window that has been closed waits to be deleted; it counts as gone.
template <typename Window>
bool isOpen(const QPointer<Window> &window)
{
    return window && window->isVisible();
}

template <typename Window>
void bringToFront(Window *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void Form1::setcolor_Click()
{
    // Modal and without an owner; each opening is a fresh window.
    Form3 colourWindow;
    connect(&colourWindow, &Form3::seaColourChosen, m_session, &MapSession::setSeaColour);
    connect(&colourWindow, &Form3::lineColourChosen, m_session, &MapSession::setLineColour);
    colourWindow.exec();
}

void Form1::ww_Click()
{
    if (!isOpen(m_lineWidthWindow)) {
        m_lineWidthWindow = new Form2;
        connect(m_lineWidthWindow.data(), &Form2::penWidthChosen, m_session, &MapSession::setPenWidth);
    }
    bringToFront(m_lineWidthWindow.data());
}

void Form1::ver_Click()
{
    if (!isOpen(m_aboutWindow))
        m_aboutWindow = new frmSplash;
    m_aboutWindow->showAsAbout(this);
}
