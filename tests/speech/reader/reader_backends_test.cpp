/*
 * Tests the reader factory, the transcript-writing TranscriptReader, and two pure helpers used for
 * focus speech and braille. TranscriptReader is wrapped around a RecordingReader so the written
 * lines and the forwarded calls can be compared side by side. focusAnnouncement and brailleWindow
 * are checked against tables of inputs and expected outputs.
 */
#include "speech/reader/reader_backends.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <stdexcept>

#include "platform/transcript.h"
#include "speech/reader/speechd_reader.h"
#include "speech/reader/transcript_reader.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

// "absent" yields no reader but a non-empty note; "silent" yields a reader reporting version 2.1,
// no braille, 0 from Voice and an empty voice name; unknown or wrongly cased kinds throw.
TEST(ReaderBackends, KindsSilentAbsentAndUnknown) {
    QString note;
    EXPECT_EQ(speech::createReader(QStringLiteral("absent"), nullptr, &note), nullptr);
    EXPECT_FALSE(note.isEmpty());

    auto silent = speech::createReader(QStringLiteral("silent"), nullptr, &note);
    ASSERT_NE(silent, nullptr);
    qint32 major = 0;
    qint32 minor = 0;
    silent->GetVer(major, minor);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 1);
    EXPECT_FALSE(silent->IsBraille());
    EXPECT_EQ(silent->Voice(3, 0, QStringLiteral("x")), 0);
    EXPECT_EQ(silent->GetVoiceName(true), QString());

    EXPECT_THROW(speech::createReader(QStringLiteral("bogus"), nullptr), std::invalid_argument);
    EXPECT_THROW(speech::createReader(QStringLiteral("SILENT"), nullptr), std::invalid_argument);
}

TEST(ReaderBackends, SpeechdWithNobodyListeningIsAbsent) {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("SPEECHD_ADDRESS");
    // Points the client at a socket path nothing listens on, so connecting must fail; the variable
    // is restored right after createReader, before any check, and an empty old value is treated as
    // unset.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + dir.filePath(QStringLiteral("none")).toUtf8());
    QString note;
    auto reader = speech::createReader(QStringLiteral("speechd"), nullptr, &note);
    if (old.isEmpty()) {
        qunsetenv("SPEECHD_ADDRESS");
    } else {
        qputenv("SPEECHD_ADDRESS", old);
    }
    EXPECT_EQ(reader, nullptr);
    EXPECT_FALSE(note.isEmpty());
    // Nothing was spawned in its place.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none"))));
}

// Queries (GetVer, IsBraille, GetVoiceName) reach the inner reader but leave no line. Written
// calls give the object names of the control and form, an empty field for a null object, booleans
// as 0 or 1, and a tab in the text as backslash-t.
TEST(ReaderBackends, TranscriptWritesOneLinePerCallAndForwards) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    auto transcript = platform::Transcript::open(path);
    ASSERT_TRUE(transcript);
    auto recording = std::make_unique<RecordingReader>();
    RecordingReader& inner = *recording;
    speech::TranscriptReader reader(std::move(recording), *transcript);

    QObject list;
    list.setObjectName(QStringLiteral("lstContact"));
    QObject form;
    form.setObjectName(QStringLiteral("frmMain"));
    qint32 major = 0;
    qint32 minor = 0;
    reader.GetVer(major, minor);
    reader.IsBraille();
    reader.GetVoiceName(true);
    reader.Voice(2, 0, QStringLiteral("Kontaktů 12"));
    reader.FocusVoice(QString(), QStringLiteral("Jana Nováková  online"), &list, &form, -2, false,
                      false, 0);
    reader.BrailleWithOffset(QStringLiteral("a\tb"), 1);
    reader.SetReadCont(true);
    reader.AddRef(nullptr);
    // Marking the inner reader lost and then seeing reconnect clear that flag shows reconnect is
    // forwarded, not just written.
    inner.lost = true;
    EXPECT_TRUE(reader.reconnect());
    EXPECT_FALSE(inner.lost);

    EXPECT_EQ(readAllBytes(path),
              QStringLiteral("reader\tVoice\t2\t0\tKontaktů 12\n"
                             "reader\tFocusVoice\t\tJana Nováková  online\tlstContact\tfrmMain\t-2"
                             "\t0\t0\t0\n"
                             "reader\tBrailleWithOffset\ta\\tb\t1\n"
                             "reader\tSetReadCont\t1\n"
                             "reader\tAddRef\t\n"
                             "reader\treconnect\n")
                  .toUtf8());
    EXPECT_EQ(inner.calls.size(), 7);  // GetVer + the six written calls
    EXPECT_EQ(major, 2);
}

// The announcement joins the non-blank label and value with single spaces, keeps spaces inside the
// value, and adds a role name taken from the control's widget type when role is 0. A non-zero role
// decides instead: -2 and 34 add nothing for a list, while 37 names a role with no control. A
// whitespace-only value is dropped, and a label control adds no role name.
TEST(ReaderBackends, FocusAnnouncementJoinsPartsAndNamesTheRole) {
    QListWidget list;
    QLineEdit line;
    QTextEdit text;
    QPushButton button;
    QCheckBox check;
    QComboBox combo;
    QScrollBar bar;
    QLabel label;
    struct Case {
        QString label, value;
        QObject* control;
        qint32 role;
        QString expected;
    };
    const Case cases[] = {
        {"Kontakty", "Jana", &list, 0, "Kontakty Jana seznam"},
        {"", "Jana Nováková  online", &list, -2, "Jana Nováková  online"},
        {"", "Jana", &list, 34, "Jana"},
        {"Zpráva", "", &line, 0, "Zpráva editace"},
        {"Text", "ahoj", &text, 0, "Text ahoj editace"},
        {"OK", "", &button, 0, "OK tlačítko"},
        {"Zvuky", " ", &check, 0, "Zvuky zaškrtávací políčko"},
        {"Stav", "online", &combo, 0, "Stav online rozbalovací seznam"},
        {"", "", &bar, 0, "posuvník"},
        {"Nadpis", "", &label, 0, "Nadpis"},
        {"Kontakty", "", nullptr, 37, "Kontakty záložka"},
        {"", "", nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speech::focusAnnouncement(c.label, c.value, c.control, c.role), c.expected)
            << c.expected.toStdString();
    }
}

// Text is cut into windows of `cells` characters starting at multiples of `cells`. The window
// holding the cursor is shown with a 1-based cursor cell, or 0 for a negative cursor or no cells.
// A cursor past the end is clamped to just after the last character: "abcdefghij", 12, 4 becomes
// position 10 in the window 8..9, so "ij" and cell 10 - 8 + 1 = 3.
TEST(ReaderBackends, BrailleWindowKeepsTheCursorVisible) {
    struct Case {
        QString text;
        int cursor, cells;
        QString shown;
        int cell;
    };
    const Case cases[] = {
        {"ahoj", 0, 40, "ahoj", 1},
        {"ahoj", -1, 40, "ahoj", 0},
        {"ahoj", 4, 40, "ahoj", 5},       // after the last character
        {"abcdefghij", 7, 4, "efgh", 4},  // second window
        {"abcdefghij", 8, 4, "ij", 1},    // last, partial window
        {"abcdefghij", 12, 4, "ij", 3},   // past the end: after the last character
        {"abcdefghij", 3, 4, "abcd", 4},
        {QString::fromUtf8("😀abc"), 3, 2, "bc", 1},  // a surrogate pair is one cell
        {"ahoj", 1, 0, "", 0},
        {"ahoj", 1000000000, 3, "j", 2},
    };
    for (const Case& c : cases) {
        // The cursor counts UTF-16 units: in the emoji case unit 3 is "b", character 2, which
        // opens the window "bc" at cell 1.
        const speech::BrailleWindow window = speech::brailleWindow(c.text, c.cursor, c.cells);
        EXPECT_EQ(window.text, c.shown) << c.text.toStdString() << " " << c.cursor;
        EXPECT_EQ(window.cursor, c.cell) << c.text.toStdString() << " " << c.cursor;
    }
}

}  // namespace
