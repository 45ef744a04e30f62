/*
 * Builds and shows the contact properties text for one user. ContactDetails looks the user up
 * through the client, and ReadUserProfile copies each property into a UserProfile separately.
 * ComposeContactDetails turns the profile into lines with Czech captions joined by CR LF. show
 * then runs a modal frmProperties window with that text and returns focus to the parent's window.
 */
#include "contacts/contact_details.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "contacts/list_texts.h"
#include "dialogs/frm_properties.h"
#include "platform/step.h"
#include "skype/client.h"

namespace contacts {

namespace {

using platform::step;

// Codes up to 100 are the client's own and get the client's words. Higher codes get
// specialStatusText.
constexpr qint32 kHighestClientStatus = 100;
// The birthday text that means none was given. Its line is left out.
const QString kNoBirthday = QStringLiteral("1.1.1900");

// Appends `part` to `joined`, after ", " whenever something is there already. An empty part
// thus still leaves its separator: "A", "", "C" give "A, , C".
void appendPart(QString& joined, const QString& part) {
    if (!joined.isEmpty()) {
        joined += QStringLiteral(", ");
    }
    joined += part;
}

// Leading empty parts vanish but later ones keep their separator: "", "B", "C" give "B, C", while
// "A", "", "" give "A, , ". All three empty give an empty text, so the line is dropped.
QString joinParts(const QString& first, const QString& second, const QString& third) {
    QString joined;
    for (const QString* part : {&first, &second, &third}) {
        appendPart(joined, *part);
    }
    return joined;
}

QString statusLine(const UserProfile& profile, qint32 code) {
    if (code <= kHighestClientStatus) {
        return spokenStatusWords(profile.StatusWords);
    }
    return specialStatusText(code);
}

QString sexWords(const QString& sex) {
    // Any value other than "0" or "1" gives an empty text and so no line.
    if (sex == QStringLiteral("1")) {
        return QStringLiteral("žena");
    }
    if (sex == QStringLiteral("0")) {
        return QStringLiteral("muž");
    }
    return {};
}

QString languageWords(const QString& language) {
    // Only "Czech" is translated. Every other language name is shown as the client gives it.
    return language == QStringLiteral("Czech") ? QStringLiteral("čeština") : language;
}

}  // namespace

QString ComposeContactDetails(const UserProfile& profile, const QString& handle,
                              const QString& name, qint32 code) {
    QStringList lines;
    // Captioned lines are added only for non-empty values. The name and handle lines are always
    // added, and the status line whenever the code is below kNotAContact.
    const auto addIf = [&lines](const QString& caption, const QString& value) {
        if (!value.isEmpty()) {
            lines << caption + value;
        }
    };
    // An empty name falls back to the profile's full name, which may itself be empty and leave
    // "Jméno: " alone.
    lines << QStringLiteral("Jméno: ") + (name.isEmpty() ? profile.FullName : name);
    lines << QStringLiteral("Jméno skype: ") + handle;
    // Search results (kNotAContact, 1000, and above) get no status line.
    if (code < kNotAContact) {
        lines << QStringLiteral("Stav: ") + statusLine(profile, code);
    }
    addIf(QStringLiteral("nálada: "), profile.MoodText);
    addIf(QStringLiteral("O mně: "), profile.About);
    addIf(QStringLiteral("Umístění: "), joinParts(profile.City, profile.Province, profile.Country));
    addIf(QStringLiteral("Telefon: "),
          joinParts(profile.PhoneHome, profile.PhoneMobile, profile.PhoneOffice));
    addIf(QStringLiteral("Web: "), profile.Homepage);
    addIf(QStringLiteral("Narození: "),
          profile.Birthday == kNoBirthday ? QString() : profile.Birthday);
    addIf(QStringLiteral("Pohlaví: "), sexWords(profile.Sex));
    addIf(QStringLiteral("Jazyk: "), languageWords(profile.Language));
    // A count of 0, whether given or from a failed read, produces no line.
    if (profile.NumberOfAuthBuddies > 0) {
        lines << QStringLiteral("Kontaktů: ") + QString::number(profile.NumberOfAuthBuddies);
    }
    return lines.join(QStringLiteral("\r\n"));
}

UserProfile ReadUserProfile(const skype::User& user, const skype::Converter* converter,
                            qint32 code) {
    UserProfile profile;
    // Each property is read in its own step, so one failure empties only that value.
    const auto read = [&user](const char* name, QString& value) {
        step([&] { value = user.Property(QString::fromLatin1(name)).toString(); });
    };
    read("FullName", profile.FullName);
    read("MoodText", profile.MoodText);
    read("About", profile.About);
    read("City", profile.City);
    read("Province", profile.Province);
    read("Country", profile.Country);
    read("PhoneHome", profile.PhoneHome);
    read("PhoneMobile", profile.PhoneMobile);
    read("PhoneOffice", profile.PhoneOffice);
    read("Homepage", profile.Homepage);
    read("Birthday", profile.Birthday);
    read("Sex", profile.Sex);
    read("Language", profile.Language);
    // Text that is not a number becomes 0, which ComposeContactDetails then leaves out.
    step([&] {
        bool number = false;
        const qint64 count =
            user.Property(QStringLiteral("NumberOfAuthBuddies")).toLongLong(&number);
        profile.NumberOfAuthBuddies = number ? count : 0;
    });
    // Status words are read only for client codes up to 100. A null converter leaves them empty.
    if (converter && code <= kHighestClientStatus) {
        step([&] { profile.StatusWords = converter->StatusText(code); });
    }
    return profile;
}

ContactDetailsWindow::ContactDetailsWindow(Deps deps)
    : deps_(std::move(deps)), parent_(deps_.parent) {}

ContactDetailsWindow::~ContactDetailsWindow() = default;

void ContactDetailsWindow::ContactDetails(const QString& handle, const QString& name, qint32 code) {
    if (handle.isEmpty()) {
        return;
    }
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (!client) {
        return;
    }
    skype::UserPtr user;
    // A failed lookup and a null user both show nothing.
    if (!step([&] { user = client->UserByHandle(handle); }) || !user) {
        return;
    }
    skype::ConverterPtr converter;
    // A failed read leaves the converter null, and ReadUserProfile then skips the status words.
    step([&] { converter = client->Converter(); });
    show(ComposeContactDetails(ReadUserProfile(*user, converter.get(), code), handle, name, code));
}

void ContactDetailsWindow::show(const QString& text) {
    // The parent may delete the window while its modal loop runs; the guard notices that.
    open_ = new dialogs::frmProperties(deps_.reader, deps_.preferences, parent_);
    open_->Text2->setPlainText(text);
    open_->exec();
    // If the parent already deleted the window, the QPointer holds null and this delete does
    // nothing.
    delete open_.data();
    // Focus goes back to the parent's top-level window only while the parent still exists.
    if (parent_) {
        parent_->window()->activateWindow();
    }
}

}  // namespace contacts
