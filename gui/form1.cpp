// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form1.h"

#include "canvas.h"
#include "clientarea.h"
#include "imagecanvas.h"
#include "maphistory.h"
#include "maplimits.h"
#include "mapsession.h"
#include "ownwindows.h"
#include "screenfit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Hands on each area of the window that the system asks to be drawn again
// (uncovered, restored); Qt then only copies its backing store to the screen
// and sends the widgets no paint event.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QObject *parent, std::function<void(const QRegion &)> exposed)
        : QObject(parent)
        , m_exposed(std::move(exposed))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt marks the area deprecated in favour of paint events, which a
        // widget window does not get for an expose.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        if (event->type() == QEvent::Expose)
            m_exposed(static_cast<QExposeEvent *>(event)->region());
        QT_WARNING_POP
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QRegion &)> m_exposed;
};

constexpr QPoint ClientOrigin{320, 256};
constexpr QSize ClientSize = MapLimits::StartCanvasSize;
constexpr int ButtonRowHeight = 32;     // the Canvas starts below the buttons
const QColor ButtonFace(240, 240, 240); // the light face the buttons' pictures were drawn on

QAction *addEntry(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The small bitmaps have a silver background; it is made see-through so they
// sit on the button face like the icons do.
QIcon buttonIcon(const QString &path)
{
    QPixmap picture(path);
    if (path.endsWith(QLatin1String(".bmp")))
        picture.setMask(picture.createMaskFromColor(QColor(192, 192, 192)));
    return QIcon(picture);
}

// A text for the translator with the note that tells it apart from the same
// words elsewhere in the window, as QT_TRANSLATE_NOOP3 gives it.
struct TranslatableText
{
    const char *source;
    const char *comment;
};

} // namespace

Form1::Form1(const QString &commandLine, QWidget *parent)
    : QMainWindow(parent)
    , m_commandLine(commandLine)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvane"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/orvane.png")));

    m_session = new MapSession(this);
    connect(m_session, &MapSession::editItemsChanged, this, &Form1::showEditItems);
    connect(m_session, &MapSession::runStateChanged, this, &Form1::showRunState);

    clientArea = new ClientArea(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(clientArea);

    Text1 = new QLineEdit(QStringLiteral("Text1"), clientArea);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(128, 8, 73, 18);
    // Never seen, so it never takes the focus: it would keep Ctrl+Z for its own text.
    Text1->setFocusPolicy(Qt::NoFocus);

    Picture1 = new Canvas(m_session->canvas(), clientArea);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->move(0, ButtonRowHeight);

    createMenus();
    createButtons();
    createShortcuts();
    nameControlsForScreenReaders();
    createMenuShortcuts();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    connect(Picture1, &Canvas::mouseMoved, this, &Form1::Picture1_MouseMove);
    connect(Picture1, &Canvas::mouseReleased, this, &Form1::Picture1_MouseUp);

    // Client area 401 x 310 with its top-left corner at (320, 256) on the screen.
    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(ClientOrigin.x(), ClientOrigin.y() - menuHeight, ClientSize.width(), ClientSize.height() + menuHeight);
    clientArea->setGeometry(0, menuHeight, ClientSize.width(), ClientSize.height());
    keepOnScreen(this);

    connect(clientArea, &ClientArea::resized, this, &Form1::Form_Resize);
    // A canvas that an underlay shrank uncovers the window's own surface,
    // which is then painted: it takes the client area's size at once. One
    // that a larger picture grew covers the surface and keeps its size
    // until the next resize.
    connect(&m_session->canvas(), &ImageCanvas::sizeChanged, this, [this](QSize size) {
        if (size.width() < clientArea->width() || ButtonRowHeight + size.height() < clientArea->height())
            Form_Paint();
    });

    Form_Load();
    m_history = std::make_unique<MapHistory>(*m_session);
}

Form1::~Form1() = default;

void Form1::createMenus()
{
    File = menuBar()->addMenu(tr("ファイル"));
    File->setObjectName(QStringLiteral("File"));
    canall = addEntry(File, "canall", tr("新規作成"));
    PicSave = addEntry(File, "PicSave", tr("保存"));
    PicLoad = addEntry(File, "PicLoad", tr("開く"));
    mmbmp = addEntry(File, "mmbmp", tr("現在の状態をBmpで保存"));
    File->addSeparator()->setObjectName(QStringLiteral("ff"));
    paint = addEntry(File, "paint", tr("ペイントの起動"));
    File->addSeparator()->setObjectName(QStringLiteral("Sparator"));
    end = addEntry(File, "end", tr("閉じる"));

    comm = menuBar()->addMenu(tr("描画/地図化"));
    comm->setObjectName(QStringLiteral("comm"));
    beginw = addEntry(comm, "beginw", tr("描画開始"));
    endw = addEntry(comm, "endw", tr("描画終了"));
    comm->addSeparator()->setObjectName(QStringLiteral("sd"));
    can1 = addEntry(comm, "can1", tr("一つキャンセル"));
    tngel = addEntry(comm, "tngel", tr("最初と最後をつなげる"));
    comm->addSeparator()->setObjectName(QStringLiteral("ss"));
    sitae = addEntry(comm, "sitae", tr("下絵の読み込み"));
    sitaecls = addEntry(comm, "sitaecls", tr("下絵のクリア"));
    comm->addSeparator()->setObjectName(QStringLiteral("sc"));
    run = addEntry(comm, "run", tr("地図化"));

    set = menuBar()->addMenu(tr("設定"));
    set->setObjectName(QStringLiteral("set"));
    setcolor = addEntry(set, "setcolor", tr("色"));
    ww = addEntry(set, "ww", tr("線の太さ"));

    hlp = menuBar()->addMenu(tr("ヘルプ"));
    hlp->setObjectName(QStringLiteral("hlp"));
    ver = addEntry(hlp, "ver", tr("バージョン情報"));

    can1->setEnabled(false);
    tngel->setEnabled(false);

    connect(canall, &QAction::triggered, this, &Form1::canall_Click);
    connect(PicSave, &QAction::triggered, this, &Form1::PicSave_Click);
    connect(PicLoad, &QAction::triggered, this, &Form1::PicLoad_Click);
    connect(mmbmp, &QAction::triggered, this, &Form1::mmbmp_Click);
    connect(paint, &QAction::triggered, this, &Form1::paint_Click);
    connect(end, &QAction::triggered, this, &Form1::End_Click);
    connect(beginw, &QAction::triggered, this, &Form1::beginw_Click);
    connect(endw, &QAction::triggered, this, &Form1::endw_Click);
    connect(can1, &QAction::triggered, this, &Form1::can1_Click);
    connect(tngel, &QAction::triggered, this, &Form1::tngel_Click);
    connect(sitae, &QAction::triggered, this, &Form1::sitae_Click);
    connect(sitaecls, &QAction::triggered, this, &Form1::sitaecls_Click);
    connect(run, &QAction::triggered, this, &Form1::run_Click);
    connect(setcolor, &QAction::triggered, this, &Form1::setcolor_Click);
    connect(ww, &QAction::triggered, this, &Form1::ww_Click);
    connect(ver, &QAction::triggered, this, &Form1::ver_Click);
}

void Form1::createButtons()
{
    struct ButtonDesign
    {
        QPushButton **button;
        const char *name;
        int left;
        TranslatableText tooltip;
        const char *picture;
        int iconSize;
        void (Form1::*handler)();
    };
    // Four groups; inside a group each button overlaps its left neighbour by one pixel.
    const ButtonDesign designs[] = {
        {&Command1, "Command1", 0, QT_TRANSLATE_NOOP3("Form1", "新規作成", "tooltip"), ":/pictures/new.bmp", 16,
         &Form1::canall_Click},
        {&Command2, "Command2", 32, QT_TRANSLATE_NOOP3("Form1", "開く", "tooltip"), ":/pictures/open.bmp", 16,
         &Form1::PicLoad_Click},
        {&Command3, "Command3", 64, QT_TRANSLATE_NOOP3("Form1", "保存", "tooltip"), ":/pictures/save.bmp", 16,
         &Form1::PicSave_Click},
        {&Command4, "Command4", 112, QT_TRANSLATE_NOOP3("Form1", "描画開始", "tooltip"), ":/pictures/begindraw.ico", 32,
         &Form1::beginw_Click},
        {&Command5, "Command5", 144, QT_TRANSLATE_NOOP3("Form1", "描画終了・再描画", "tooltip"),
         ":/pictures/enddraw.ico", 32, &Form1::endw_Click},
        {&Command6, "Command6", 176, QT_TRANSLATE_NOOP3("Form1", "地図化", "tooltip"), ":/pictures/makemap.ico", 32,
         &Form1::run_Click},
        {&Command7, "Command7", 216, QT_TRANSLATE_NOOP3("Form1", "ペイントの起動", "tooltip"), ":/pictures/paint.ico",
         32, &Form1::paint_Click},
    };
    // The black line art was drawn for a light face; a dark desktop palette
    // would all but hide it, so the picture buttons keep that face.
    const QPalette lightFace(ButtonFace);
    for (const ButtonDesign &d : designs) {
        auto *button = new QPushButton(clientArea);
        button->setPalette(lightFace);
        button->setObjectName(QString::fromLatin1(d.name));
        button->setGeometry(d.left, 0, 33, 33);
        button->setToolTip(tr(d.tooltip.source, d.tooltip.comment));
        button->setIcon(buttonIcon(QString::fromLatin1(d.picture)));
        button->setIconSize(QSize(d.iconSize, d.iconSize));
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, d.handler);
        *d.button = button;
    }

    Command8 = new QPushButton(tr("中止"), clientArea);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command8->setGeometry(264, 0, 57, 33);
    Command8->hide();
    connect(Command8, &QPushButton::clicked, this, &Form1::Command8_Click);

    // Text1 is the hand-off field for file names; the buttons cover it.
    Text1->lower();
}

// Undo, redo and print are keys of the whole window, not menu entries:
// whichever child has the focus (the Canvas, a button), they reach the session.
void Form1::createShortcuts()
{
    const struct
    {
        const char *name;
        QKeySequence keys;
        void (MapHistory::*command)();
    } shortcuts[] = {
        {"undoShortcut", QKeySequence(Qt::CTRL | Qt::Key_Z), &MapHistory::undo},
        {"redoShortcut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &MapHistory::redo},
        {"redoShortcutY", QKeySequence(Qt::CTRL | Qt::Key_Y), &MapHistory::redo},
    };
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.keys, this);
        shortcut->setObjectName(QString::fromLatin1(s.name));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = s.command] { (m_history.get()->*command)(); });
    }
    auto *print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    print->setObjectName(QStringLiteral("printShortcut"));
    print->setContext(Qt::WindowShortcut);
    connect(print, &QShortcut::activated, this, &Form1::printPicture);
}

// The outline starts empty and drawing mode off, as the session does.
void Form1::Form_Load()
{
    applyCanvasSizing();
    m_session->setLineColour(qRgb(0, 0, 0));
    m_session->loadAtStartup(m_commandLine);
}

void Form1::applyCanvasSizing()
{
    // The canvas keeps its place at y = 32 and takes the client area's size,
    // so its lowest 32 rows lie below the window's edge.
    m_session->resizeCanvas(clientArea->size());
}

// The two edit items are always switched tngel first, then can1.
void Form1::showEditItems(bool enabled)
{
    tngel->setEnabled(enabled);
    can1->setEnabled(enabled);
}

void Form1::showRunState()
{
    if (m_session->timerRunning() && !Timer1->isActive())
        Timer1->start();
    else if (!m_session->timerRunning())
        Timer1->stop();
    Command8->setText(m_session->runButton() == MapSession::RunButton::Abort ? tr("中止") : tr("再開"));
    Command8->setVisible(m_session->runButtonShown());
}

void Form1::Form_Resize()
{
    applyCanvasSizing();
}

// The window's own surface is redrawn when it is shown or restored, and
// where a canvas that an underlay shrank uncovers it: the canvas then takes
// the client area's size again, the picture at its top-left.
void Form1::Form_Paint()
{
    applyCanvasSizing();
}

void Form1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window's own surface is what the canvas leaves of the client
    // area: where an expose reaches it, it is painted, covering included.
    // What the program's own menus, tooltips and boxes covered is no paint
    // when they close: they covered the program, not its surface.
    if (windowHandle() && !m_exposeWatched) {
        m_exposeWatched = true;
        auto *ownWindows = new OwnWindows(this);
        windowHandle()->installEventFilter(new ExposeWatch(this, [this, ownWindows](const QRegion &area) {
            const QPoint origin = clientArea->mapTo(this, QPoint(0, 0));
            const QRegion surface =
                QRegion(QRect(origin, clientArea->size())) - QRegion(Picture1->geometry().translated(origin));
            if (area.isEmpty() || ownWindows->notCoveredByOwnWindows(area).intersects(surface))
                Form_Paint();
        }));
    }
    Form_Paint();
}

void Form1::End_Click()
{
    m_session->stopTimer();
    Timer1->stop();
    emit exitRequested();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program: no other window of it stays open.
    event->accept();
    m_session->stopTimer();
    Timer1->stop();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w != this && w->isVisible())
            w->close();
    }
}
