#include "resources/string_table.h"

#include <array>

namespace resources {

namespace {

struct Entry {
    int id;
    const char* cs;
    const char* sk;
    const char* en;
    const char* pl;
};

// UTF-8 texts.
constexpr std::array kEntries{
    Entry{kOk, "OK", "OK", "OK", "OK"},
    Entry{kYes, "Ano", "Áno", "Yes", "Tak"},
    Entry{kNo, "Ne", "Nie", "No", "Nie"},
    Entry{kHelpStartFailed, "Nepodařilo se spustit help|Chyba",
          "Nepodarilo sa spustiť pomocníka|Chyba", "The help could not be started|Error",
          "Nie udało się uruchomić pomocy|Błąd"},
    Entry{kDeleting, "Mažu", "Mažem", "Deleting", "Usuwam"},
    Entry{kEmptyLine, "prázdný řádek", "prázdny riadok", "blank line", "pusty wiersz"},
    Entry{kAboutCaption, "About", "O programe", "About", "O programie"},
    Entry{kMotto, "Odstranění bariér ze života zdravotně postižených",
          "Odstránenie bariér zo života zdravotne postihnutých",
          "Removing barriers from the lives of people with disabilities",
          "Usuwanie barier z życia osób niepełnosprawnych"},
};

enum class Language { Czech, Slovak, English, Polish };

// The first interface language of the locale that the table holds; Czech otherwise.
Language languageOf(const QLocale& locale) {
    for (const QString& name : locale.uiLanguages()) {
        switch (QLocale(name).language()) {
            case QLocale::Czech:
                return Language::Czech;
            case QLocale::Slovak:
                return Language::Slovak;
            case QLocale::English:
                return Language::English;
            case QLocale::Polish:
                return Language::Polish;
            default:
                break;
        }
    }
    return Language::Czech;
}

const char* textOf(const Entry& entry, Language language) {
    switch (language) {
        case Language::Slovak:
            return entry.sk;
        case Language::English:
            return entry.en;
        case Language::Polish:
            return entry.pl;
        case Language::Czech:
            break;
    }
    return entry.cs;
}

}  // namespace

QString LoadResString(int id, const QLocale& locale) {
    for (const Entry& entry : kEntries) {
        if (entry.id == id) {
            return QString::fromUtf8(textOf(entry, languageOf(locale)));
        }
    }
    return {};
}

QString LoadResString(int id) {
    return LoadResString(id, QLocale::system());
}

}  // namespace resources
