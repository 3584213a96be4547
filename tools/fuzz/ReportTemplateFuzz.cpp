// Fuzz target: the bytes of a report template are read as the report window reads them (the printed part)
// and as the designer reads them (the whole tree), and the designer's writing of that tree is read back.
// Any input must end in a template or a refusal, never in a crash or undefined behaviour.
#include "reports/ReportTemplate.h"
#include "reports/ReportXml.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts and pictures of a template need the application's font and image services.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_template_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ReportModel::Template t;
    QString error;
    if (ReportModel::Parse(bytes, &t, &error)) (void)ReportModel::AuthorLine(t);
    XmlNode root;
    if (!ReportXml::Read(bytes, &root, &error)) return 0;
    const QByteArray written = ReportXml::Write(root);
    XmlNode again;
    if (ReportXml::Read(written, &again, &error)) (void)ReportModel::Parse(written, &t, &error);
    return 0;
}
