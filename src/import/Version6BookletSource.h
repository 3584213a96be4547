#pragma once
// Where the booklet pictures of a version-6 catalogue come from. Version 6 kept them inside its database
// file in a storage of its own that is not described anywhere, so the program cannot read them: the default
// source answers every film with no picture, and every converted film gets a booklet row without one. A
// source that can read them takes its place without any change to the conversion.
#include <QByteArray>
#include <QString>

class Version6BookletSource {
public:
    virtual ~Version6BookletSource();
    // Once, with the path of the version-6 file, before the first step.
    virtual void Connect(const QString& path);
    // The booklet picture of one old film, by the film's old id; empty when it has none.
    virtual QByteArray Get(qint64 filmId);
    // Once, after the films have been converted.
    virtual void Disconnect();
};
