// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The file-name window: an entry box, "OK", "Cancel" and "参照" (browse).
// Callers create it, set its title and its filter and show it modally; the
// name it hands back is empty when none was chosen. Each use starts afresh.
class Form4 : public QDialog
{
    Q_OBJECT

public:
    // Runs the window's load step: the entry box starts as the program's
    // folder followed by the separator and "*.*".
    explicit Form4(QWidget *parent = nullptr);

    // The browse dialog's filter, as "description|patterns|..." pairs.
    void setFilter(const QString &filter) { m_filter = filter; }

    // Returns once the window has closed: the name handed over.
    QString showModal();
    QString fileName() const { return m_fileName; }

    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

    QString m_fileName;
    QString m_filter;
};
