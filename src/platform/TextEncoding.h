#pragma once
// windows-1250 is the code page of the Windows program's files, of the online service's XML and of mails.
#include <QByteArray>
#include <QString>

QString FromWindows1250(const QByteArray& bytes);
// Characters that windows-1250 cannot hold become "?".
QByteArray ToWindows1250(const QString& text);
bool IsValidUtf8(const QByteArray& bytes);
// UTF-8 (a BOM is dropped) when the bytes are valid UTF-8, else windows-1250.
QString DecodeUtf8OrWindows1250(const QByteArray& bytes);
// The same decision made for every line on its own (a BOM at the start is dropped): a file edited by hand in
// two code pages keeps its UTF-8 lines.
QString DecodeUtf8OrWindows1250ByLine(const QByteArray& bytes);
