#pragma once
// Exchanging the catalogue numbers (film.cislo) of two films: the film being renumbered takes the target
// number and every film that carried the target number takes the film's old number. Both changes are one
// transaction, so a failure never leaves two films with one number and the target number lost.
#include <QString>
#include <QVariantList>

class Connection;

class FilmNumberSwap {
public:
    explicit FilmNumberSwap(Connection& conn);
    virtual ~FilmNumberSwap() = default;

    enum class Check {
        Ready,          // the swap may run at once
        NotPositive,    // the target number is 0 or negative: refused
        SeveralCarryIt, // more than one other film carries the target number: ask the user first
        Failed          // the films could not be counted (Error says why)
    };
    // What stands in the way of giving film filmId the number target; OthersCount is set to the number of
    // other films that carry target.
    Check Prepare(qint64 filmId, qint64 target);
    int OthersCount = 0;

    // Gives the film (whose number was filmNumber) the number target and every film numbered target the
    // number filmNumber, in one transaction. A target of 0 or less is refused. False (Error) when refused or
    // when a statement failed; nothing is changed then.
    bool Swap(qint64 filmNumber, qint64 filmId, qint64 target);
    QString Error;

protected:
    // Runs one statement of the swap; a seam for tests that make one of them fail.
    virtual bool Run(const QString& sql, const QVariantList& values);
    Connection& conn_;
};
