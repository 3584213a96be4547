#pragma once
// A stand-in for the online film database service on 127.0.0.1, for the tests of everything that talks to
// it. It speaks the service's protocol: akce 8 hands out a token, akce 2 a film record by id ("NOFILM" for an
// id it does not know), akce 12 the hit list of a search text ("NOFILM" when nothing is found), akce 13 the
// collection, akce 20/21/22 the reminder lists; the collection upload page records the posted form;
// /img/N.jpg serves pictures. Any of these can be made to fail on demand.
// Point TMyAppConfig::ServiceBaseUrl at BaseUrl().
#include "support/FakeHttpServer.h"

#include <QMap>
#include <QString>
#include <mutex>

class FakeKvlService {
public:
    enum class Failure {
        None,
        ServerError, // HTTP 500
        Close,       // the connection is dropped without an answer
        Stall,       // the answer starts and then trickles one byte a second
        Oversize,    // a body just over 20 MB
        ToFile,      // a redirect to a local file
    };

    FakeKvlService();

    QString BaseUrl() const; // the service's base address; requests append ".php?akce=..."
    QString SiteUrl() const; // the public pages (film page, pictures, upload)
    QString UploadUrl() const;
    FakeHttpServer& Http() { return http_; }

    // The answers, as the bytes the service sends (windows-1250).
    void SetToken(const QByteArray& answer);                       // the whole akce 8 answer, e.g. "tok123$x"
    void SetFilm(const QString& id, const QByteArray& answer);     // akce 2
    void SetSearch(const QString& text, const QByteArray& answer); // akce 12, by the decoded search text
    void SetList(int akce, const QByteArray& answer);              // akce 13, 20, 21, 22
    void SetPicture(int n, const QByteArray& jpeg);                // /img/N.jpg
    void SetUploadAnswer(const QByteArray& answer);
    // akce 0: the upload page, -N: picture N. The first afterAnswers requests of it are still answered as
    // usual: a service that falls silent or turns the token down in the middle of a run.
    void Fail(int akce, Failure failure, int afterAnswers = 0);

    // The parameters of a recorded request, decoded (form encoding over windows-1250); in their order.
    static QList<QPair<QString, QString>> Parameters(const QByteArray& target);
    QList<FakeHttpServer::Request> Requests() const { return http_.Requests(); }

private:
    bool Answer(const FakeHttpServer::Request& request, FakeHttpServer::Response& response);

    FakeHttpServer http_;
    mutable std::mutex mutex_;
    QByteArray token_ = "tok123$";
    QMap<QString, QByteArray> films_, searches_;
    QMap<int, QByteArray> lists_, pictures_;
    QMap<int, Failure> failures_;
    QMap<int, int> failAfter_, served_;
    QByteArray uploadAnswer_ = "OK";
};
