// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form4.h"

#include "enterclick.h"
#include "filefilter.h"
#include "screenfit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Screen pixels. The size is fixed because the child rectangles in the constructor are laid out
// for it: the entry box ends at 16 + 441 = 457 of the 465 pixels.
constexpr QPoint ScreenPosition{333, 539};
constexpr QSize ClientSize{465, 67};

} // namespace

Form4::Form4(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Form4"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    resize(ClientSize);
    move(ScreenPosition);
    // Runs after resize() and move(), since it works from the geometry they set.
    keepOnScreen(this);

    Text1 = new QLineEdit(QStringLiteral("Text1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(16, 8, 441, 25);
    Text1->setAccessibleName(tr("ファイル名"));
    Command1 = addFocusButton(this, "Command1", QStringLiteral("OK"), QRect(24, 40, 105, 25));
    Command2 = addFocusButton(this, "Command2", QStringLiteral("Cancel"), QRect(128, 40, 105, 25));
    Command3 = addFocusButton(this, "Command3", tr("参照"), QRect(352, 40, 105, 25));
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);

    // Comes last because it writes to Text1, which must exist by then; the text "Text1" given
    // above is replaced here.
    Form_Load();
}

void Form4::Form_Load()
{
    Text1->setText(QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("*.*"));
}

// Blocks until the window closes. The dialog result is dropped, so an empty name is the callers'
// only sign of a cancel.
QString Form4::showModal()
{
    exec();
    return m_fileName;
}

void Form4::Command1_Click()
{
    // Taken as typed, with no check. accept() does not pass through closeEvent(), so the name
    // survives the closing.
    m_fileName = Text1->text();
    accept();
}

void Form4::Command2_Click()
{
    m_fileName.clear();
    reject();
}

void Form4::Command3_Click()
{
    // A fresh dialog with the caller's filter, the first filter selected. An
    // open dialog that also takes names of files still to be made; a cancel
    // leaves the entry box as it was.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFiltersFrom(m_filter);
    // With no filter set, the dialog keeps its own default.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The choice only fills the entry box; "OK" must still be pressed to hand it over.
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        Text1->setText(chosen.first());
}

void Form4::closeEvent(QCloseEvent *event)
{
    // The close box hands over no name, like "Cancel".
    m_fileName.clear();
    // The base handler rejects the dialog, which ends exec() in showModal().
    QDialog::closeEvent(event);
}

void Form4::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handler would reject the window on Escape; other keys still reach it.
    if (event->key() == Qt::Key_Escape)
        return; // not a cancel button
    QDialog::keyPressEvent(event);
}
