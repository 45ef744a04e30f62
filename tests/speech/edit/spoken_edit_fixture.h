#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>

#include "resources/string_table.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

// The paragraph that wrappingEdit shows on four lines, two words each.
inline const QString kWrappedParagraph =
    QStringLiteral("řádek1 řádek2 řádek3 řádek4 řádek5 řádek6 řádek7 řádek8");

// A word-wrapping box (QPlainTextEdit or QTextEdit) holding `text`, just wide enough for two
// of its six-letter words and a space on each displayed line, whatever the font:
// "řádek1 řádek2 ", "řádek3 řádek4 ", … It wraps once its parent window is shown.
template <class Edit = QPlainTextEdit>
Edit* wrappingEdit(QWidget* parent, const QString& text = kWrappedParagraph) {
    auto* edit = new Edit(parent);
    edit->setPlainText(text);
    edit->setLineWrapMode(Edit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetricsF metrics(edit->font());
    const qreal room = metrics.horizontalAdvance(QStringLiteral("řádek1 řádek2 ")) +
                       metrics.horizontalAdvance(QStringLiteral("řádek3")) / 2;
    edit->setFixedWidth(
        int(room + 2 * edit->document()->documentMargin() + 2 * edit->frameWidth()));
    return edit;
}

// A shown window and a bridge to a recording reader with braille on.
class SpokenEditTest : public ::testing::Test {
  protected:
    SpokenEditTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        recording->braille = true;
        reader = recording.get();
        bridge.setReader(std::move(recording));
        bridge.ReaderConnect(false);
        reader->calls.clear();
    }

    void show(QWidget* focus) {
        window.show();
        window.activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        reader->calls.clear();
    }

    // Only the calls with the given prefix ("Voice|", "BrailleText|").
    QStringList calls(const QString& prefix) const {
        QStringList matching;
        for (const QString& call : reader->calls) {
            if (call.startsWith(prefix)) {
                matching << call;
            }
        }
        return matching;
    }
    QStringList voices() const { return calls(QStringLiteral("Voice|")); }

    // Presses and releases a key, then gives back what was spoken and forgets it.
    QStringList press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        reader->calls.clear();
        QTest::keyClick(w, key, modifiers);
        return voices();
    }

    static QString voice(int action, int param, const QString& text) {
        return QStringLiteral("Voice|%1|%2|%3").arg(action).arg(param).arg(text);
    }
    static QString deleting() {
        return voice(1, 0, resources::LoadResString(resources::kDeleting));
    }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    QWidget window;
};
