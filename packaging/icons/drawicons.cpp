// Draws the application icon for the desktop in the sizes of the hicolor
// theme. The picture is the window icon's own: this file takes icon(size)
// from the window's drawing program, so the two can never drift apart.
// Build and run: scripts/icons.sh (writes packaging/icons/hicolor/).

#define main drawgraphicsMain
#include "../../scripts/graphics/drawgraphics.cpp"
#undef main

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: drawicons HICOLOR_DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        QDir().mkpath(dir);
        ok = icon(size).save(dir + QStringLiteral("/zq707.png")) && ok;
    }
    return ok ? 0 : 1;
}
