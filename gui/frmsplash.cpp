// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "frmsplash.h"

#include "accessibility.h"
#include "screenfit.h"
#include "twips.h"
#include "version.h"
#include "windowfont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

const QColor LightBlue(192, 192, 255);
const QColor Ink(0, 0, 0);

QFont boldGothic(qreal points)
{
    return gothicFont(points, true);
}

QLabel *addLabel(QWidget *frame, const char *name, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *addPicture(QWidget *frame, const char *name, const QString &path, const QRect &place)
{
    QLabel *picture = addLabel(frame, name, QString(), place);
    picture->setPixmap(QPixmap(path));
    picture->setScaledContents(true);
    return picture;
}

// An auto-size label takes the size of its text; a right-aligned one grows
// to the left and keeps its right edge.
void autoSize(QLabel *label)
{
    const int right = label->geometry().right();
    label->adjustSize();
    if (label->alignment() & Qt::AlignRight)
        label->move(right - label->width() + 1, label->y());
}

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It shows no title bar; screen readers still hear the program's title.
    setAccessibleName(QStringLiteral("Orvane"));

    // No title bar: the window draws its own fixed frame around its inside.
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    // The text colour is fixed with the background: a dark desktop palette
    // would otherwise write white on the light blue.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        colours.setColor(role, LightBlue);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        colours.setColor(role, Ink);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(gothicFont(DefaultWindowPoints));
    resize(QSize(Twips::toPixels(8025), Twips::toPixels(3900)) + QSize(2 * frameWidth(), 2 * frameWidth()));

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(Twips::rect(120, 0, 7785, 3810).translated(clientOrigin()));

    Image1 = addPicture(frame, "Image1", QStringLiteral(":/pictures/splash.gif"), Twips::rect(120, 360, 2625, 3090));
    Image1->setAccessibleName(tr("地図の絵"));

    lblCompanyProduct =
        addLabel(frame, "lblCompanyProduct", QStringLiteral("Orvane Project"), Twips::rect(2760, 480, 2655, 360));
    lblCompanyProduct->setFont(boldGothic(18));
    autoSize(lblCompanyProduct);

    lblProductName = addLabel(frame, "lblProductName", QString(), Twips::rect(3000, 720, 225, 645));
    lblProductName->setFont(boldGothic(32.25));

    imgLogo =
        addPicture(frame, "imgLogo", QStringLiteral(":/pictures/orvane.ico"), Twips::rect(3600, 1440, 1335, 1305));
    imgLogo->setAccessibleName(tr("Orvaneのアイコン"));

    lblPlatform = addLabel(frame, "lblPlatform", QStringLiteral("For Windows95"), Twips::rect(5280, 2040, 2205, 315));
    lblPlatform->setFont(boldGothic(15.75));
    lblPlatform->setAlignment(Qt::AlignRight | Qt::AlignTop);
    autoSize(lblPlatform);

    lblVersion = addLabel(frame, "lblVersion", QString(), Twips::rect(7305, 2400, 105, 240));
    lblVersion->setFont(boldGothic(12));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);

    rightsLabel = addLabel(frame, "rightsLabel", QStringLiteral("Copyright (C) Orvane project team"),
                           Twips::rect(3360, 2760, 3375, 195));
    lblCompany =
        addLabel(frame, "lblCompany", QStringLiteral("The Orvane Project"), Twips::rect(3360, 3000, 2415, 255));
    lblWarning = addLabel(frame, "lblWarning", tr("警告：不正な事を禁じます"), Twips::rect(3240, 3360, 3855, 195));

    Command1 = new QPushButton(tr("戻る"), frame);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::rect(6360, 3120, 975, 375));
    // The style would paint its own shade of grey-blue; the face shows the
    // window's light blue, as the labels do, with a raised edge.
    Command1->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(192, 192, 255); color: black;"
                                           " border: 2px outset rgb(224, 224, 255); }"
                                           "QPushButton:pressed { border-style: inset; }"
                                           "QPushButton:focus { border-color: rgb(128, 128, 224); }"));
    Command1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(2000);

    // Key preview: the window sees every key before its controls do.
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);

    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &frmSplash::Command1_Click);

    centreOnScreen();
    keepOnScreen(this);
    Form_Load();
    Timer1->start();
}

QPoint frmSplash::clientOrigin() const
{
    return QPoint(frameWidth(), frameWidth());
}

void frmSplash::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void frmSplash::Form_Load()
{
    lblVersion->setText(
        tr("ﾊﾞｰｼﾞｮﾝ ")
        + QStringLiteral("%1.%2.%3").arg(ORVANE_VERSION_MAJOR).arg(ORVANE_VERSION_MINOR).arg(ORVANE_VERSION_PATCH));
    autoSize(lblVersion);
    lblProductName->setText(QStringLiteral("Orvane"));
    autoSize(lblProductName);
    describeForScreenReaders();
}

// A screen reader announces the window by its name and reads its
// description, then the focused button: the description is every text
// the window shows, in order, the version and copyright among them.
void frmSplash::describeForScreenReaders()
{
    QStringList texts;
    for (const QLabel *label :
         {lblProductName, lblCompanyProduct, lblPlatform, lblVersion, rightsLabel, lblCompany, lblWarning})
        texts.append(label->text());
    setAccessibleDescription(texts.join(QLatin1Char('\n')));
}

void frmSplash::showAsAbout(QWidget *mainWindow)
{
    setMainWindow(mainWindow);
    Timer1->stop();
    Command1->show();
    show();
    raise();
    activateWindow();
}

// Shown, the window asks for the keyboard so the first key reaches it. As
// the splash, nothing else of the program is on screen yet, so it also
// holds the keyboard for its two seconds: a window manager may not give a
// splash window the focus at all.
void frmSplash::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    raise();
    activateWindow();
    if (Timer1->isActive())
        grabKeyboard();
}

void frmSplash::Timer1_Timer()
{
    close();
}

void frmSplash::Form_KeyPress()
{
    close();
}

void frmSplash::Command1_Click()
{
    close();
}

void frmSplash::setMainWindow(QWidget *mainWindow)
{
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    m_mainWindow = mainWindow;
    m_mainWindowClosing = false;
    if (mainWindow)
        mainWindow->installEventFilter(this);
}

void frmSplash::Form_Unload()
{
    Timer1->stop(); // closed once, not again by a late tick
    releaseKeyboard();
    if (m_mainWindowClosing)
        return;
    if (!m_mainWindow)
        emit loadMainWindow();
    if (!m_mainWindow)
        return;
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// Keys that type a character close the window: letters, digits, space,
// Enter, Escape, Backspace. Arrows, Shift, function keys, Delete and keys
// pressed with Alt held type nothing; Tab only moves the focus.
bool frmSplash::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (event->text().isEmpty() || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete
        || (event->modifiers() & Qt::AltModifier))
        return false;
    Form_KeyPress();
    return true;
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWindow) {
        if (event->type() == QEvent::Close)
            m_mainWindowClosing = true;
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QFrame::eventFilter(watched, event);
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QFrame::keyPressEvent(event);
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    event->accept();
    Form_Unload();
}
