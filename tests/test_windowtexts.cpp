// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Every text the windows show, in the language the environment asks for.
// The translators are installed once a process, as the program does it, so
// CTest runs this program once for each environment; ORVANE_EXPECTED_LANGUAGE
// (Japanese or English) says what that environment must give.

#include "filefilter.h"
#include "filenaming.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "frmsplash.h"
#include "guidriver.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "translations.h"
#include "version.h"

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using MainWindowFixture::control;
using MainWindowFixture::shownWindow;
using ModalAnswer::whenShown;

namespace {

// Hiragana, Katakana (half-width too), CJK ideographs and punctuation,
// full-width forms.
bool isJapanese(char32_t c)
{
    // The ranges are inclusive code points. The half-width ﾊ (U+FF8A) and the full-width colon ：
    // (U+FF1A) both match through 0xFF00 to 0xFFEF, while ASCII letters match nothing. Ideographs
    // shared with Chinese count as Japanese here.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x20000 && c <= 0x3134F);
}

bool hasJapanese(const QString &text)
{
    // Converting to UCS-4 first joins surrogate pairs. Walked as UTF-16, an ideograph above U+FFFF
    // would appear as two units between 0xD800 and 0xDFFF, which isJapanese does not cover, and
    // would be missed. Empty text gives false.
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) { return isJapanese(char32_t(c)); });
}

// One caption as "where" names it: "<window>/<object>" for a control's text
// or a menu's title, "...#tooltip" for its tooltip, "<window>#title".
struct Caption
{
    // Serves both as the lookup key into `shown` and as the test row's name, so it must match
    // character for character the key that the recording helpers build. It is read as Latin-1,
    // whereas the two captions are read as UTF-8.
    const char *where;
    const char *japanese;
    const char *english;
};

// Each entry becomes one test row, and an entry whose key was not recorded fails. The reverse is
// not checked: a recorded text without an entry here passes captionsAreTheLanguagesOwn unnoticed.
// The part before the slash may also be a state or a menu command, as in "Running/Command8" or
// "PicSave/message". Keys ending in "/filter" hold label and pattern pairs split by "|" and are
// compared in a different way from the rest.
const Caption Captions[] = {
    {"Form1#title", "Orvane", "Orvane"},
    {"Form1/File", "ファイル", "File"},
    {"Form1/canall", "新規作成", "New"},
    {"Form1/PicSave", "保存", "Save..."},
    {"Form1/PicLoad", "開く", "Open..."},
    {"Form1/mmbmp", "現在の状態をBmpで保存", "Save Current State as Picture..."},
    {"Form1/paint", "ペイントの起動", "Open in Paint Program"},
    {"Form1/end", "閉じる", "Quit"},
    {"Form1/comm", "描画/地図化", "Draw/Map"},
    {"Form1/beginw", "描画開始", "Start Drawing"},
    {"Form1/endw", "描画終了", "End Drawing"},
    {"Form1/can1", "一つキャンセル", "Undo Last Point"},
    {"Form1/tngel", "最初と最後をつなげる", "Connect Last to First"},
    {"Form1/sitae", "下絵の読み込み", "Load Underlay..."},
    {"Form1/sitaecls", "下絵のクリア", "Clear Underlay"},
    {"Form1/run", "地図化", "Make Map"},
    {"Form1/set", "設定", "Settings"},
    {"Form1/setcolor", "色", "Colours..."},
    {"Form1/ww", "線の太さ", "Line Width..."},
    {"Form1/hlp", "ヘルプ", "Help"},
    {"Form1/ver", "バージョン情報", "About Orvane"},
    {"Form1/Command1#tooltip", "新規作成", "New"},
    {"Form1/Command2#tooltip", "開く", "Open"},
    {"Form1/Command3#tooltip", "保存", "Save"},
    {"Form1/Command4#tooltip", "描画開始", "Start Drawing"},
    {"Form1/Command5#tooltip", "描画終了・再描画", "End Drawing and Redraw"},
    {"Form1/Command6#tooltip", "地図化", "Make Map"},
    {"Form1/Command7#tooltip", "ペイントの起動", "Open in Paint Program"},
    {"Running/Command8", "中止", "Stop"},
    {"Paused/Command8", "再開", "Resume"},
    {"Form2#title", "Orvane", "Orvane"},
    {"Form2/Label1", "線の太さ", "Width"},
    {"Form2/Command1", "戻る", "OK"},
    {"Form3#title", "Form3", "Form3"},
    {"Form3/Label1", "色の設定", "Colours"},
    {"Form3/Command1", "海の色", "Sea Colour"},
    {"Form3/Command2", "線の色", "Line Colour"},
    {"Form3/Command3", "OK", "OK"},
    {"Form4#title", "Form4", "Form4"},
    {"Form4/Command1", "OK", "OK"},
    {"Form4/Command2", "Cancel", "Cancel"},
    {"Form4/Command3", "参照", "Browse..."},
    {"Splash/lblCompanyProduct", "Orvane Project", "Orvane Project"},
    {"Splash/lblProductName", "Orvane", "Orvane"},
    {"Splash/lblPlatform", "For Windows95", "For Windows95"},
    {"Splash/lblVersion", "ﾊﾞｰｼﾞｮﾝ " ORVANE_VERSION_STRING, "Version " ORVANE_VERSION_STRING},
    {"Splash/rightsLabel", "Copyright (C) Orvane project team", "Copyright (C) Orvane project team"},
    {"Splash/lblCompany", "The Orvane Project", "The Orvane Project"},
    {"Splash/lblWarning", "警告：不正な事を禁じます", "Warning: No unauthorised use"},
    {"Splash/Command1", "戻る", "OK"},
    {"About/lblVersion", "ﾊﾞｰｼﾞｮﾝ " ORVANE_VERSION_STRING, "Version " ORVANE_VERSION_STRING},
    {"About/lblWarning", "警告：不正な事を禁じます", "Warning: No unauthorised use"},
    {"About/Command1", "戻る", "OK"},
    // The file commands: the file-name window's title, its browse dialog's
    // filter, the message box a bad name brings (in English with the reason).
    {"PicSave/Form4#title", "Saving File", "Saving File"},
    {"PicSave/filter", "MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*",
     "Map files (*.map)|*.map|All files (*.*)|*.*"},
    {"PicSave/message#title", "File-Save", "File-Save"},
    {"PicSave/message", "無効なファイル名です", "Invalid file name\n(its folder does not exist)"},
    {"PicLoad/Form4#title", "Loading File", "Loading File"},
    {"PicLoad/filter", "MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*",
     "Map files (*.map)|*.map|All files (*.*)|*.*"},
    {"PicLoad/message#title", "File-Open", "File-Open"},
    {"PicLoad/message", "無効なファイル名です", "Invalid file name\n(no such file)"},
    {"sitae/Form4#title", "Loading-Picture", "Loading-Picture"},
    {"sitae/filter",
     "ピクチャファイル (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|"
     "すべてのファイル(*.*)|*.*",
     "Picture files (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|All files (*.*)|*.*"},
    {"sitae/message#title", "Fale-Open", "Fale-Open"},
    {"sitae/message",
     "無効なファイル名です\r\n"
     "(認識されるピクチャ ファイルには、ビットマップ ファイル (.BMP)、アイコン ファイル (.ICO)、"
     "run-length エンコード ファイル (.RLE)、メタファイル (.WMF)、拡張メタファイル (.EMF)、"
     "GIF ファイル、JPEG ファイル (.JPG) などがあります。)",
     "Invalid file name\r\n"
     "(Recognised picture files include bitmap files (.BMP), icon files (.ICO), run-length encoded files (.RLE), "
     "metafiles (.WMF), enhanced metafiles (.EMF), GIF files and JPEG files (.JPG).)"},
    {"mmbmp/Form4#title", "Form4", "Form4"},
    {"mmbmp/filter", "ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*",
     "Bitmap files (*.bmp)|*.bmp|All files (*.*)|*.*"},
    {"mmbmp/message#title", "BMP-Save", "BMP-Save"},
    {"mmbmp/message", "無効なファイル名です", "Invalid file name\n(its folder does not exist)"},
};

} // namespace

// Gathers the texts once and then checks them in several ways. initTestCase opens the windows and
// runs the file commands, filling `shown` and `all`; captionsAreTheLanguagesOwn compares `shown`
// with the table, and englishLeavesNoJapanese scans `all`. The fitting tests and the standard
// dialog test build their own windows, and depend on initTestCase only for the translators and
// `language`.
class TestWindowTexts : public QObject
{
    Q_OBJECT

    InterfaceLanguage language = InterfaceLanguage::Japanese;
    // Holds the first text recorded under a key. The "/filter#list" entries are put in directly
    // and have no counterpart in `all`.
    QHash<QString, QString> shown;      // by where, as the captions table names them
    // Keeps repeats and texts whose key is already taken, so the search for Japanese also reaches
    // what `shown` drops.
    QList<QPair<QString, QString>> all; // every text seen, with where it was seen

    // The first text under a key wins. Keys can repeat: widgets without an object name in Form1
    // all share "Form1/", and an action attached to several widgets is visited once for each.
    // Later texts still go into `all`.
    void record(const QString &where, const QString &text)
    {
        all.append({where, text});
        if (!shown.contains(where))
            shown.insert(where, text);
    }

    // QAction derives its tooltip and icon text from its text when they are not set, so these
    // entries may hold derived strings as well as ones set by hand.
    void recordAction(const QString &window, QAction *action)
    {
        const QString where = window + QLatin1Char('/') + action->objectName();
        record(where, action->text());
        record(where + QStringLiteral("#tooltip"), action->toolTip());
        record(where + QStringLiteral("#icontext"), action->iconText());
        record(where + QStringLiteral("#status"), action->statusTip());
    }

    // Walks the window and everything in it.
    void recordWindow(const QString &window, QWidget *top)
    {
        // findChildren returns descendants at any depth, hidden ones and child dialogs included,
        // but not the window itself. The window is therefore put at the front of the list, and the
        // loop skips its title because it is recorded here under the shorter key "<window>#title".
        record(window + QStringLiteral("#title"), top->windowTitle());
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        widgets.prepend(top);
        for (QWidget *w : widgets) {
            const QString where = window + QLatin1Char('/') + w->objectName();
            if (w != top)
                record(where + QStringLiteral("#title"), w->windowTitle());
            record(where + QStringLiteral("#tooltip"), w->toolTip());
            record(where + QStringLiteral("#status"), w->statusTip());
            record(where + QStringLiteral("#whatsthis"), w->whatsThis());
            record(where + QStringLiteral("#accessible"), w->accessibleName());
            if (auto *label = qobject_cast<QLabel *>(w))
                record(where, label->text());
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                record(where, button->text());
            if (auto *menu = qobject_cast<QMenu *>(w))
                record(where, menu->title());
            // Menu entries are reached here, as actions of the QMenu that holds them. Their key
            // uses the window's name and not the menu's, which gives "Form1/PicSave" and not
            // "Form1/File/PicSave".
            const auto actions = w->actions();
            for (QAction *action : actions)
                recordAction(window, action);
        }
    }

    // Runs a file command from its menu entry: the browse dialog shows its
    // filter and is cancelled, then `name` is handed over and the message
    // box that follows is recorded.
    void recordFileCommand(Form1 &form1, QAction *entry, const QString &name)
    {
        const QString command = entry->objectName();
        // Each handler is set up before the click that brings its window. Choosing the entry
        // brings Form4, whose handler records the title, prepares the handler for the file dialog
        // and then clicks Command3 to browse. Once that dialog has been rejected, Command2 cancels
        // Form4, so this first pass hands over no name.
        const auto browse = whenShown<Form4>([&](Form4 *form) {
            record(command + QStringLiteral("/Form4#title"), form->windowTitle());
            const auto dialog = whenShown<QFileDialog>([&](QFileDialog *d) {
                const QStringList filters = d->nameFilters();
                for (const QString &f : filters)
                    record(command + QStringLiteral("/filter#shown"), f);
                // The filters are joined with newlines so that a single comparison covers their
                // number, order and wording. This bypasses record() because the loop above has
                // already added each filter to `all`.
                shown.insert(command + QStringLiteral("/filter#list"), filters.join(QLatin1Char('\n')));
                recordWindow(command + QStringLiteral("/browse"), d);
                d->reject();
            });
            QTest::mouseClick(control<QPushButton>(*form, "Command3"), Qt::LeftButton);
            QVERIFY(dialog->answered());
            QTest::mouseClick(control<QPushButton>(*form, "Command2"), Qt::LeftButton);
        });
        QVERIFY(GuiDriver::chooseMenuEntry(form1.menuBar(), entry));
        QVERIFY(browse->answered());

        // The entry is chosen a second time, now with the bad name. The check that a message came
        // must stay ahead of the two lines that read its title and text.
        const FileNaming::Answers answers =
            FileNaming::nameFile([&] { QVERIFY(GuiDriver::chooseMenuEntry(form1.menuBar(), entry)); }, name);
        QVERIFY(answers.message);
        record(command + QStringLiteral("/message#title"), answers.message->title);
        record(command + QStringLiteral("/message"), answers.message->text);
    }

    QString expected(const Caption &caption) const
    {
        return QString::fromUtf8(language == InterfaceLanguage::Japanese ? caption.japanese : caption.english);
    }

private slots:
    void initTestCase()
    {
        // The translators must be in place before the first window is built, since a string
        // already fetched through tr() does not change when a translator is installed later.
        language = installInterfaceTranslators(*qApp);
        const QByteArray wanted = qgetenv("ORVANE_EXPECTED_LANGUAGE");
        // With the variable unset or empty this check is skipped, and the tests follow whichever
        // language was chosen. If initTestCase fails, Qt Test runs none of the test functions.
        if (!wanted.isEmpty())
            QCOMPARE(language == InterfaceLanguage::Japanese ? "Japanese" : "English", wanted);

        Form1 form1;
        form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1));
        recordWindow(QStringLiteral("Form1"), &form1);
        // The order of these calls matters, because the same button is read in two states: after
        // run_Click its caption must be "Stop" (中止), and after Command8_Click it must be "Resume"
        // (再開). Swapping the steps would file the captions under the wrong keys.
        form1.run_Click();
        record(QStringLiteral("Running/Command8"), control<QPushButton>(form1, "Command8")->text());
        form1.Command8_Click();
        record(QStringLiteral("Paused/Command8"), control<QPushButton>(form1, "Command8")->text());

        // These forms are read without being shown, so the texts recorded are those they have once
        // constructed.
        Form2 form2;
        recordWindow(QStringLiteral("Form2"), &form2);
        Form3 form3;
        recordWindow(QStringLiteral("Form3"), &form3);
        Form4 form4;
        recordWindow(QStringLiteral("Form4"), &form4);
        auto *splash = new frmSplash;
        // Stopped at once so that the timer cannot act on the splash while its texts are being
        // read.
        control<QTimer>(*splash, "Timer1")->stop();
        recordWindow(QStringLiteral("Splash"), splash);
        delete splash;
        form1.ver_Click();
        // The splash built above is already deleted, so the window found here is the one ver_Click
        // opened. It is recorded under "About" to keep its keys apart from the "Splash" ones.
        frmSplash *about = shownWindow<frmSplash>();
        QVERIFY(about);
        recordWindow(QStringLiteral("About"), about);
        about->close();

        // Names that cannot be written or read.
        QTemporaryDir folder;
        // The temporary folder exists but the subfolder does not, so one path serves both
        // failures: saving finds no folder to write to, and loading finds no file to read.
        const QString missing = folder.filePath(QStringLiteral("no such folder/x"));
        recordFileCommand(form1, control<QAction>(form1, "PicSave"), missing + QStringLiteral(".map"));
        recordFileCommand(form1, control<QAction>(form1, "PicLoad"), missing + QStringLiteral(".map"));
        recordFileCommand(form1, control<QAction>(form1, "sitae"), missing + QStringLiteral(".bmp"));
        recordFileCommand(form1, control<QAction>(form1, "mmbmp"), missing + QStringLiteral(".bmp"));
    }

    void captionsAreTheLanguagesOwn_data()
    {
        // Rows carry an index into Captions, and each is named after its key, so a failure names
        // the caption concerned.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(Captions)); ++i)
            QTest::newRow(Captions[i].where) << i;
    }

    void captionsAreTheLanguagesOwn()
    {
        QFETCH(int, index);
        const Caption &caption = Captions[index];
        const QString where = QString::fromLatin1(caption.where);
        // For "PicSave/filter" the text lies under "PicSave/filter#list", and the table's "|" form
        // goes through nameFiltersFrom before comparing. The early return is needed because
        // nothing is recorded under the bare "/filter" key, so the check below would fail.
        if (where.endsWith(QLatin1String("/filter"))) {
            // The browse dialog lists the filter in the form Qt's dialog takes.
            QCOMPARE(shown.value(where + QStringLiteral("#list")),
                     nameFiltersFrom(expected(caption)).join(QLatin1Char('\n')));
            return;
        }
        // Checked first because value() returns an empty string for an unknown key, which would
        // look like a blank caption instead of a control that was not found.
        QVERIFY2(shown.contains(where), qPrintable(where));
        QCOMPARE(shown.value(where), expected(caption));
    }

    // In English nothing Japanese is left anywhere: not in the program's
    // windows, nor in Qt's own dialogs, which stay untranslated.
    void englishLeavesNoJapanese()
    {
        if (language != InterfaceLanguage::English)
            QSKIP("the interface is Japanese here");
        // Guards against an empty pass: if the recording had gathered little or nothing, the loop
        // below would succeed without having examined much.
        QVERIFY(all.size() > 100);
        for (const auto &[where, text] : std::as_const(all))
            QVERIFY2(!hasJapanese(text), qPrintable(where + QStringLiteral(": ") + text));
    }

    // The windows keep their design's fixed sizes, so the English words are
    // chosen short enough to show whole: on every button, on every label
    // within its window, and the splash's warning clear of its button.
    void englishCaptionsFitTheirControls()
    {
        if (language != InterfaceLanguage::English)
            QSKIP("the Japanese captions are the design's own");
        Form2 form2;
        Form3 form3;
        Form4 form4;
        auto *about = new frmSplash;
        control<QTimer>(*about, "Timer1")->stop();
        const QList<QWidget *> windows{&form2, &form3, &form4, about};
        for (QWidget *window : windows) {
            const auto controls = window->findChildren<QWidget *>();
            for (QWidget *w : controls) {
                if (w->window() != window)
                    continue; // Qt's colour dialog inside Form3 sizes itself
                QString text;
                int room = 0;
                if (auto *button = qobject_cast<QPushButton *>(w)) {
                    text = button->text();
                    room = button->width() - 6; // the face's edge and padding
                } else if (auto *label = qobject_cast<QLabel *>(w)) {
                    text = label->text();
                    // A label may reach past the window's edge, where its text would be cut off. A
                    // label 200 wide starting at x = 150 in a window 300 wide has room for
                    // min(200, 150) = 150 pixels.
                    room = std::min(label->width(), window->width() - label->mapTo(window, QPoint()).x());
                } else {
                    continue;
                }
                // Measured in the control's own font and as a single line, so a caption meant to
                // wrap would be counted at its full length.
                const int needed = w->fontMetrics().horizontalAdvance(text);
                QVERIFY2(needed <= room,
                         qPrintable(QStringLiteral("%1/%2 \"%3\": %4 > %5")
                                        .arg(window->objectName(), w->objectName(), text)
                                        .arg(needed)
                                        .arg(room)));
            }
        }
        // Uses the end of the text and not of the label, since the label's box may be wider than
        // its words. Text 150 wide starting at x = 20 ends at 170, and the button must begin
        // beyond that. x() counts from the parent widget, so the comparison relies on both
        // controls sharing one parent.
        const int warningEnd = control<QLabel>(*about, "lblWarning")->x()
            + control<QLabel>(*about, "lblWarning")
                  ->fontMetrics()
                  .horizontalAdvance(control<QLabel>(*about, "lblWarning")->text());
        QVERIFY(warningEnd < control<QPushButton>(*about, "Command1")->x());
        delete about;
    }

    // A 12-point desktop font leaves the small windows' fixed fonts alone:
    // every caption still fits its button, clear of its edges.
    void captionsFitAtATwelvePointDesktopFont()
    {
        const QFont desktop = QApplication::font();
        QFont large = desktop;
        large.setPointSizeF(12);
        QApplication::setFont(large);
        // A failing QVERIFY2 returns from the function at once. The guard puts the font back on
        // that path too, so later tests do not run with the 12-point font.
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        Form2 form2;
        Form3 form3;
        for (QWidget *window : {static_cast<QWidget *>(&form2), static_cast<QWidget *>(&form3)}) {
            const auto buttons = window->findChildren<QPushButton *>();
            for (const QPushButton *button : buttons) {
                if (button->window() != window)
                    continue; // the colour dialog's own
                const QFontMetrics metrics = button->fontMetrics();
                // The height is the font's full line height, whatever letters the caption has.
                // With the margins below, a button of 60 x 25 accepts text up to 52 x 23.
                const QSize text(metrics.horizontalAdvance(button->text()), metrics.height());
                QVERIFY2(text.width() + 8 <= button->width() && text.height() + 2 <= button->height(),
                         qPrintable(QStringLiteral("%1/%2 \"%3\": %4 x %5 in %6 x %7")
                                        .arg(window->objectName(), button->objectName(), button->text())
                                        .arg(text.width())
                                        .arg(text.height())
                                        .arg(button->width())
                                        .arg(button->height())));
            }
        }
    }

    // Qt's standard dialogs speak the interface's language.
    void standardDialogsFollow()
    {
        // The comparisons are exact, so a mnemonic such as "&Cancel" would fail. The message box
        // and the colour dialog are both checked without being shown, as their buttons exist once
        // the dialogs are set up.
        const QString cancel =
            language == InterfaceLanguage::Japanese ? QStringLiteral("キャンセル") : QStringLiteral("Cancel");
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
        Form3 form3;
        const auto *colourButtons = control<QColorDialog>(form3, "CommonDialog1")->findChild<QDialogButtonBox *>();
        QCOMPARE(colourButtons->button(QDialogButtonBox::Cancel)->text(), cancel);
    }
};

// Supplies main(), which creates the QApplication and runs initTestCase before the other slots.
// The .moc include has to follow the class, because Q_OBJECT is used in a source file and not in a
// header.
QTEST_MAIN(TestWindowTexts)
#include "test_windowtexts.moc"
