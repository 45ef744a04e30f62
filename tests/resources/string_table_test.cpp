/*
 * Checks that LoadResString looks up a text by its numeric id for a locale. It returns Czech texts
 * for a Czech locale and Slovak, Polish or English ones where those exist. Locales with no entries
 * of their own get the Czech text, and an id with no text gets an empty string.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

namespace {

using resources::LoadResString;

TEST(StringTable, CzechTextsAndLocaleChoice) {
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    EXPECT_EQ(LoadResString(1, czech), "OK");
    EXPECT_EQ(LoadResString(6, czech), "Ano");
    EXPECT_EQ(LoadResString(7, czech), "Ne");
    // The text comes back whole, with its "|" and both parts around it.
    EXPECT_EQ(LoadResString(500, czech), QString::fromUtf8("Nepodařilo se spustit help|Chyba"));
    EXPECT_EQ(LoadResString(503, czech), QString::fromUtf8("Mažu"));
    EXPECT_EQ(LoadResString(505, czech), QString::fromUtf8("prázdný řádek"));
    EXPECT_EQ(LoadResString(1400, czech), "About");
    EXPECT_EQ(LoadResString(1401, czech),
              QString::fromUtf8("Odstranění bariér ze života zdravotně postižených"));

    EXPECT_EQ(LoadResString(6, QLocale(QLocale::Slovak)), QString::fromUtf8("Áno"));
    EXPECT_EQ(LoadResString(6, QLocale(QLocale::Polish)), "Tak");
    EXPECT_EQ(LoadResString(6, QLocale(QLocale::English, QLocale::UnitedKingdom)), "Yes");
    EXPECT_EQ(LoadResString(6, QLocale(QLocale::German)), "Ano");  // no German entries
    EXPECT_EQ(LoadResString(6, QLocale::c()), "Ano");
    EXPECT_EQ(LoadResString(2, czech), "");
}

}  // namespace
