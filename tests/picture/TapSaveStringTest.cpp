// The tap save strings: exact written forms, and strict reading of stored text.
#include <gtest/gtest.h>

#include "picture/TapSaveString.h"

// Pins the text forms in which tap progress is stored and the values read back from them. Writing
// is compared character by character, so key order and spacing matter there, while reading takes
// the keys in either order. Text that breaks a form gives an empty result instead of a partly
// filled one.
TEST(TapSaveString, CountFormIsCappedAndReadStrictly) {
    EXPECT_EQ(TapSaveString::CountForm(4, 3), "3"); // paid taps are not recorded
    EXPECT_EQ(TapSaveString::CountForm(2, 3), "2");
    EXPECT_EQ(TapSaveString::CountForm(-1, 3), "0");
    EXPECT_EQ(TapSaveString::ParseCount("3"), 3);
    EXPECT_EQ(TapSaveString::ParseCount("0"), 0);
    EXPECT_EQ(TapSaveString::ParseCount("007"), 7);
    // The value 99999999 would fit in an int, so it is refused for its range, as is 1000001.
    // Leading zeros pass, but signs, spaces, fractions and exponents do not.
    for (const char* bad : {"", "-1", "+2", " 3", "3 ", "3.0", "1e3", "abc", "99999999", "1000001"})
        EXPECT_FALSE(TapSaveString::ParseCount(bad)) << bad;
}

TEST(TapSaveString, CarsAndWiperObjectsAreCompactAndReadByName) {
    EXPECT_EQ(TapSaveString::FormatCars({2, {4, 1}}), R"({"CirclePoints":2,"ClickedX":[4,1]})");
    EXPECT_EQ(TapSaveString::FormatWiper({102, 90, 2}), R"({"Alpha":102,"Scale":90,"Clicks":2})");
    EXPECT_EQ(TapSaveString::ParseCars(R"({"ClickedX":[],"CirclePoints":0})"), (TapSaveString::Cars{0, {}}));
    EXPECT_EQ(TapSaveString::ParseCars(R"({"CirclePoints":2,"ClickedX":[4,1]})"), (TapSaveString::Cars{2, {4, 1}}));
    EXPECT_EQ(TapSaveString::ParseWiper(R"({"Clicks":2,"Alpha":102,"Scale":90})"), (TapSaveString::Wiper{102, 90, 2}));
    // A number written with a zero fraction counts as whole, unlike the 1.5 refused for the cars
    // below.
    EXPECT_EQ(TapSaveString::ParseWiper(R"({"Alpha":102.0,"Scale":90,"Clicks":2})"), (TapSaveString::Wiper{102, 90, 2}));

    for (const char* bad : {"", "3", "[]", "{}", R"({"CirclePoints":2})", R"({"CirclePoints":-1,"ClickedX":[]})",
                            R"({"CirclePoints":2,"ClickedX":[1,"2"]})", R"({"CirclePoints":2,"ClickedX":[1.5]})",
                            R"({"CirclePoints":"2","ClickedX":[]})", R"({"CirclePoints":2,"ClickedX":[-3]})",
                            R"({"CirclePoints":2,"ClickedX":{}})"})
        EXPECT_FALSE(TapSaveString::ParseCars(bad)) << bad;
    // Alpha stops at 255, a missing key is not defaulted, and a JSON true is not taken as 1.
    for (const char* bad : {"", R"({"Alpha":256,"Scale":90,"Clicks":2})", R"({"Alpha":10,"Scale":90})",
                            R"({"Alpha":10,"Scale":-5,"Clicks":2})", R"({"Alpha":true,"Scale":9,"Clicks":2})"})
        EXPECT_FALSE(TapSaveString::ParseWiper(bad)) << bad;
    // Builds well-formed JSON with 1500 entries, the comma going before each entry but the first,
    // so only the length of the list can be the reason for refusal.
    std::string many = R"({"CirclePoints":1,"ClickedX":[)";
    for (int i = 0; i < 1500; ++i) many += (i ? ",1" : "1");
    EXPECT_FALSE(TapSaveString::ParseCars(many + "]}"));
}
