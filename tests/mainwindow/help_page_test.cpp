#include "mainwindow/help_page.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <memory>

#include "platform/registry.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

// Stands in for the desktop's handler of file addresses.
class DesktopHandler : public QObject {
    Q_OBJECT
  public slots:
    void open(const QUrl& url) { opened << url; }

  public:
    QList<QUrl> opened;
};

const QString kCommonKey = QStringLiteral("Software\\Korvath\\Common");
const QString kHelpFailed = QStringLiteral("Voice|7|1|Nepodařilo se spustit help|Chyba");

// The help command with the preferences read from a registry, a recording reader and the
// desktop's file handler replaced.
class HelpPageTest : public ::testing::Test {
  protected:
    HelpPageTest() {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    }
    ~HelpPageTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    // A viewer in the temporary folder that writes the page it was given next to itself.
    void writeViewer() {
        const QString path = home.filePath(QStringLiteral("viewer.sh"));
        writeAllBytes(path, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

    TempConfigHome home;
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    DesktopHandler desktop;
};

// The configured viewer opens the help page; where the registry names none, the desktop's
// own handler does. A viewer or page that is not there is reported by the screen reader,
// and a named viewer that is missing is not replaced by the desktop's handler.
TEST_F(HelpPageTest, TheHelpPageOpensInTheViewerOrIsReported) {
    const QString data = QStringLiteral(PELLAMOR_BUILD_DATA_DIR);
    const QString dataPage = data + QStringLiteral("/help/ornet/dovrell.htm");
    ASSERT_TRUE(QFileInfo::exists(dataPage));
    writeViewer();
    struct Case {
        const char* name;
        QString installFolder;
        QString viewer;  // empty: none named
        bool reported;
        bool desktopOpens;
        bool viewerOpens;
    };
    const Case cases[] = {
        {"viewer missing", data, QStringLiteral("chybi/prohlizec"), true, false, false},
        {"no viewer named", data, {}, false, true, false},
        {"no viewer named, no page", home.path(), {}, true, false, false},
        {"viewer present", home.path(), QStringLiteral("viewer.sh"), false, false, true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Registry registry(home.filePath(QStringLiteral("registry%1.reg").arg(++row)));
        registry.writeString(kCommonKey, QStringLiteral("Path"), c.installFolder);
        if (!c.viewer.isEmpty()) {
            registry.writeString(kCommonKey, QStringLiteral("HelpViewerPath"), c.viewer);
        }
        speech::CommonPreferences preferences;
        speech::InitCommon(preferences, registry, data);
        reader->calls.clear();
        desktop.opened.clear();
        mainwindow::openHelpPage(preferences, &bridge);

        EXPECT_EQ(reader->calls.contains(kHelpFailed), c.reported)
            << reader->calls.join('\n').toStdString();
        const QString page =
            QDir::cleanPath(c.installFolder + QStringLiteral("/help/ornet/dovrell.htm"));
        EXPECT_EQ(desktop.opened,
                  c.desktopOpens ? QList<QUrl>{QUrl::fromLocalFile(page)} : QList<QUrl>{});
        if (c.viewerOpens) {
            const QString opened = home.filePath(QStringLiteral("opened.txt"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(opened).size() > 0; }, 5000));
            EXPECT_EQ(QDir::cleanPath(QString::fromUtf8(readAllBytes(opened))), page);
        }
    }
}

}  // namespace

#include "help_page_test.moc"
