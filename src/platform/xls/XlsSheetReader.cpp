#include "platform/xls/XlsSheetReader.h"
#include "platform/DateText.h"
#include "platform/xls/XlsReaderOutput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

namespace {

constexpr char Separator = '\0';

// The position of the first byte of a cell in a row, -1 when the row has fewer cells.
qsizetype CellStart(const QByteArray& row, int column) {
    qsizetype at = 0;
    for (int c = 1; c < column; ++c) {
        at = row.indexOf(Separator, at);
        if (at < 0) return -1;
        ++at;
    }
    return at;
}

QByteArray CellBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace(Separator, QByteArray());
    return bytes;
}

struct ReaderCommand {
    QString program;
    QStringList arguments;
    int timeout = 60000;
};

ReaderCommand& Reader() {
    static ReaderCommand command;
    return command;
}

} // namespace

void XlsSheet::SetReaderCommand(const QString& program, const QStringList& arguments) {
    Reader().program = program;
    Reader().arguments = arguments;
}

void XlsSheet::SetReaderTimeout(int milliseconds) {
    Reader().timeout = milliseconds;
}

bool XlsSheet::Load(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("Soubor %1 neexistuje.").arg(name));

    const ReaderCommand& command = Reader();
    QString program = command.program;
    if (program.isEmpty() && QCoreApplication::instance())
        program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + ReaderProgramName();
    const QString missing = QStringLiteral("Sešit %1 nelze načíst: chybí program %2, který sešity čte. "
                                           "Nainstalujte prosím program znovu.")
                                .arg(name, ReaderProgramName());
    if (program.isEmpty()) return fail(missing);
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments(command.arguments + QStringList{QFileInfo(path).absoluteFilePath()});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(command.timeout)) return fail(missing);

    XlsReaderOutput output;
    bool hung = false;
    while (output.Result() == XlsReaderOutput::State::Reading) {
        if (reader.bytesAvailable() == 0 && !reader.waitForReadyRead(command.timeout)) {
            // Nothing more comes: the reader ended, or it hangs.
            hung = reader.state() != QProcess::NotRunning;
            break;
        }
        output.Feed(reader.readAllStandardOutput());
    }
    if (reader.state() != QProcess::NotRunning) {
        // A reader that sent its last record ends at once; one that hangs or sends rubbish is stopped.
        const bool complete = output.Result() == XlsReaderOutput::State::Done ||
                              output.Result() == XlsReaderOutput::State::Refused;
        if (hung || !complete || !reader.waitForFinished(command.timeout)) {
            reader.kill();
            reader.waitForFinished(-1);
        }
    }
    if (hung)
        return fail(
            QStringLiteral("Sešit %1 nelze načíst: jeho čtení trvalo příliš dlouho, soubor je nejspíš "
                           "poškozený.")
                .arg(name));
    // What the reader wrote before it ended.
    output.Feed(reader.readAllStandardOutput());
    const bool exitedWell = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    const QString broken =
        QStringLiteral("Sešit %1 nelze načíst: soubor je poškozený nebo to není sešit Excelu (xls).")
            .arg(name);
    switch (output.Result()) {
    case XlsReaderOutput::State::TooBig:
        return fail(QStringLiteral("Sešit %1 je příliš velký, nelze ho načíst.").arg(name));
    case XlsReaderOutput::State::Refused:
        if (!exitedWell) return fail(broken);
        switch (output.Reason()) {
        case XlsRead::Password:
            return fail(QStringLiteral("Sešit %1 je chráněn heslem, nelze ho načíst.").arg(name));
        case XlsRead::NoSheet:
            return fail(QStringLiteral("Sešit %1 nemá žádný list.").arg(name));
        case XlsRead::NoExtent:
            return fail(QStringLiteral("Sešit %1 nelze načíst.").arg(name));
        case XlsRead::NotAWorkbook:
            break;
        }
        return fail(QStringLiteral("Soubor %1 není sešit Excelu (xls), nelze ho načíst.").arg(name));
    case XlsReaderOutput::State::Done:
        if (exitedWell && output.MoveInto(*this)) return true;
        return fail(broken);
    case XlsReaderOutput::State::Reading:
    case XlsReaderOutput::State::Garbage:
        break;
    }
    return fail(broken);
}

QString XlsSheet::Cell(int row, int column) const {
    if (row < 1 || row > RowCount() || column < 1) return {};
    const QByteArray& bytes = rows_[size_t(row - 1)];
    const qsizetype start = CellStart(bytes, column);
    if (start < 0) return {};
    qsizetype end = bytes.indexOf(Separator, start);
    if (end < 0) end = bytes.size();
    return QString::fromUtf8(bytes.constData() + start, end - start);
}

void XlsSheet::SetCell(int row, int column, const QString& text) {
    if (row < 1 || column < 1) return;
    if (row > RowCount()) rows_.resize(size_t(row));
    columns_ = std::max(columns_, column);
    QByteArray& bytes = rows_[size_t(row - 1)];
    int cells = bytes.isEmpty() ? 1 : int(bytes.count(Separator)) + 1;
    for (; cells < column; ++cells)
        bytes += Separator;
    const qsizetype start = CellStart(bytes, column);
    qsizetype end = bytes.indexOf(Separator, start);
    if (end < 0) end = bytes.size();
    bytes.replace(start, end - start, CellBytes(text));
}

void XlsSheet::InsertRow(int before) {
    const int at = std::clamp(before, 1, RowCount() + 1);
    rows_.insert(rows_.begin() + (at - 1), QByteArray());
}

void XlsSheet::RemoveRow(int row) {
    if (row >= 1 && row <= RowCount()) rows_.erase(rows_.begin() + (row - 1));
}

void XlsSheet::Clear() {
    rows_.clear();
    columns_ = 0;
}

qint64 XlsSheet::TextBytes() const {
    qint64 total = 0;
    for (const QByteArray& row : rows_)
        total += row.size() - row.count(Separator);
    return total;
}

QString XlsSheet::NumberCellText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString XlsSheet::DateCellText(const QString& isoText) {
    const QDateTime at = QDateTime::fromString(isoText.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (at.isValid())
        return at.time() == QTime(0, 0) ? DateText::Format(at.date()) : DateText::FormatDateTime(at);
    const QDate day = QDate::fromString(isoText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? DateText::Format(day) : isoText;
}
