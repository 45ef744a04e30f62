#pragma once

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QPlainTextEdit;
class QWidget;

namespace speech {
struct CommonPreferences;
}

namespace mainwindow {

class PictureButton;

// The main window's controls, each named for its object name. The window owns them.
struct MainWidgets {
    QWidget* area = nullptr;  // the client area that holds them all
    QLineEdit* txtAddress = nullptr;
    QListWidget* lstContact = nullptr;
    QListWidget* lstOpenContact = nullptr;
    QWidget* frmInfoReceived = nullptr;
    QPlainTextEdit* txtInfoReceived = nullptr;
    QListWidget* lstRss = nullptr;
    QWidget* frmInfo = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QFrame* Line3 = nullptr;
    QLabel* Label1 = nullptr;
    PictureButton* PictLeft = nullptr;
    PictureButton* PictRight = nullptr;
    PictureButton* PictRefresh = nullptr;
    PictureButton* PictOpen = nullptr;
    PictureButton* PictFind = nullptr;
    PictureButton* PictRead = nullptr;
    PictureButton* PictLarger = nullptr;
    PictureButton* PictSmaller = nullptr;
    PictureButton* PictExit = nullptr;

    // The controls whose text has the window's text size.
    std::array<QWidget*, 7> textControls() const;

    // The picture buttons from left to right.
    std::array<PictureButton*, 9> pictures() const {
        return {PictLeft, PictRight,  PictRefresh, PictOpen, PictFind,
                PictRead, PictLarger, PictSmaller, PictExit};
    }
};

// Creates the controls in `window`'s new client area.
MainWidgets createMainWidgets(QMainWindow& window);

// The window's colours on the controls, lines, picture buttons and scroll bars.
void applyMainColours(QWidget& window, const MainWidgets& widgets,
                      const speech::CommonPreferences& preferences);

}  // namespace mainwindow
