#include "app/form1.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));

    // The outline file to open: everything after the program's name, joined by single blanks.
    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    Form1 window(commandLine);
    window.show();
    return app.exec();
}
