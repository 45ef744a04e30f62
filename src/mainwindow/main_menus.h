#pragma once

#include <array>

class QAction;
class QMenu;
class QMenuBar;

// The main window's menu bar: every item with its caption, access key and shortcut.
namespace mainwindow {

struct MainMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuSendFile = nullptr;
    QAction* mnuHide = nullptr;
    QAction* mnuFileClose = nullptr;

    QMenu* mnuProfile = nullptr;
    QMenu* mnuStatus = nullptr;
    QAction* mnuStatusOnline = nullptr;
    QAction* mnuStateNotPresent = nullptr;
    QAction* mnuStatusInvisible = nullptr;
    QAction* mnuStatusDoNotDisturb = nullptr;
    QAction* mnuStatusOfline = nullptr;
    QAction* mnuMood = nullptr;

    QMenu* mnuCall = nullptr;
    QAction* mnuCallNew = nullptr;
    QAction* mnuCallReceive = nullptr;
    QAction* mnuCallHangUp = nullptr;

    QMenu* mnuContacts = nullptr;
    QAction* mnuAddContact = nullptr;
    QAction* mnuRemoveContact = nullptr;
    QAction* mnuRenameContact = nullptr;
    QAction* mnuContactProperties = nullptr;
    QAction* mnuBlockContact = nullptr;
    QAction* mnuViewEvents = nullptr;

    QMenu* mnuMessage = nullptr;
    QAction* mnuMessageNew = nullptr;
    QAction* mnuNewsProperties = nullptr;
    QMenu* mnuChatHistory = nullptr;
    std::array<QAction*, 10> mnuChatHistoryItems{};  // mnuChatHistory1 ... mnuChatHistory10

    QMenu* mnuView = nullptr;
    QAction* mnuShowContacts = nullptr;
    QAction* mnuShowOnlineOnly = nullptr;
    QAction* mnuShowContactsChat = nullptr;
    QAction* mnuShowBlockedOnly = nullptr;

    QMenu* mnuSetting = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuSettingNewsInfo = nullptr;
    QAction* mnuSettingProgram = nullptr;

    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpOpen = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // The View menu's contact filters, in the order of their numbers 1 to 4.
    std::array<QAction*, 4> contactFilters() const {
        return {mnuShowContacts, mnuShowOnlineOnly, mnuShowContactsChat, mnuShowBlockedOnly};
    }
};

// Fills `bar` with the menus. Every action gets its item's name as object name; the four
// contact-filter items are checkable; the two items that have no function here are
// disabled.
MainMenus buildMainMenus(QMenuBar* bar);

}  // namespace mainwindow
