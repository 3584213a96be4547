// Writes the demo catalogue to the path given: makedemo <folder>/demo.kvl7
#include "db/DemoCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: makedemo <path of demo.kvl7>\n");
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!DemoCatalogue::Create(path, &error)) {
        std::fprintf(stderr, "makedemo: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
