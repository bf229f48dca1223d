// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QRgb>

#include <optional>

class QColorDialog;
class QFrame;
class QLabel;
class QPushButton;

// The colour window: two buttons that each pick a colour in the colour dialog
// and hand it over at once, as the sea colour or the line colour.
// Shown modal; every opening is a fresh window whose dialog starts at black.
class Form3 : public QDialog
{
    Q_OBJECT

public:
    explicit Form3(QWidget *parent = nullptr);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

signals:
    void seaColourChosen(QRgb colour);
    void lineColourChosen(QRgb colour);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr; // "海の色"
    QPushButton *Command2 = nullptr; // "線の色"
    QFrame *Line1 = nullptr;
    QPushButton *Command3 = nullptr; // "OK"
    QColorDialog *CommonDialog1 = nullptr;

    // The colour confirmed in the dialog, or nothing when it was cancelled.
    std::optional<QRgb> pickColour();

    // The colour the dialog preselects: black at load, then the last one confirmed.
    QRgb m_dialogColour = qRgb(0, 0, 0);
};
