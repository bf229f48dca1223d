// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form1.h"
#include "frmsplash.h"
#include "orvaneapplication.h"
#include "picture.h"
#include "translations.h"
#include "version.h"

#include <memory>

int main(int argc, char *argv[])
{
    OrvaneApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION_STRING));
    QApplication::setDesktopFileName(QStringLiteral(ORVANE_APP_ID));
    installInterfaceTranslators(app); // before any window is made
    initialisePictureDecoding();

    const QString commandLine = app.outlineFileName();

    // The splash comes first; as it closes it loads and shows the main window.
    std::unique_ptr<Form1> mainWindow;
    auto *splash = new frmSplash;
    splash->loadMainWindow = [&mainWindow, &commandLine]() -> QWidget * {
        if (!mainWindow)
            mainWindow = std::make_unique<Form1>(commandLine);
        return mainWindow.get();
    };
    splash->show();
    return app.exec();
}
