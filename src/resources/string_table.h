#pragma once

#include <QLocale>
#include <QString>

// The program's texts by number, in Czech, Slovak, English and Polish.
namespace resources {

// Identifiers of the string table.
enum StringId : int {
    kOk = 1,
    kYes = 6,
    kNo = 7,
    kHelpStartFailed = 500,  // "text|caption"
    kDeleting = 503,
    kEmptyLine = 505,
    kAboutCaption = 1400,
    kMotto = 1401,
};

// The text in the first of the user's interface languages the table has, Czech when it
// has none of them; empty for an identifier the table does not hold.
QString LoadResString(int id);

// The same for the given locale's interface languages.
QString LoadResString(int id, const QLocale& locale);

}  // namespace resources
