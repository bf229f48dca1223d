// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QApplication>
#include <QString>

// The program's application object. The command line belongs to the
// program: Qt is shown only the program's name, so a file called "-reverse"
// or "-style" is opened like any other. Qt's own settings stay reachable
// through its environment variables.
class OrvaneApplication : public QApplication
{
    Q_OBJECT

public:
    OrvaneApplication(int argc, char **argv);

    // Everything after the program's name, joined by single blanks: the
    // outline file to open at start.
    QString outlineFileName() const { return m_outlineFileName; }

private:
    QString m_outlineFileName;
};
