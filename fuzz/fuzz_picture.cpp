// Any bytes handed to the underlay decoder give a picture of a safe size or a
// null image. Crashes, hangs and oversized allocations are caught by
// libFuzzer and the sanitizers (see fuzz/run.sh for the limits).

#include "files/picture.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void ignoreMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Metafiles may hold text, and fonts need a GUI application, as in the
    // program; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(ignoreMessages);
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage picture = decodePicture(bytes);
    if (!picture.isNull() && !isSafePictureSize(picture.size()))
        __builtin_trap();
    return 0;
}
