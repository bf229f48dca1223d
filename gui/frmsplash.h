// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

// The splash and About window: title, version and maker on light blue.
// As the start-up splash it closes itself after 2000 ms or at a typing key;
// as the About window (timer stopped, "戻る" shown) only "戻る" or a typing
// key closes it. Whenever it closes it shows the main window. It deletes
// itself on close, so every opening starts from the design state.
//
// Its look is fixed whatever the desktop: black text on the light blue, in
// the fonts and sizes the window was laid out for. Screen readers hear it
// as a dialog whose description is every text it shows.
class frmSplash : public QFrame
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    // The main window to show on close. When it is being closed by its close
    // box it closes this window too, which must not bring it back then.
    void setMainWindow(QWidget *mainWindow);

    // The About role (ver_Click): the timer stopped before it can tick,
    // "戻る" shown, the window shown in front; `mainWindow` is already there.
    void showAsAbout(QWidget *mainWindow);

    // Where the window's inside begins, within its fixed frame.
    QPoint clientOrigin() const;

    void Form_Load();
    void Timer1_Timer();
    void Form_KeyPress();
    void Command1_Click();
    void Form_Unload();

signals:
    // Sent as the window unloads while no main window is known: the receiver
    // loads it and hands it over with setMainWindow(), and it is shown.
    void loadMainWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void centreOnScreen();
    void describeForScreenReaders();

    QFrame *frame = nullptr; // holds every control below
    QLabel *Image1 = nullptr;
    QLabel *lblCompanyProduct = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lblPlatform = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *rightsLabel = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblWarning = nullptr;
    QPushButton *Command1 = nullptr; // "戻る", hidden until the About role shows it
    QTimer *Timer1 = nullptr;

    QPointer<QWidget> m_mainWindow;
    bool m_mainWindowClosing = false;
};
