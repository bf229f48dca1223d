// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form1.h"
#include "frmsplash.h"
#include "orvaneapplication.h"
#include "translations.h"
#include "version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt reports a platform it cannot start (a display that cannot be reached,
// a QT_QPA_PLATFORM naming none) in four lines and aborts; the user gets
// one line that names the setting, and status 1.
QtMessageHandler qtOwnHandler = nullptr;

void endOnUnusablePlatform(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        if (isSet("QT_QPA_PLATFORM"))
            std::fprintf(stderr,
                         "orvane: cannot open its window: no platform '%s' (QT_QPA_PLATFORM) could be started\n",
                         std::getenv("QT_QPA_PLATFORM"));
        else if (isSet("DISPLAY"))
            std::fprintf(stderr, "orvane: cannot open its window: the display '%s' (DISPLAY) cannot be reached\n",
                         std::getenv("DISPLAY"));
        else
            std::fprintf(stderr,
                         "orvane: cannot open its window: the display '%s' (WAYLAND_DISPLAY) cannot be reached\n",
                         std::getenv("WAYLAND_DISPLAY"));
        std::_Exit(1);
    }
    // The platform's remarks on the way to that end say what the line says.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0)
        return;
    if (qtOwnHandler)
        qtOwnHandler(type, context, text);
}

// `orvane --help` and `orvane --version`, the one word after the program's
// name, are answered on standard output without a window. Any other
// arguments name the outline file, however they begin.
bool answersOption(int argc, char *argv[])
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs("Usage: orvane [FILE.map]\n"
                   "Grow rough outlines into coastlines of imaginary maps.\n"
                   "\n"
                   "The arguments, joined by single blanks, name an outline file that is\n"
                   "opened and drawn at start; a file that cannot be read is passed over.\n"
                   "\n"
                   "  --help         show this help and exit\n"
                   "  --version      show the version and exit\n"
                   "\n"
                   "The window is Japanese, or English when the locale names another\n"
                   "language: LANG=en_GB.UTF-8 orvane. orvane-render draws maps without a\n"
                   "window; see orvane(1) and orvane-render(1).\n",
                   stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("orvane " ORVANE_VERSION_STRING "\n", stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (answersOption(argc, argv))
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    // Without any of these Qt has no platform to start and aborts with a
    // hint to reinstall; say what is missing and what works without it.
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("orvane: no display to open its window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are "
                   "unset); orvane-render draws maps without a display\n",
                   stderr);
        return 1;
    }
    qtOwnHandler = qInstallMessageHandler(endOnUnusablePlatform);
    OrvaneApplication app(argc, argv);
    qInstallMessageHandler(qtOwnHandler);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION_STRING));
    QApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
    installInterfaceTranslators(app); // before any window is made

    const QString commandLine = app.outlineFileName();

    // The splash comes first; as it closes it loads and shows the main window.
    std::unique_ptr<Form1> mainWindow;
    auto *splash = new frmSplash;
    QObject::connect(splash, &frmSplash::loadMainWindow, splash, [&mainWindow, &commandLine, splash] {
        if (!mainWindow) {
            mainWindow = std::make_unique<Form1>(commandLine);
            // 閉じる ends the program at once.
            QObject::connect(mainWindow.get(), &Form1::exitRequested, [] { QCoreApplication::exit(0); });
        }
        splash->setMainWindow(mainWindow.get());
    });
    splash->show();
    return app.exec();
}
