#pragma once
// The media-file analyser: reads the technical data of a video file, or of one title of a DVD or Blu-ray
// folder, into plain records that its callers read in place.
//
// Life of an analyser: construct, CreateRecords, any number of reads, FreeRecords, delete. A read never
// clears the records: it overwrites only the fields it reads, for the streams below the counts it reads,
// so later reads can fill what an earlier one left empty. Callers read only the records below the counts.
#include "platform/mediainfo/FolderListing.h"
#include "platform/mediainfo/MediaInfoSource.h"

#include <QString>
#include <array>
#include <memory>

// The general stream of a file, and the counts of its other streams.
class TGeneral {
public:
    QString FileName;
    QString FileExtension;
    QString FileSizeText; // bytes, as the library's text
    qint64 FileSize = 0;
    int VideoCount = 0;
    int AudioCount = 0;
    int TextCount = 0;
    int DurationMinutes = 0;
    QString Format;
    QString FormatFamily;
    QString VideoCodec;
    QString AspectRatio;
    QString Standard;
    QString VideoBitRate;
    int Width = 0;
    int Height = 0;
    QString FrameRate;
    int MenuCount = 0;
};

class TVideo {
public:
    QString Codec;
    QString CodecFamily;
    QString BitRate; // kilobits per second
    int Width = 0;
    int Height = 0;
    QString FrameRate;
    QString AspectRatio;
    int Resolution = 0; // bits per sample
};

class TAudio {
public:
    QString Codec;
    QString CodecFamily;
    QString BitRate; // kilobits per second
    QString BitRateMode;
    QString Channels;
    QString SamplingRate;
    QString Resolution;
    QString Language;
};

// One audio track of a disc title with its labels: the channel layout ("5.1") followed by the language as
// read, as a Czech adverb and as a short code.
class TDVDAudio {
public:
    QString Language;
    QString Channel;
    QString Label;
    QString CzechLabel;
    QString CodeLabel;
};

// One text (subtitle) stream.
class TTitle {
public:
    QString Language;
    QString CzechName; // disc titles only
    QString Code;      // disc titles only
};

class TMMMediaInfo {
public:
    static constexpr int MaxVideos = 20;
    static constexpr int MaxAudios = 50;
    static constexpr int MaxDiscAudios = 50;
    static constexpr int MaxTitles = 100;

    // Creates neither the library object nor the records. The factory defaults to the real library, the
    // listing to the file system.
    explicit TMMMediaInfo(MediaInfoFactory factory = {}, const FolderListing* folders = nullptr);
    virtual ~TMMMediaInfo();
    TMMMediaInfo(const TMMMediaInfo&) = delete;
    TMMMediaInfo& operator=(const TMMMediaInfo&) = delete;

    // Creates the library's file list and fresh records.
    virtual void CreateRecords();
    // Deletes the library's file list and resets every record.
    virtual void FreeRecords();
    // The playing time of a file in whole minutes (not stored); fills general.VideoCodec when it is empty.
    virtual qint64 ReadDurationMinutes(const QString& fileName);
    // Reads one file into the general, video, audio and text records.
    virtual void ReadMediaFile(const QString& fileName);
    // The name (as on disk) of the largest stream file under the folder's "stream" folder; empty when
    // there is no stream file or only empty ones. The folder ends with a separator.
    virtual QString FindBlurayMainStream(const QString& folder);
    // The name of the information file of the DVD title set with the most VOB files; "VTS_01_0.ifo" when
    // no set has two or more. The folder ends with a separator.
    virtual QString FindDvdMainTitle(const QString& folder);
    // Reads a disc title (a DVD title set's .ifo file, or a Blu-ray clip-information file) into the
    // general, audio, disc-audio and title records.
    virtual void ReadDiscTitle(const QString& fileName, bool dvd);
    // A language name as the library gives it ("English") as a Czech neuter adjective ("anglické"), as a
    // Czech adverb ("anglicky") and as a short code ("ENG"); an unknown name comes back unchanged.
    virtual QString LanguageToCzechAdjective(const QString& language) const;
    virtual QString LanguageToCzechAdverb(const QString& language) const;
    virtual QString LanguageToCode(const QString& language) const;

    std::unique_ptr<MediaInfoSource> list;
    TGeneral general;
    std::array<TVideo, MaxVideos> videos;
    std::array<TAudio, MaxAudios> audios;
    std::array<TDVDAudio, MaxDiscAudios> discAudios;
    std::array<TTitle, MaxTitles> titles;

private:
    QString Get(MediaStreamKind kind, int stream, const QString& parameter);
    QString GetFirst(MediaStreamKind kind, int stream, std::initializer_list<const char*> parameters);
    void Open(const QString& fileName);
    void Close();

    MediaInfoFactory factory;
    const FolderListing* folders;
};
