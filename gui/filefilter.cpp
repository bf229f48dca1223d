// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "filefilter.h"

namespace {

// Splits the filter at its bars into description and pattern pairs, and each pattern list at its
// semicolons, to build one name filter per pair that has patterns.
QStringList patternsFrom(const QString &list)
{
    QStringList patterns;
    const auto add = [&patterns](const QString &p) {
        // Upper-casing leaves "*" unchanged, so without this check it would be listed twice.
        if (!p.isEmpty() && !patterns.contains(p))
            patterns << p;
    };
    for (const QString &part : list.split(QLatin1Char(';'))) {
        const QString pattern = part.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : part.trimmed();
        add(pattern);
        add(pattern.toUpper());
    }
    return patterns;
}

} // namespace

QStringList nameFiltersFrom(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // A last description with no partner is skipped: "A|*.a|B" gives only "A (*.a *.A)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = patternsFrom(parts[i + 1]);
        if (patterns.isEmpty())
            continue;
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}
