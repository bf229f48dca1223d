// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class Canvas;
class ClientArea;
class MapHistory;
class MapSession;
class Form2;
class frmSplash;

// The main window.
class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    // commandLine: everything after the program's name, joined by single blanks.
    explicit Form1(const QString &commandLine = QString(), QWidget *parent = nullptr);
    ~Form1() override;

    // The document the window shows: outline, drawing mode, run, colours, canvas.
    MapSession &mapSession() { return *m_session; }
    const MapSession &mapSession() const { return *m_session; }
    // Its undo history, made once the start-up load is done.
    MapHistory &mapHistory() { return *m_history; }
    // The folder searched first for Pbrush and given the hand-off bitmap;
    // empty, the default, means the folder of the program file.
    void setProgramDirectory(const QString &folder) { m_programDirectory = folder; }

    // The event handlers are the window's interface; the controls stay
    // private, each with its member's name as its object name.

    // --- Main window (form1.cpp) -------------------------------------
    void Form_Load();
    void Form_Resize();
    void Form_Paint();
    void End_Click();

    // --- Outline and drawing (form1_drawing.cpp) ------------------
    void canall_Click();
    void beginw_Click();
    void endw_Click();
    void can1_Click();
    void tngel_Click();
    void Picture1_MouseMove(int Button, int Shift, double X, double Y);
    void Picture1_MouseUp(int Button, int Shift, double X, double Y);

    // --- Generation run (form1_generation.cpp) ------------------
    void run_Click();
    void Timer1_Timer();
    void Command8_Click();

    // --- Files and pictures (form1_files.cpp) ----------------------
    void PicSave_Click();
    void PicLoad_Click();
    void sitae_Click();
    void sitaecls_Click();
    void mmbmp_Click();
    void paint_Click();

    // --- Settings and About (form1_settings.cpp) -----------------
    void setcolor_Click();
    void ww_Click();
    void ver_Click();

signals:
    // 閉じる: the program is to end at once, asking nothing and saving
    // nothing. main() ends it; tests count it.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // --- Controls --------------------------------------------------------
    ClientArea *clientArea = nullptr;
    Canvas *Picture1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr,
                *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;
    QLineEdit *Text1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Menus and their entries.
    QMenu *File = nullptr, *comm = nullptr, *set = nullptr, *hlp = nullptr;
    QAction *canall = nullptr, *PicSave = nullptr, *PicLoad = nullptr, *mmbmp = nullptr, *paint = nullptr,
            *end = nullptr;
    QAction *beginw = nullptr, *endw = nullptr, *can1 = nullptr, *tngel = nullptr, *sitae = nullptr,
            *sitaecls = nullptr, *run = nullptr;
    QAction *setcolor = nullptr, *ww = nullptr;
    QAction *ver = nullptr;

    MapSession *m_session = nullptr;
    // Its undo history, which begins after the start-up load.
    std::unique_ptr<MapHistory> m_history;
    QString m_programDirectory;        // empty: the folder of the program file
    QPointer<Form2> m_lineWidthWindow; // the open line-width window, if any
    QPointer<frmSplash> m_aboutWindow; // the open About window, if any
    bool m_exposeWatched = false;      // the window surface's exposes reach Form_Paint

    void createMenus();
    void createButtons();
    void createShortcuts();
    // Screen readers and keyboards (form1_access.cpp).
    void nameControlsForScreenReaders();
    void createMenuShortcuts();
    // Ctrl+P: Qt's print dialog, then the map as the exports draw it (form1_print.cpp).
    void printPicture();
    void applyCanvasSizing();
    void showEditItems(bool enabled);
    void showRunState();

    QString m_commandLine;
};
