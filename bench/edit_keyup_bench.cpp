// The cost of one spoken-edit key-up on a large text: what the user waits for between
// pressing an arrow and hearing the character or line.
#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <memory>

#include "platform/keys.h"
#include "speech/edit/standard_edit_box.h"
#include "speech/reader/reader.h"
#include "speech/reader/reader_bridge.h"

namespace {

// A reader that does nothing, so only the edit box's own work is measured.
class NullReader final : public speech::Reader {
  public:
    void AddRef(QObject*) override {}
    void Release(QObject*) override {}
    void GetVer(qint32& major, qint32& minor) override { major = minor = 0; }
    bool IsBraille() override { return true; }
    qint32 Voice(qint32, qint32, const QString&) override { return 0; }
    void FocusVoice(const QString&, const QString&, QObject*, QObject*, qint32, bool, bool,
                    qint32) override {}
    void BrailleText(qint16, const QString&) override {}
    void BrailleWithOffset(const QString&, qint32) override {}
    void AddBrailleRole(qint32) override {}
    void SetReadCont(bool) override {}
    QString GetVoiceName(bool) override { return {}; }
};

// 100 kB of Czech prose in lines of about 60 characters, caret in the middle.
struct LargeText {
    LargeText() {
        QString text;
        const QString line = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy, řekl jsem.\n");
        while (text.size() < 100 * 1024) {
            text += line;
        }
        edit.setPlainText(text);
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(text.size() / 2));
        edit.setTextCursor(cursor);

        auto reader = std::make_unique<NullReader>();
        bridge.setReader(std::move(reader));
        bridge.ReaderConnect(false);
        engine.Intialize(&edit);
        engine.ProduceOutput = [this](qint32 action, qint32 param, const QString& message) {
            bridge.ReaderVoice(action, param, message, false, 0, true);
        };
        engine.BrailleOutput = [this](qint16 column, const QString& lineText) {
            bridge.ReaderBrailleText(column, lineText);
        };
    }

    speech::ReaderBridge bridge{
        speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}};
    QPlainTextEdit edit;
    speech::cStandardEditBox engine;
};

void keyUp(benchmark::State& state, int code) {
    LargeText fixture;
    for (auto _ : state) {
        int keyCode = code;
        fixture.engine.KeyDown(keyCode, 0);
        keyCode = code;
        fixture.engine.KeyUp(keyCode, 0);
    }
}

void BM_KeyUpRight(benchmark::State& state) {
    keyUp(state, platform::kKeyRight);
}
void BM_KeyUpDown(benchmark::State& state) {
    keyUp(state, platform::kKeyDown);
}

BENCHMARK(BM_KeyUpRight);
BENCHMARK(BM_KeyUpDown);

}  // namespace
