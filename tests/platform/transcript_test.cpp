#include "platform/transcript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/temp_config_home.h"

namespace {

TEST(Transcript, FieldsAreEscapedAndLinesAppendedAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("transcript.txt"));
    writeAllBytes(path, "earlier\n");
    auto transcript = platform::Transcript::open(path);
    ASSERT_TRUE(transcript);
    transcript->record("reader", "FocusVoice", {"", "Jana Nováková  online", "-2"});
    transcript->record("client", "SendMessage", {"a\\b", "řádek 1\r\nřádek\t2"});
    EXPECT_EQ(QString::fromUtf8(readAllBytes(path)),
              QString::fromUtf8("earlier\n"
                                "reader\tFocusVoice\t\tJana Nováková  online\t-2\n"
                                "client\tSendMessage\ta\\\\b\třádek 1\\r\\nřádek\\t2\n"));
}

TEST(Transcript, UnwritablePathIsReported) {
    QString error;
    EXPECT_FALSE(platform::Transcript::open(QStringLiteral("/nonexistent/dir/t.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
