// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form1.h"
#include "frmsplash.h"
#include "orvaneapplication.h"
#include "translations.h"
#include "version.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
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
    OrvaneApplication app(argc, argv);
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
