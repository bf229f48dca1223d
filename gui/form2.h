// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;

// The line-width window: a scroll bar from 1 to 10 whose value shows in
// Label2, and "戻る", which hands that width over and closes the window.
// Modeless; closing it by its close box applies nothing. It deletes itself on
// close, so every opening starts again at 1.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);

    void HScroll1_Change();
    void Command1_Click();

signals:
    void penWidthChosen(int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr; // holds the chosen width between the scroll bar and "戻る"
    QScrollBar *HScroll1 = nullptr;
    QPushButton *Command1 = nullptr; // "戻る"
};
