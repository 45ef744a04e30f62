/*
 * Creates the main window's controls as children of one client area and gives them their names,
 * fonts and colours. createMainWidgets makes the area the window's central widget, then creates
 * the text controls and the nine picture buttons inside it. Each pointer is recorded in a
 * MainWidgets struct, while Qt's parent chain owns the objects. applyMainColours later reads the
 * same struct to colour the lines, buttons and scroll bars from the preferences.
 */
#include "mainwindow/main_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>

#include "mainwindow/picture_button.h"
#include "speech/common_preferences.h"
#include "speech/ui_colours.h"

namespace mainwindow {

namespace {

// Returns the pointer with its own type, so creating, naming and assigning a control fit in one
// expression.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFrame* dividerLine(QWidget* parent, const char* name) {
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain horizontal line is drawn in the palette's WindowText colour, which applyMainColours
    // sets.
    line->setLineWidth(2);
    return line;
}

void createControls(MainWidgets& w) {
    QWidget* area = w.area;
    w.txtAddress = named(new QLineEdit(area), "txtAddress");
    w.txtAddress->setAccessibleName(QStringLiteral("Adresa"));
    w.lstContact = named(new QListWidget(area), "lstContact");
    w.lstContact->setAccessibleName(QStringLiteral("Kontakty"));
    w.lstOpenContact = named(new QListWidget(area), "lstOpenContact");
    w.lstOpenContact->setAccessibleName(QStringLiteral("Otevřené rozhovory"));
    // The two frames only carry the captions of their text boxes; they stay off-screen.
    w.frmInfoReceived = named(new QWidget(area), "frmInfoReceived");
    w.txtInfoReceived = named(new QPlainTextEdit(area), "txtInfoReceived");
    w.lstRss = named(new QListWidget(area), "lstRss");
    w.lstRss->setAccessibleName(QStringLiteral("Seznam"));
    w.lstRss->hide();
    w.frmInfo = named(new QWidget(area), "frmInfo");
    w.txtInfo = named(new QPlainTextEdit(area), "txtInfo");
    w.Line1 = dividerLine(area, "Line1");
    w.Line2 = dividerLine(area, "Line2");
    w.Line3 = dividerLine(area, "Line3");
    w.Label1 = named(new QLabel(area), "Label1");
    w.Label1->setTextFormat(Qt::PlainText);
    // Runs after all seven controls exist, because textControls() reads their fields.
    for (QWidget* control : w.textControls()) {
        control->setFont(QFont(QStringLiteral("Arial"), 20));
    }
}

void createPictureButtons(MainWidgets& w) {
    struct Spec {
        // A reference to the MainWidgets field, so assigning through spec.button in the loop fills
        // w itself.
        PictureButton*& button;
        Picture picture;
        const char* name;
        QString tooltip;
        int left;  // twips
    };
    // Left edges in twips step by 1080 within a group. Between groups the steps are wider: 1320 to
    // 3480, 1320 to 6960 and 1800 to 9840. Each value is stored on its button as the designLeft
    // property.
    const Spec specs[] = {
        {w.PictLeft, Picture::Call, "PictLeft", QStringLiteral("Volat"), 0},
        {w.PictRight, Picture::Answer, "PictRight", QStringLiteral("Přijmout"), 1080},
        {w.PictRefresh, Picture::HangUp, "PictRefresh", QStringLiteral("Zavěsit"), 2160},
        {w.PictOpen, Picture::NewMessage, "PictOpen", QStringLiteral("Nová zpráva"), 3480},
        {w.PictFind, Picture::Contacts, "PictFind", QStringLiteral("Kontakty"), 4560},
        {w.PictRead, Picture::History, "PictRead", QStringLiteral("Historie"), 5640},
        {w.PictLarger, Picture::Larger, "PictLarger", QStringLiteral("Zvětšit"), 6960},
        {w.PictSmaller, Picture::Smaller, "PictSmaller", QStringLiteral("Zmenšit"), 8040},
        {w.PictExit, Picture::Exit, "PictExit", QStringLiteral("Uzavřít"), 9840},
    };
    for (const Spec& spec : specs) {
        spec.button = named(new PictureButton(spec.picture, spec.tooltip, w.area), spec.name);
        spec.button->setProperty("designLeft", spec.left);
    }
}

}  // namespace

std::array<QWidget*, 7> MainWidgets::textControls() const {
    return {txtInfo, txtInfoReceived, txtAddress, lstContact, lstRss, Label1, lstOpenContact};
}

MainWidgets createMainWidgets(QMainWindow& window) {
    MainWidgets w;
    // The area must exist before the controls, since each is created with it as parent.
    // setCentralWidget hands the area to the window.
    w.area = named(new QWidget(&window), "clientArea");
    window.setCentralWidget(w.area);
    createControls(w);
    createPictureButtons(w);
    return w;
}

void applyMainColours(QWidget& window, const MainWidgets& w,
                      const speech::CommonPreferences& preferences) {
    speech::applyUiColours(&window, preferences);
    const QColor fore = speech::colourOf(preferences.UiForeColor);
    const QColor back = speech::colourOf(preferences.UiBackColor);
    for (QFrame* line : {w.Line1, w.Line2, w.Line3}) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, fore);
        line->setPalette(palette);
    }
    for (PictureButton* button : w.pictures()) {
        button->setColours(fore, back);
    }
    // Only the five scrolling controls get scroll-bar colours; the address box and the label have
    // no scroll bars.
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{
             w.lstContact, w.lstOpenContact, w.txtInfoReceived, w.txtInfo, w.lstRss}) {
        speech::applyScrollBarColours(area, preferences);
    }
}

}  // namespace mainwindow
