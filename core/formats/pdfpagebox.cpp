// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pdfpagebox.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double LargestPdfSide = 14400;

// Text put into a PDF at `at`, before its cross-reference table: the
// table's offsets of what follows, and the table's own offset, are moved
// by its length.
bool insertIntoPdf(QByteArray &pdf, qsizetype at, const QByteArray &text)
{
    static const QByteArray Table = "\nxref\n", Start = "\nstartxref\n";
    const qsizetype table = pdf.lastIndexOf(Table);
    const qsizetype start = pdf.lastIndexOf(Start);
    if (table < at || start < table)
        return false;
    const qsizetype moved = text.size();
    pdf.insert(at, text);
    // Sections of a "first count" line and 20-byte entries, up to "trailer".
    qsizetype pos = table + moved + Table.size();
    for (;;) {
        const qsizetype lineEnd = pdf.indexOf('\n', pos);
        const QList<QByteArray> head = pdf.mid(pos, lineEnd - pos).trimmed().split(' ');
        bool first = false, counted = false;
        const qsizetype count = head.size() == 2 ? head[1].toLongLong(&counted) : 0;
        if (lineEnd < 0 || head.size() != 2 || (head[0].toLongLong(&first), !first) || !counted)
            break;
        pos = lineEnd + 1;
        for (qsizetype i = 0; i < count; ++i, pos += 20) {
            if (pos + 20 > pdf.size())
                return false;
            bool ok = false;
            const qint64 offset = pdf.mid(pos, 10).toLongLong(&ok);
            if (ok && pdf.at(pos + 17) == 'n' && offset >= at)
                pdf.replace(pos, 10, QByteArray::number(offset + moved).rightJustified(10, '0'));
        }
    }
    const qsizetype from = start + moved + Start.size();
    const qsizetype end = pdf.indexOf('\n', from);
    bool ok = false;
    const qint64 offset = pdf.mid(from, end - from).trimmed().toLongLong(&ok);
    if (end < 0 || !ok)
        return false;
    pdf.replace(from, end - from, QByteArray::number(offset + moved));
    return true;
}

// Only "/MediaBox [0 0 W H]", once in the file, with W and H numbers at
// least as large as the drawing; anything else is left alone.
bool setExactPageBox(QByteArray &pdf, QSizeF points, int userUnit)
{
    static const QByteArray Start = "/MediaBox [0 0 ";
    const qsizetype from = pdf.indexOf(Start);
    if (from < 0 || pdf.indexOf("/MediaBox") != from || pdf.indexOf("/MediaBox", from + 1) >= 0)
        return false;
    const qsizetype end = pdf.indexOf(']', from);
    if (end < 0)
        return false;
    const QList<QByteArray> sides = pdf.mid(from + Start.size(), end - from - Start.size()).split(' ');
    bool ok = sides.size() == 2;
    const double right = ok ? sides[0].toDouble(&ok) : 0;
    const double top = ok ? sides[1].toDouble(&ok) : 0;
    if (!ok || right < points.width() || top < points.height())
        return false;
    const auto number = [](double v) { return QByteArray::number(v, 'g', 12); };
    QByteArray box =
        "/MediaBox [0 " + number(top - points.height()) + ' ' + number(points.width()) + ' ' + number(top) + ']';
    const qsizetype length = end + 1 - from;
    // Worked on a copy, so that a PDF it cannot patch stays whole.
    QByteArray patched = pdf;
    if (userUnit != 1) {
        static const QByteArray Version = "%PDF-1.4\n";
        if (!patched.startsWith(Version))
            return false;
        patched.replace(0, Version.size(), "%PDF-1.6\n");
        box += " /UserUnit " + QByteArray::number(userUnit);
    }
    if (box.size() > length) {
        if (!insertIntoPdf(patched, from + length, box.mid(length)))
            return false;
        box.truncate(length);
    }
    // Padded to the old length, so no offset in the file moves.
    box.append(length - box.size(), ' ');
    patched.replace(from, length, box);
    pdf = std::move(patched);
    return true;
}

} // namespace

int pdfUserUnit(QSizeF points)
{
    int unit = 1;
    while (std::max(points.width(), points.height()) / unit > LargestPdfSide)
        unit *= 2;
    return unit;
}

QByteArray withExactPageBox(QByteArray pdf, QSizeF points, int userUnit, QString *note)
{
    if (!setExactPageBox(pdf, points, userUnit) && note)
        *note = QStringLiteral("the PDF's page is %1 x %2 points, Qt's whole points, not the picture's %3 x %4: "
                               "its page box is not written in the form Orvane knows")
                    .arg(std::ceil(points.width()))
                    .arg(std::ceil(points.height()))
                    .arg(points.width())
                    .arg(points.height());
    return pdf;
}
