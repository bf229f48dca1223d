// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Renders the scalable program icon into PNG files for the icon theme:
//   render_icon <icon.svg> <out-dir> <size>...
// writes <out-dir>/<size>x<size>.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// Parses the SVG once and draws it afresh at each requested size, in argument order. The exit
// status is 2 for a bad command line and 1 for a failed read or write; a failure partway leaves
// the files already written in place.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // The program name counts as the first argument, so four means at least one size.
    if (args.size() < 4) {
        err << "usage: render_icon <icon.svg> <out-dir> <size>...\n";
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << "render_icon: cannot read " << args.at(1) << "\n";
        return 1;
    }
    const QDir outDir(args.at(2));
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            err << "render_icon: bad size " << sizeText << "\n";
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves
        // gaps.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // One arg() call replaces both markers: 48 gives 48x48.png.
        const QString name = outDir.filePath(QStringLiteral("%1x%1.png").arg(size));
        if (!image.save(name, "PNG")) {
            err << "render_icon: cannot write " << name << "\n";
            return 1;
        }
    }
    return 0;
}
