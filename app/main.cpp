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

} // namespace

int main(int argc, char *argv[])
{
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
    splash->loadMainWindow = [&mainWindow, &commandLine]() -> QWidget * {
        if (!mainWindow) {
            mainWindow = std::make_unique<Form1>(commandLine);
            // 閉じる ends the program at once.
            QObject::connect(mainWindow.get(), &Form1::exitRequested, [] { QCoreApplication::exit(0); });
        }
        return mainWindow.get();
    };
    splash->show();
    return app.exec();
}
