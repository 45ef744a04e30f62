#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// A bus daemon of the test's own, so that no test touches the user's session bus. Skips
// the test when dbus-daemon is not installed.
class PrivateBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not on the PATH; scripts/setup installs the dbus "
                            "package";
        }
        daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted(5000)) << daemon_.errorString().toStdString();
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << daemon_.readAllStandardError().toStdString();
    }

    void TearDown() override {
        for (const QString& name : connectionNames_) {
            QDBusConnection::disconnectFromBus(name);
        }
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // A new connection to this test's bus, as another process would have.
    QDBusConnection connect() {
        static int serial = 0;
        const QString name = QStringLiteral("private-bus-test-%1").arg(++serial);
        connectionNames_ << name;
        QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
        EXPECT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        return bus;
    }

    QProcess daemon_;
    QString address_;
    QStringList connectionNames_;
};
