// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form3.h"

#include "enterclick.h"
#include "twips.h"
#include "windowfont.h"

#include <QColorDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Form3::Form3(QWidget *parent)
    : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    resize(Twips::toPixels(2145), Twips::toPixels(2880));
    // Fixed, as the boxes are: a larger desktop font would fill the buttons
    // to their edges. The colour dialog keeps the desktop's.
    setFont(gothicFont(DefaultWindowPoints));

    // Wider than the window: the part past the right edge is cut off.
    Label1 = new QLabel(tr("色の設定"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(240, 120, 2895, 375));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Command1 = addFocusButton(this, "Command1", tr("海の色"), Twips::rect(360, 600, 1455, 495));
    Command2 = addFocusButton(this, "Command2", tr("線の色"), Twips::rect(360, 1320, 1455, 495));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    Line1->setGeometry(Twips::toPixels(360), Twips::toPixels(2040), Twips::toPixels(1800 - 360) + 1, 1);

    Command3 = addFocusButton(this, "Command3", QStringLiteral("OK"), Twips::rect(360, 2160, 1455, 495));

    CommonDialog1 = new QColorDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));

    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
}

std::optional<QRgb> Form3::pickColour()
{
    // Qt's own dialog, so the colour can be preselected and the answer read
    // the same way on every desktop. A cancel leaves everything as it was.
    CommonDialog1->setOptions(QColorDialog::DontUseNativeDialog);
    CommonDialog1->setCurrentColor(QColor::fromRgb(m_dialogColour));
    if (CommonDialog1->exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = CommonDialog1->selectedColor();
    if (!chosen.isValid())
        return std::nullopt;
    m_dialogColour = qRgb(chosen.red(), chosen.green(), chosen.blue());
    return m_dialogColour;
}

void Form3::Command1_Click()
{
    const std::optional<QRgb> colour = pickColour();
    if (colour)
        emit seaColourChosen(*colour);
}

void Form3::Command2_Click()
{
    const std::optional<QRgb> colour = pickColour();
    if (colour)
        emit lineColourChosen(*colour);
}

void Form3::Command3_Click()
{
    close();
}

void Form3::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button, so Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
