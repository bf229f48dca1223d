// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "pdfpagebox.h"

#include <QList>

#include <cmath>

namespace {

// Only "/MediaBox [0 0 W H]", once in the file, with W and H numbers at
// least as large as the drawing; anything else is left alone.
bool setExactPageBox(QByteArray &pdf, QSizeF points)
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
    if (box.size() > length)
        return false;
    // Padded to the old length, so no offset in the file moves.
    box.append(length - box.size(), ' ');
    pdf.replace(from, length, box);
    return true;
}

} // namespace

QByteArray withExactPageBox(QByteArray pdf, QSizeF points, QString *note)
{
    if (!setExactPageBox(pdf, points) && note)
        *note = QStringLiteral("the PDF's page is %1 x %2 points, Qt's whole points, not the picture's %3 x %4: "
                               "its page box is not written in the form Orvane knows")
                    .arg(std::ceil(points.width()))
                    .arg(std::ceil(points.height()))
                    .arg(points.width())
                    .arg(points.height());
    return pdf;
}
