/*
 * Checks that SayImage speaks a tooltip only when it differs from the one before, and stays silent
 * on the first. Traced: Volat (first, silent), Volat (repeat), Zavěsit (spoken), Zavěsit (repeat),
 * Volat (spoken), giving exactly two reader calls in that order.
 */
#include "mainwindow/spoken_tooltips.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

TEST(SpokenTooltips, SayImageSpeaksEachNewTooltipButNotTheFirst) {
    speech::ReaderBridge bridge(
        speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}});
    auto recording = std::make_unique<RecordingReader>();
    RecordingReader* reader = recording.get();
    bridge.setReader(std::move(recording));
    mainwindow::SpokenTooltips tooltips([&bridge] { return &bridge; });
    for (const char* tooltip : {"Volat", "Volat", "Zavěsit", "Zavěsit", "Volat"}) {
        tooltips.SayImage(QString::fromUtf8(tooltip));
    }
    EXPECT_EQ(reader->calls, (QStringList{"Voice|2|0|Zavěsit", "Voice|2|0|Volat"}));
}

}  // namespace
