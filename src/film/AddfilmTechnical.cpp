// The film editor's technical data: a video file read into the "Avi/DivX" page, the film's file played,
// and a DVD or Blu-ray folder taken through the disc analysis dialog.
#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmCommands.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

// Clears each tick in the list, so that whatever is ticked afterwards is the whole choice and not
// an addition to an earlier one.
void Untick(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
}

// A negative id, or one the combo does not hold (findData gives -1), keeps the present choice;
// passing -1 on to setCurrentIndex would blank the combo instead.
void SelectId(QComboBox* combo, int id) {
    if (id < 0) return;
    const int index = combo->findData(id);
    if (index >= 0) combo->setCurrentIndex(index);
}

} // namespace

void TFaddfilm::SBinfofromClick() {
    const QString file = Ui::OpenFile(this, QStringLiteral("Otevřít"), Config.LastVideoFolder,
                                      TechnicalData::VideoFileFilter());
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    const QString folder = DataAccess::AddTrailingBackslash(info.absolutePath());
    if (DbWindow.Config) DbWindow.Config->LastVideoFolder = folder;

    // The window is made on the first click and kept for later ones, which is why the lines of the
    // previous run are cleared before new ones are added.
    if (!PB) {
        PB = new ProgressWindow(this);
        PB->setObjectName(QStringLiteral("PB"));
        PB->setWindowFlags(Qt::Tool);
    }
    PB->SetTitle(QStringLiteral("Čekejte prosim"));
    PB->ClearLines();
    PB->AddLine(QStringLiteral("Načítám informace ze souboru"));
    PB->SetProgress(0);
    PB->show();
    // The reading below runs on this thread, so the progress window has to be painted now;
    // otherwise it could stay blank until the work is over.
    QApplication::processEvents();

    // CreateRecords and FreeRecords enclose the use of the analyser. There is no return between
    // them, and one added there would have to free the records first.
    TMMMediaInfo analyser;
    analyser.CreateRecords();
    PB->SetProgress(10);
    const TechnicalData::FileData data = TechnicalData::ReadVideoFile(analyser, info.filePath());
    PB->SetProgress(50);
    SEvelikost->setValue(TechnicalData::SizeInMB(data.sizeBytes));
    // A kind of stream the file lacks leaves its fields as they were.
    if (data.hasVideo) {
        Eformat_videa->setText(data.videoCodec);
        Evkb->setText(data.videoBitRate);
        Erozliseni->setText(data.resolution);
        Eframerate->setText(data.frameRate);
    }
    PB->SetProgress(80);
    if (data.hasAudio) {
        Eformat_audia->setText(data.audioCodec);
        Eakb->setText(data.audioBitRate);
    }
    PB->SetProgress(90);
    analyser.FreeRecords();
    // Name and folder are kept in two fields; SBprehratClick joins them again to find the file.
    Esoubor->setText(info.fileName());
    Ecesta->setText(folder);
    PB->SetProgress(100);
    PB->hide();
    activateWindow();
}

void TFaddfilm::SBprehratClick() {
    if (Esoubor->text().isEmpty()) return;
    const QString path = Ecesta->text().isEmpty()
                             ? Esoubor->text()
                             : DataAccess::AddTrailingBackslash(Ecesta->text()) + Esoubor->text();
    // A file that is no longer there ends the click without a word; the warning below is for one
    // that exists but could not be opened.
    if (!QFileInfo::exists(path)) return;
    // Only a plain video file is handed to the desktop: the name comes from the catalogue, which other
    // people's files and the online service fill too.
    if (!Launcher::OpenVideoFile(path))
        Ui::Message(this, QStringLiteral("Soubor nelze přehrát:\n") + path, windowTitle(), Ui::Icon::Warning);
}

void TFaddfilm::SBnacistzdvdClick() {
    TechnicalData::DiscReading reading;
    if (!FilmCommands::ReadDisc(this, DbWindow, DbWindow.Config, false, &reading)) return;
    // The mark is set after the values have been taken, so a cancelled or unmapped reading leaves
    // it as it was.
    if (TakeDiscReading(reading, false)) MediumFromDisc = true;
}

void TFaddfilm::SBnacistzbluerayClick() {
    TechnicalData::DiscReading reading;
    if (!FilmCommands::ReadDisc(this, DbWindow, DbWindow.Config, true, &reading)) return;
    TakeDiscReading(reading, true);
}

bool TFaddfilm::TakeDiscReading(const TechnicalData::DiscReading& reading, bool bluray) {
    TechnicalData::FilmDiscValues v;
    QString error;
    // The mapping comes before the first control is touched: when it fails, the message is shown
    // and the editor keeps all its values.
    if (!TechnicalData::MapToFilm(*DbWindow.UniDatabase, reading, bluray, QLocale(), &v, &error)) {
        Ui::Message(this, error, windowTitle(), Ui::Icon::Critical);
        return false;
    }
    TickAudio(v.audio);
    Untick(LBtit);
    for (int i = 0; i < LBtit->count(); ++i)
        if (v.subtitles.contains(LBtit->item(i)->data(Qt::UserRole).toInt()))
            LBtit->item(i)->setCheckState(Qt::Checked);
    // Norm and format stay as they are when the disc gives no known id, while the text fields
    // below are overwritten even with an empty value.
    SelectId(CBnorma, v.normId);
    SelectId(CBformat, v.formatId);
    Eformat_videa->setText(v.codec);
    Erozliseni->setText(v.resolution);
    Eframerate->setText(v.frameRate);
    SEvelikostmedia->setValue(v.sizeClass);
    // The menu is taken from a DVD reading only; a Blu-ray leaves the chosen entry alone. The
    // combo's entry count is passed along so that the index can be fitted to the list.
    if (!bluray) CBmenu->setCurrentIndex(TechnicalData::MenuIndex(reading.menu, CBmenu->count()));
    SEdelka->setValue(v.length);
    return true;
}
