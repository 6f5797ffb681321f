#include "core/ShipScriptValues.h"

#include <gtest/gtest.h>

#include <optional>

using namespace shipscript;

TEST(ShipScriptValues, ValuesAreReadAsPythonReadsTheScript)
{
    struct Case {
        const char* script;
        const QString& key;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"\t\"FilenameHigh\": \"data/Models/Ships/Galaxy/Galaxy.nif\",", kFilenameHigh,
         QString("data\\Models\\Ships\\Galaxy\\Galaxy.nif")},
        {"{\t\"FilenameHigh\": \"data/Models/Ships/Galaxy/Galaxy.nif\",}", kFilenameHigh,
         QString("data\\Models\\Ships\\Galaxy\\Galaxy.nif")},
        {R"({"Name": "Galaxy", "HardpointFile": "galaxy",})", kHardpointFile, QString("galaxy")},
        {R"({"Name": "Galaxy" ,})", kName, QString("Galaxy")},             // a blank before the comma
        {R"({'Name':'Galaxy'})", kName, QString("Galaxy")},                // other quotes, no blanks, the last entry
        // A commented entry above the real one is no value.
        {"{\n# \"Name\": \"Old\",\n\"Name\": \"Galaxy\",\n}", kName, QString("Galaxy")},
        {"{\"Name\": \"Galaxy\" # \"HardpointFile\": \"hidden\",\n}", kHardpointFile, std::nullopt},
        {"{\"Other\": \"\\\"Name\\\": \\\"InAString\\\",\"}", kName, std::nullopt},
        {R"({"name": "Galaxy",})", kName, std::nullopt},                  // the key's case counts
        {R"({"Name": sName,})", kName, std::nullopt},                      // not a string
        {R"({"Name": "Gal" "axy",})", kName, QString("Galaxy")},           // adjacent literals are one
        {"{\"Name\": \"Galaxy\"\n", kName, std::nullopt},                // nothing ends the value
        {R"({"Name": "",})", kName, QString()},
        // Backslashes as Python writes them stand for one each.
        {R"({"FilenameHigh": "data\\Models\\Ships\\X.nif",})", kFilenameHigh, QString("data\\Models\\Ships\\X.nif")},
        {R"({"FilenameHigh": "data\Models/Ships\X.nif",})", kFilenameHigh, QString("data\\Models\\Ships\\X.nif")},
        {"", kFilenameMed, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value(QByteArray(c.script), c.key), c.value) << c.script;
    }
}

// A template whose every line is commented out gives no value at all.
TEST(ShipScriptValues, AFullyCommentedScriptGivesNothing)
{
    const QByteArray script = "#def GetShipStats():\r\n"
                              "#\tkShipStats = {\r\n"
                              "#\t\t\"FilenameHigh\": \"data/Models/Ships/Galaxy/Galaxy.nif\",\r\n"
                              "#\t\t\"FilenameMed\": \"data/Models/Ships/Galaxy/Galaxy.nif\",\r\n"
                              "#\t\t\"FilenameLow\": \"data/Models/Ships/Galaxy/Galaxy.nif\",\r\n"
                              "#\t\t\"Name\": \"Galaxy\",\r\n"
                              "#\t\t\"HardpointFile\": \"galaxy\",\r\n"
                              "#\t}\r\n";
    const Values values(script);
    for (const QString& key : {kFilenameHigh, kFilenameMed, kFilenameLow, kName, kHardpointFile}) {
        EXPECT_FALSE(values.has(key)) << key.toStdString();
        EXPECT_EQ(values.value(key), std::nullopt) << key.toStdString();
    }
    // An entry whose value is no string is there, without a value.
    const Values computed("{\"Name\": sName, \"Name\": \"Later\"}");
    EXPECT_TRUE(computed.has(kName));
    EXPECT_EQ(computed.value(kName), "Later");
}
