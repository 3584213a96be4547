#include "film/FilmListState.h"

namespace FilmListState {

State Compute(int rowCount, int recNo, bool bof, bool eof, const QString& kvlId, bool filmPageShown) {
    State s;
    s.hasRows = rowCount > 0;
    s.profileEnabled = s.hasRows && kvlId.trimmed().toLongLong() > 0;
    s.showCount = filmPageShown;
    s.countText =
        QStringLiteral("Počet zobrazených filmů: <b>") + QString::number(rowCount) + QStringLiteral("</b>");
    s.nextLastEnabled = !(eof || recNo == rowCount);
    s.firstPriorEnabled = !(bof || recNo == 1);
    s.position = QString::number(recNo) + QStringLiteral(" z ") + QString::number(rowCount);
    return s;
}

const QStringList& RowCommands() {
    static const QStringList names = {
        // the film tool bar
        QStringLiteral("SBeditujfilm"), QStringLiteral("SBduplikujfilm"), QStringLiteral("SBtiskfilm"),
        QStringLiteral("SBFsmaz"), QStringLiteral("SBfilmxls"), QStringLiteral("SBFmediacenter"),
        // the film list's popup menu
        QStringLiteral("PMFpridat"), QStringLiteral("PMFvlajecky"), QStringLiteral("PMFvlajeckyhp"),
        QStringLiteral("PMFvlajeckyho"), QStringLiteral("PMFeditovat"), QStringLiteral("PMFtisk"),
        QStringLiteral("PMFsmaz"), QStringLiteral("PMFobaly"), QStringLiteral("PMFgalerie"),
        QStringLiteral("PMFprehrat"), QStringLiteral("PMFhistorie"), QStringLiteral("PMFvse"),
        QStringLiteral("PMFzvse"), QStringLiteral("PMFivse"), QStringLiteral("PMulozitkartufilmu"),
        QStringLiteral("PMeditacnifce"), QStringLiteral("PMFminidetail"), QStringLiteral("PMdekodovatckod"),
        QStringLiteral("PMotevritodkaz"), QStringLiteral("PMprejitnamedium"),
        QStringLiteral("PMFprekopcijinam"), QStringLiteral("PMFpresunoutdojinedb"),
        QStringLiteral("Pjitfilm1"), QStringLiteral("Uloitobalbooklet1"),
        // the pages
        QStringLiteral("TSfilmdetail"), QStringLiteral("TSprofil")};
    return names;
}

} // namespace FilmListState
