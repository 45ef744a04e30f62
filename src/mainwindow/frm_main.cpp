#include "mainwindow/frm_main.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "dialogs/frm_action.h"
#include "mainwindow/picture_art.h"
#include "mainwindow/picture_button.h"
#include "platform/debug_output.h"
#include "platform/keys.h"
#include "platform/step.h"
#include "skype/client.h"
#include "speech/common_preferences.h"
#include "speech/edit/edit_wrappers.h"
#include "speech/speech_output.h"
#include "speech/ui_colours.h"

using mainwindow::Picture;
using mainwindow::PictureButton;

namespace mainwindow {

frmMain::frmMain(Deps deps, QWidget* parent) : QMainWindow(parent), deps_(std::move(deps)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    setWindowIcon(
        QIcon(mainwindow::drawPicture(Picture::Call, QSize(64, 64), Qt::yellow, Qt::black)));
    createControls();
    createPictureButtons();
    menus = mainwindow::buildMainMenus(menuBar());
    connectCommands();

    TimerSetFocus.setInterval(100);
    TimerSetFocus.setSingleShot(true);
    Timer2.setInterval(500);
    TimerCall.setInterval(3000);
    Timer1.setInterval(1000);
    connect(&TimerSetFocus, &QTimer::timeout, this, &frmMain::TimerSetFocus_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    connect(&Timer1, &QTimer::timeout, this, &frmMain::AttachPoll);
    resize(800, 600);
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
}

// The contact list, once the reader bridge exists: it speaks through it.
void frmMain::createContactList() {
    if (!speech_ || contactList_) {
        return;
    }
    contacts::ContactList::Widgets widgets;
    widgets.window = this;
    widgets.lstContact = lstContact;
    widgets.txtAddress = txtAddress;
    widgets.Label1 = Label1;
    widgets.lstOpenContact = lstOpenContact;
    widgets.txtInfoReceived = txtInfoReceived;
    widgets.txtInfo = txtInfo;
    widgets.Line3 = Line3;
    widgets.filters = menus.contactFilters();
    contacts::ContactList::Deps deps{[this] { return oSkype_.get(); },
                                     speech_->bridge(),
                                     deps_.settings,
                                     deps_.preferences,
                                     {},
                                     &CommandLine,
                                     &ReselectContact};
    contactList_ = std::make_unique<contacts::ContactList>(widgets, std::move(deps));
    contacts::ContactList* list = contactList_.get();
    connect(this, &frmMain::contactsDelivered, list, &contacts::ContactList::FillUsersList);
    connect(this, &frmMain::contactActionRequested, list,
            &contacts::ContactList::lstContact_DblClick);
    connect(this, &frmMain::showContactsRequested, list,
            &contacts::ContactList::Commmad_ShowContacts);
}

namespace {

template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFrame* dividerLine(QWidget* parent, const char* name) {
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    return line;
}

}  // namespace

void frmMain::createControls() {
    auto* area = named(new QWidget(this), "clientArea");
    setCentralWidget(area);
    txtAddress = named(new QLineEdit(area), "txtAddress");
    txtAddress->setAccessibleName(QStringLiteral("Adresa"));
    lstContact = named(new QListWidget(area), "lstContact");
    lstContact->setAccessibleName(QStringLiteral("Kontakty"));
    lstOpenContact = named(new QListWidget(area), "lstOpenContact");
    lstOpenContact->setAccessibleName(QStringLiteral("Otevřené rozhovory"));
    // The two frames only carry the captions of their text boxes; they stay off-screen.
    frmInfoReceived = named(new QWidget(area), "frmInfoReceived");
    txtInfoReceived = named(new QPlainTextEdit(area), "txtInfoReceived");
    lstRss = named(new QListWidget(area), "lstRss");
    lstRss->setAccessibleName(QStringLiteral("Seznam"));
    lstRss->hide();
    frmInfo = named(new QWidget(area), "frmInfo");
    txtInfo = named(new QPlainTextEdit(area), "txtInfo");
    Line1 = dividerLine(area, "Line1");
    Line2 = dividerLine(area, "Line2");
    Line3 = dividerLine(area, "Line3");
    Label1 = named(new QLabel(area), "Label1");
    Label1->setTextFormat(Qt::PlainText);
    for (QWidget* control : std::initializer_list<QWidget*>{
             txtAddress, lstContact, lstOpenContact, txtInfoReceived, lstRss, txtInfo, Label1}) {
        control->setFont(QFont(QStringLiteral("Arial"), 20));
    }
}

void frmMain::createPictureButtons() {
    QWidget* area = centralWidget();
    struct Spec {
        PictureButton*& button;
        Picture picture;
        const char* name;
        QString tooltip;
        int left;  // twips
    };
    const Spec specs[] = {
        {PictLeft, Picture::Call, "PictLeft", QStringLiteral("Volat"), 0},
        {PictRight, Picture::Answer, "PictRight", QStringLiteral("Přijmout"), 1080},
        {PictRefresh, Picture::HangUp, "PictRefresh", QStringLiteral("Zavěsit"), 2160},
        {PictOpen, Picture::NewMessage, "PictOpen", QStringLiteral("Nová zpráva"), 3480},
        {PictFind, Picture::Contacts, "PictFind", QStringLiteral("Kontakty"), 4560},
        {PictRead, Picture::History, "PictRead", QStringLiteral("Historie"), 5640},
        {PictLarger, Picture::Larger, "PictLarger", QStringLiteral("Zvětšit"), 6960},
        {PictSmaller, Picture::Smaller, "PictSmaller", QStringLiteral("Zmenšit"), 8040},
        {PictExit, Picture::Exit, "PictExit", QStringLiteral("Uzavřít"), 9840},
    };
    for (const Spec& spec : specs) {
        spec.button = named(new PictureButton(spec.picture, spec.tooltip, area), spec.name);
        spec.button->setProperty("designLeft", spec.left);
        connect(spec.button, &PictureButton::hovered, this, &frmMain::SayImage);
    }
}

void frmMain::connectCommands() {
    using mainwindow::MainMenus;
    connect(menus.mnuHide, &QAction::triggered, this, &frmMain::mnuHide_Click);
    connect(menus.mnuFileClose, &QAction::triggered, this, &frmMain::mnuFileClose_Click);
    connect(menus.mnuHelpOpen, &QAction::triggered, this, &frmMain::mnuHelpOpen_Click);
    connect(menus.mnuSettingNewsInfo, &QAction::triggered, this,
            &frmMain::mnuSettingNewsInfo_Click);
    connect(PictExit, &QToolButton::clicked, this, &frmMain::mnuFileClose_Click);
    connect(PictLarger, &QToolButton::clicked, this, &frmMain::CommandLarger);
    connect(PictSmaller, &QToolButton::clicked, this, &frmMain::CommandSmaller);
    connect(PictFind, &QToolButton::clicked, this, &frmMain::mnuShowContacts_Click);
    // (mnuShowContacts and the other filters are served by the contact list.)
    // The remaining buttons run commands that arrive with calls, messages and history.
    connect(PictLeft, &QToolButton::clicked, menus.mnuCallNew, &QAction::trigger);
    connect(PictRight, &QToolButton::clicked, menus.mnuCallReceive, &QAction::trigger);
    connect(PictRefresh, &QToolButton::clicked, menus.mnuCallHangUp, &QAction::trigger);
    connect(PictOpen, &QToolButton::clicked, menus.mnuMessageNew, &QAction::trigger);
    connect(PictRead, &QToolButton::clicked, menus.mnuViewEvents, &QAction::trigger);
}

void frmMain::applyColours() {
    speech::applyUiColours(this, deps_.preferences);
    const QColor fore = speech::colourOf(deps_.preferences.UiForeColor);
    const QColor back = speech::colourOf(deps_.preferences.UiBackColor);
    for (QFrame* line : {Line1, Line2, Line3}) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, fore);
        line->setPalette(palette);
    }
    for (PictureButton* button : {PictLeft, PictRight, PictRefresh, PictOpen, PictFind, PictRead,
                                  PictLarger, PictSmaller, PictExit}) {
        button->setColours(fore, back);
    }
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{
             lstContact, lstOpenContact, txtInfoReceived, txtInfo, lstRss}) {
        speech::applyScrollBarColours(area, deps_.preferences);
    }
}

// Menus in large Arial, in the menu colours of the shared preferences.
void frmMain::applyMenuStyle() {
    const QString fore = speech::colourOf(deps_.preferences.MenuForeColor).name();
    const QString back = speech::colourOf(deps_.preferences.MenuBackColor).name();
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar, QMenu { font-family: Arial; font-size: 20pt; color: %1; "
                       "background: %2; }"
                       "QMenuBar::item:selected, QMenu::item:selected { color: %2; "
                       "background: %1; }"
                       "QMenu::item:disabled { color: gray; }")
            .arg(fore, back));
}

void frmMain::debugLine(const QString& stage) {
    platform::OutputDebugString(QStringLiteral("frmMain.Load ") + stage);
}

// Key preview: every key pressed anywhere in this window reaches Form_KeyDown first, then
// the handlers of the focused control, then the control itself.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) {
        return QMainWindow::eventFilter(watched, event);
    }
    // A key the focused control ignores travels on to its parents; handle it only once,
    // where it starts.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (watched != first) {
        return QMainWindow::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = platform::keyCodeOf(*key);
    const int shift = platform::shiftStateOf(*key);
    if (type == QEvent::ShortcutOverride) {
        // A menu shortcut consumes its key press; remember the key all the same.
        LastKeyCode = code;
        LastShift = shift;
        // The window's menu commands work anywhere in it: a text box must not take their
        // keys for itself (Ctrl+Z is "Nová zpráva", not Undo).
        if (isMenuShortcut(*key)) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyPress) {
        if (key->isAutoRepeat() && code == platform::kKeyMenu) {
            return false;
        }
        Form_KeyDown(code, shift);
        return controlKeyDown(watched, code, shift);
    }
    return controlKeyUp(watched, code, shift);
}

// True when `key` is the shortcut of an enabled item of the window's menus.
bool frmMain::isMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    QList<QAction*> pending = menuBar()->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeLast();
        if (QMenu* submenu = action->menu()) {
            pending += submenu->actions();
        } else if (action->isEnabled() && !action->shortcut().isEmpty() &&
                   action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            return true;
        }
    }
    return false;
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Layout();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    if (isActiveWindow()) {
        onActivated();
    } else {
        NewMessagesPending = false;
    }
}

// The window state the Style setting asks for: 1 minimised, 2 maximised, else normal.
Qt::WindowState frmMain::styleState() const {
    int style = 0;
    platform::step([&] { style = deps_.settings.Style(); });
    switch (style) {
        case 1:
            return Qt::WindowMinimized;
        case 2:
            return Qt::WindowMaximized;
        default:
            return Qt::WindowNoState;
    }
}

void frmMain::showWithStyle() {
    setWindowState(styleState());
    show();
}

// Out of sight, with no taskbar button; the program lives on in the tray. A desktop without
// a tray would leave a hidden window unreachable: there the window is minimised instead, so
// the task list and Alt+Tab still reach it.
void frmMain::hideToTray() {
    if (!trayUsable()) {
        setWindowState(windowState() | Qt::WindowMinimized);
        show();
        return;
    }
    hide();
    speech::HideOwnerWindow(this);
}

// True when the tray icon is shown; shows it if a tray has appeared since start-up.
bool frmMain::trayUsable() {
    if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (!tray_->isVisible()) {
        tray_->show();
    }
    return tray_->isVisible();
}

}  // namespace mainwindow
