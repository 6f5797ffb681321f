#include "gametools/ShipScriptValues.h"

#include <gtest/gtest.h>

#include <optional>

using namespace shipscript;

TEST(ShipScriptValues, TheValueRule)
{
    struct Case {
        const char* script;
        const QString& key;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {R"(	"FilenameHigh": "data/Models/Ships/Galaxy/Galaxy.nif",)", kFilenameHigh,
         QString("data\\Models\\Ships\\Galaxy\\Galaxy.nif")},
        {R"("Name": "Galaxy", "HardpointFile": "galaxy",)", kHardpointFile, QString("galaxy")},
        {R"("Name": "Galaxy" ,)", kName, QString("Galaxy\"")},        // a blank before the comma keeps the quote
        {"# \"Name\": \"Old\",\n\"Name\": \"Galaxy\",", kName, QString("Old")},  // first occurrence, comment or not
        {R"("name": "Galaxy",)", kName, std::nullopt},                  // the key's case counts
        {R"("Name":"Galaxy",)", kName, std::nullopt},                   // the blank belongs to the key text
        {R"("Name": "Galaxy")", kName, std::nullopt},                   // no comma after it
        {R"("Name": ",)", kName, std::nullopt},                         // no room for a closing quote
        {R"("Name": "",)", kName, QString()},
        {"", kFilenameMed, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(QString::fromUtf8(c.script), c.key), c.value) << c.script;
    }
    EXPECT_EQ(keyText(kHardpointFile).size(), 18);
    EXPECT_EQ(keyText(kFilenameLow).size(), 16);
}
