/*
 * Speaks a picture button's tooltip when it differs from the last one.
 */
#include "mainwindow/spoken_tooltips.h"

#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace mainwindow {

SpokenTooltips::SpokenTooltips(std::function<speech::ReaderBridge*()> reader)
    : reader_(std::move(reader)) {}

void SpokenTooltips::SayImage(const QString& text) {
    // The first tooltip is only recorded, not spoken, and a tooltip is recorded even when there is
    // no reader.
    if (text == LastSpokenTooltip) {
        return;
    }
    speech::ReaderBridge* reader = reader_();
    if (!LastSpokenTooltip.isEmpty() && reader) {
        reader->ReaderVoice(speech::kVoiceSpeak, speech::kNoParam, text);
    }
    LastSpokenTooltip = text;
}

}  // namespace mainwindow
