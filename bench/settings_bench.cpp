// Loading a settings file that holds every key, and saving the Rss group.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/csetting.h"

namespace {

// Every key the loaders read, in CRLF lines with some non-ASCII values, plus an Application
// section without StartUp. Loading therefore returns early from the start-up request without
// writing or deleting anything, and the file stays the same between iterations.
const char kEveryKey[] =
    "[Info]\r\nTextSize=24\r\nStyle=2\r\n\r\n[General]\r\nLang=cz\r\n\r\n"
    "[Browser]\r\nURL=/news/index.htm\r\nDesignMode=on\r\nKeyWord=zprávy\r\nFindTextStart=<h1>\r\n"
    "SourceIndex=3\r\nHidden=0\r\nPlainText=1\r\nFindTextStartPosAfter=4\r\n"
    "FindTextSecondLevelPosAfter=5\r\nFindTextEnd=</h1>\r\nFindTextEndPosAfter=6\r\nTrimFind=1\r\n"
    "TrimFindSecondLevel=0\r\nAutoRead=1\r\nFindLinkText=0\r\nFindTextSecondLevel=<p>\r\n"
    "PageCoding=UTF-8\r\n\r\n"
    "[Rss]\r\nRefreshTime=50\r\nSortOrder=0\r\nHotKeyCall=65613\r\nUpdateInterval=60\r\n"
    "AnnounceReadStatus=0\r\nPlayReadStatus=0\r\nAnnounceContactState=1\r\nAnnounceNewCall=1\r\n"
    "AnnounceNewMessage=1\r\nRefreshOnStart=0\r\nAnnounceFileTransfer=1\r\nAnnounceNewItem=1\r\n"
    "LeadingSound=1\r\nSepSound=1\r\nShowContactsFilter=2\r\nAnnounceNewItemFilter=sport\r\n"
    "AnnounceNewsCount=1\r\nCloseSkype=0\r\nExitMode=2\r\n\r\n"
    "[Voice]\r\nName=Eliška\r\nVolume=50\r\nPith=0\r\nRate=0\r\n\r\n[Application]\r\n";

// A failed open is not reported: the path is returned either way, and the loads would then run
// against a missing file.
QString writeSettingsFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("dovrell.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(kEveryKey);
    }
    return path;
}

void LoadEveryKey(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeSettingsFile(dir);
    for (auto _ : state) {
        app::cSetting settings;
        // Both loaders get an empty second path, so fileFor never looks past the written file.
        // InitGeneral covers the Info keys, which Init does not load.
        settings.InitGeneral(path, QString());
        settings.Init(path, QString());
        benchmark::DoNotOptimize(settings.ExitMode());
    }
}
BENCHMARK(LoadEveryKey)->Unit(benchmark::kMicrosecond);

void SaveRssSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeSettingsFile(dir);
    app::cSetting settings;
    // Loaded once before the loop, so only the save is timed. It also remembers the path that
    // every write goes to.
    settings.Init(path, QString());
    qint32 interval = 0;
    for (auto _ : state) {
        settings.setUpdateInterval(++interval);  // something really changes every time
        benchmark::DoNotOptimize(settings.SaveRSSSettings());
    }
}
BENCHMARK(SaveRssSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
