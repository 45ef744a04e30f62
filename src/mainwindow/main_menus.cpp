/*
 * Builds the main window's menu bar and fills a MainMenus struct with a pointer to every menu and
 * action it creates. buildMainMenus calls one builder per top-level menu in a fixed order. Each
 * builder goes through addMenu and addItem, so every menu and action gets an object name equal to
 * its field name. The struct holds raw pointers only: the bar and its menus own the objects, so
 * the pointers are good only while the bar lives.
 */
#include "mainwindow/main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace mainwindow {

namespace {

// With a parent menu, the new menu becomes a submenu of it and bar is not used. With a null
// parent, it becomes a top-level entry on bar.
QMenu* addMenu(QMenu* parent, QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu's own action gets the same name, so the submenu entry can be found by name like any
    // other item.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // An empty sequence leaves the action without a shortcut. Key names inside a caption, such as
    // PageUp or Del, are only text and bind no key.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    return action;
}

// Gives the caption for history item n, from 1 to 10. Items 1, 2 and 10 have their own wording.
// Any other n fills both %1 markers with the same number, so n = 5 gives "Zpráva 5 CTRL+ 5". None
// of these items gets a shortcut.
QString historyCaption(int n) {
    switch (n) {
        case 1:
            return QStringLiteral("Zpráva 1 poslední CTRL+1");
        case 2:
            return QStringLiteral("Zpráva 2 předposlední CTRL+2");
        case 10:
            return QStringLiteral("Zpráva 10 CTRL+ 0");
        default:
            return QStringLiteral("Zpráva %1 CTRL+ %1").arg(n);
    }
}

void buildFile(MainMenus& m, QMenuBar* bar) {
    m.mnuFile = addMenu(nullptr, bar, "mnuFile", QStringLiteral("Soubor"));
    m.mnuSendFile = addItem(m.mnuFile, "mnuSendFile", QStringLiteral("Odeslat soubor"));
    m.mnuHide = addItem(m.mnuFile, "mnuHide", QStringLiteral("Skrýt"));
    m.mnuFileClose = addItem(m.mnuFile, "mnuFileClose", QStringLiteral("Ukončit"));
}

void buildProfile(MainMenus& m, QMenuBar* bar) {
    m.mnuProfile = addMenu(nullptr, bar, "mnuProfile", QStringLiteral("Profil"));
    m.mnuStatus = addMenu(m.mnuProfile, bar, "mnuStatus", QStringLiteral("Stav"));
    m.mnuStatusOnline = addItem(m.mnuStatus, "mnuStatusOnline", QStringLiteral("O&nline"));
    m.mnuStateNotPresent =
        addItem(m.mnuStatus, "mnuStateNotPresent", QStringLiteral("Ne&přítomný"));
    m.mnuStatusInvisible =
        addItem(m.mnuStatus, "mnuStatusInvisible", QStringLiteral("Ne&viditelný"));
    m.mnuStatusDoNotDisturb =
        addItem(m.mnuStatus, "mnuStatusDoNotDisturb", QStringLiteral("Ne&rušit"));
    m.mnuStatusOfline = addItem(m.mnuStatus, "mnuStatusOfline", QStringLiteral("O&ffline"));
    m.mnuMood = addItem(m.mnuProfile, "mnuMood", QStringLiteral("Nálada"),
                        QKeySequence(Qt::CTRL | Qt::Key_M));
}

void buildCall(MainMenus& m, QMenuBar* bar) {
    m.mnuCall = addMenu(nullptr, bar, "mnuCall", QStringLiteral("Volání"));
    m.mnuCallNew = addItem(m.mnuCall, "mnuCallNew", QStringLiteral("Volat"),
                           QKeySequence(Qt::CTRL | Qt::Key_L));
    m.mnuCallReceive = addItem(m.mnuCall, "mnuCallReceive", QStringLiteral("Přijmout PageUp"));
    m.mnuCallHangUp = addItem(m.mnuCall, "mnuCallHangUp", QStringLiteral("Zavěsit PageDown"));
}

void buildContacts(MainMenus& m, QMenuBar* bar) {
    m.mnuContacts = addMenu(nullptr, bar, "mnuContacts", QStringLiteral("Kontakty"));
    m.mnuAddContact = addItem(m.mnuContacts, "mnuAddContact", QStringLiteral("Přidat kontakt"),
                              QKeySequence(Qt::CTRL | Qt::Key_N));
    m.mnuRemoveContact =
        addItem(m.mnuContacts, "mnuRemoveContact", QStringLiteral("Odebrat kontakt Del"));
    m.mnuRenameContact = addItem(m.mnuContacts, "mnuRenameContact",
                                 QStringLiteral("Přejmenovat kontakt"), QKeySequence(Qt::Key_F6));
    m.mnuContactProperties = addItem(m.mnuContacts, "mnuContactProperties",
                                     QStringLiteral("Vlastnosti kontaktu Alt+Enter"));
    m.mnuBlockContact =
        addItem(m.mnuContacts, "mnuBlockContact", QStringLiteral("Blokovat kontakt"),
                QKeySequence(Qt::CTRL | Qt::Key_B));
    m.mnuViewEvents = addItem(m.mnuContacts, "mnuViewEvents", QStringLiteral("Historie"),
                              QKeySequence(Qt::CTRL | Qt::Key_H));
}

void buildMessage(MainMenus& m, QMenuBar* bar) {
    m.mnuMessage = addMenu(nullptr, bar, "mnuMessage", QStringLiteral("Zprávy"));
    m.mnuMessageNew = addItem(m.mnuMessage, "mnuMessageNew", QStringLiteral("Nová zpráva"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z));
    m.mnuNewsProperties = addItem(m.mnuMessage, "mnuNewsProperties", QStringLiteral("Vlastnosti"));
    m.mnuNewsProperties->setEnabled(false);
    m.mnuChatHistory =
        addMenu(m.mnuMessage, bar, "mnuChatHistory", QStringLiteral("Poslední zprávy"));
    // n runs from 1 to 10 while the array index runs from 0 to 9, so n = 1 names mnuChatHistory1
    // and fills slot 0. at() would throw rather than write past the ten slots.
    for (int n = 1; n <= 10; ++n) {
        const QByteArray name = "mnuChatHistory" + QByteArray::number(n);
        m.mnuChatHistoryItems.at(static_cast<size_t>(n - 1)) =
            addItem(m.mnuChatHistory, name.constData(), historyCaption(n));
    }
}

void buildView(MainMenus& m, QMenuBar* bar) {
    m.mnuView = addMenu(nullptr, bar, "mnuView", QStringLiteral("Zobrazení"));
    m.mnuShowContacts = addItem(m.mnuView, "mnuShowContacts", QStringLiteral("Všechny kontakty"));
    m.mnuShowOnlineOnly =
        addItem(m.mnuView, "mnuShowOnlineOnly", QStringLiteral("Pouze online kontakty"));
    m.mnuShowContactsChat =
        addItem(m.mnuView, "mnuShowContactsChat", QStringLiteral("Kontakty s novými zprávami"));
    m.mnuShowBlockedOnly =
        addItem(m.mnuView, "mnuShowBlockedOnly", QStringLiteral("Pouze blokované kontakty"));
    // contactFilters() reads the four fields just assigned, so this loop must come after them or
    // it would get null pointers.
    for (QAction* filter : m.contactFilters()) {
        filter->setCheckable(true);
    }
}

void buildSetting(MainMenus& m, QMenuBar* bar) {
    m.mnuSetting = addMenu(nullptr, bar, "mnuSetting", QStringLiteral("Nástroje"));
    m.mnuRefresh = addItem(m.mnuSetting, "mnuRefresh", QStringLiteral("Stáhnout nové zprávy"),
                           QKeySequence(Qt::Key_F5));
    m.mnuRefresh->setEnabled(false);
    m.mnuSettingNewsInfo = addItem(m.mnuSetting, "mnuSettingNewsInfo",
                                   QStringLiteral("Nastavení hlasu"), QKeySequence(Qt::Key_F11));
    m.mnuSettingProgram = addItem(m.mnuSetting, "mnuSettingProgram",
                                  QStringLiteral("Nastavení programu"), QKeySequence(Qt::Key_F12));
}

void buildHelp(MainMenus& m, QMenuBar* bar) {
    m.mnuHelp = addMenu(nullptr, bar, "mnuHelp", QStringLiteral("Nápověda"));
    m.mnuHelpOpen = addItem(m.mnuHelp, "mnuHelpOpen", QStringLiteral("Otevřít"),
                            QKeySequence(Qt::CTRL | Qt::Key_F1));
    m.mnuHelpAbout = addItem(m.mnuHelp, "mnuHelpAbout", QStringLiteral("O programu"));
}

}  // namespace

// QMenuBar appends each top-level menu, so the call order here is the left-to-right order on the
// bar: mnuFile, mnuProfile, mnuCall, mnuContacts, mnuMessage, mnuView, mnuSetting, mnuHelp.
MainMenus buildMainMenus(QMenuBar* bar) {
    MainMenus m;
    buildFile(m, bar);
    buildProfile(m, bar);
    buildCall(m, bar);
    buildContacts(m, bar);
    buildMessage(m, bar);
    buildView(m, bar);
    buildSetting(m, bar);
    buildHelp(m, bar);
    return m;
}

}  // namespace mainwindow
