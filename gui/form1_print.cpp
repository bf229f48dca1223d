// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Printing, reached by Ctrl+P only.

#include "form1.h"

#include "fileerrorbox.h"
#include "imagecanvas.h"
#include "mappage.h"
#include "mapsession.h"

#include <QPrintDialog>
#include <QPrinter>

// The map as the PDF export draws it, its vectors at the printer's
// resolution: at its exported size, or shrunk to the page when larger.
void Form1::printPicture()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Orvane"));
    printer.setCreator(QStringLiteral("Orvane"));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printMap(printer, m_session->canvas().record()))
        showFileError(this, QStringLiteral("Print"));
}
