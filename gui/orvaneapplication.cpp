// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "orvaneapplication.h"

#include <QStringList>

namespace {

// Qt keeps a reference to the count it was given for the application's life.
int g_argumentsForQt = 1;

QString joinedArguments(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words.join(QLatin1Char(' '));
}

} // namespace

OrvaneApplication::OrvaneApplication(int argc, char **argv)
    : QApplication(g_argumentsForQt, argv)
    , m_outlineFileName(joinedArguments(argc, argv))
{
}
